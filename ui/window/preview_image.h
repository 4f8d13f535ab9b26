#pragma once

#include <QImage>
#include <QWidget>

#include "platform/bitmap.h"

namespace vantelor {

// The preview: a picture painted scaled into the control's current size.
class PreviewImage : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewImage(QWidget* parent = nullptr);

  // Paints the whole visible preview grey, keeping its size.
  void Clear();
  // Takes this size, top-left corner fixed, and draws the frame scaled into it.
  void Show(const Bitmap& frame, int width, int height);

  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace vantelor
