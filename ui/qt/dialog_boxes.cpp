#include "ui/qt/dialog_boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace vantelor {

int CaptionWidth(const QString& caption, const QWidget& box) {
  // Title bars use the system's title font, usually larger and bold; take a bold face a fifth larger.
  QFont font = QApplication::font();
  font.setBold(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.2);
  const int icon = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The icon on the left, three frame buttons on the right, a margin each side.
  return QFontMetrics(font).horizontalAdvance(caption) + icon * 4 + 32;
}

void FitMessageBoxToCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  // A message box sizes itself to its text; a spacer across every column holds it wider.
  grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle(), box), 0, QSizePolicy::Minimum,
                                QSizePolicy::Expanding),
                grid->rowCount(), 0, 1, grid->columnCount());
}

void FitToCaption(QWidget& box) {
  const int width = CaptionWidth(box.windowTitle(), box);
  box.sizeHint();  // an input box builds its layout and its edit field on demand
  // An input box takes its width from its layout, and so from its edit field.
  auto* edit = box.findChild<QLineEdit*>();
  if (edit != nullptr && box.layout() != nullptr) {
    const QMargins margins = box.layout()->contentsMargins();
    edit->setMinimumWidth(std::max(edit->minimumWidth(), width - margins.left() - margins.right()));
    return;
  }
  box.setMinimumWidth(std::max(box.minimumWidth(), width));
}

void CentreOver(QWidget& box, const QWidget& window) {
  box.adjustSize();
  const QRect frame = window.frameGeometry();
  QRect placed(QPoint(0, 0), box.size());
  placed.moveCenter(frame.center());
  box.move(placed.topLeft());
}

}  // namespace vantelor
