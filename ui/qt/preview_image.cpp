/*
 * Keeps one 32-bit image that Clear and Show replace and paintEvent stretches over the widget;
 * update() only asks for a repaint, so the drawing comes later from Qt's event loop.
 */
#include "ui/qt/preview_image.h"

#include <QPainter>

namespace vantelor {

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {}

void PreviewImage::Clear() {
  picture_ = QImage(size(), QImage::Format_RGB32);
  picture_.fill(QColor(128, 128, 128));
  update();
}

void PreviewImage::Show(const PreviewPicture& picture) {
  resize(picture.Width, picture.Height);
  picture_ = QImage(picture.Width, picture.Height, QImage::Format_RGB32);
  for (int y = 0; y < picture.Height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(y));
    for (int x = 0; x < picture.Width; ++x) {
      // Pixels holds the rows one after another: in a picture 320 wide, the point x = 2, y = 1 is
      // at index 322. The OR makes the top byte opaque.
      row[x] = 0xFF000000u | picture.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
                                            static_cast<std::size_t>(x)];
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
