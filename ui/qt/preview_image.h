#pragma once

#include <QImage>
#include <QWidget>

#include "ui/model/preview_picture.h"

namespace vantelor {

// The preview: a picture painted scaled into the control's current size.
class PreviewImage : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewImage(QWidget* parent = nullptr);

  // Paints the whole visible preview grey, keeping its size.
  void Clear();
  // Takes the picture's size, top-left corner fixed, and paints it.
  void Show(const PreviewPicture& picture);

  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace vantelor
