/*
 * Keeps a finished picture of the preview and paints from it, so a repaint never goes back to the
 * source frame. Clear and Show rebuild the picture and then request a repaint, which stretches it
 * to the widget's current size.
 */
#include "ui/window/preview_image.h"

#include <QPainter>

namespace vantelor {

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {}

void PreviewImage::Clear() {
  picture_ = QImage(size(), QImage::Format_RGB32);
  picture_.fill(QColor(128, 128, 128));
  update();
}

void PreviewImage::Show(const Bitmap& frame, int width, int height) {
  resize(width, height);
  picture_ = QImage(width, height, QImage::Format_RGB32);
  picture_.fill(QColor(128, 128, 128));
  if (!frame.Empty() && width > 0 && height > 0) {
    // Only the pixels the preview shows are read: one source pixel per preview pixel.
    for (int y = 0; y < height; ++y) {
      // The product is taken in 64 bits so that it cannot overflow before the division. With 1000
      // source rows and 200 preview rows, y = 199 reads row 995, so the index stays below the
      // frame's height.
      const auto sourceY = static_cast<std::int32_t>(static_cast<std::int64_t>(y) * frame.Height() / height);
      for (int x = 0; x < width; ++x) {
        const auto sourceX = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * frame.Width() / width);
        const Colour c = frame.PixelColour(sourceX, sourceY);
        picture_.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
      }
    }
  }
  update();
}

void PreviewImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull()) return;
  painter.drawImage(rect(), picture_);
}

}  // namespace vantelor
