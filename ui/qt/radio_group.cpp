/*
 * Gives each button its place in the list as its button-group id, so that reading, setting and
 * laying out all go by the same index.
 */
#include "ui/qt/radio_group.h"

#include <algorithm>

#include <QResizeEvent>

namespace vantelor {

// At least one column, because resizeEvent divides by the number of columns.
RadioGroup::RadioGroup(const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), columns_(std::max(columns, 1)) {
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setObjectName(QString("RadioGroup1Item%1").arg(i));
    group_->addButton(button, i);
  }
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, Count() - 1);
  if (index >= 0) {
    group_->button(index)->setChecked(true);
    return;
  }
  // An exclusive group cannot uncheck its last checked button.
  group_->setExclusive(false);
  for (QAbstractButton* button : group_->buttons()) button->setChecked(false);
  // Exclusive again, so that checking a button unchecks the others.
  group_->setExclusive(true);
}

// The row count is rounded up: three items in two columns make two rows, and item 2 goes to column
// 0, row 1.
void RadioGroup::resizeEvent(QResizeEvent* event) {
  const int rows = (Count() + columns_ - 1) / columns_;
  const int columnWidth = (event->size().width() - 8) / columns_;
  const int rowHeight = (event->size().height() - 8) / std::max(rows, 1);
  for (int i = 0; i < Count(); ++i) {
    Item(i)->setGeometry(8 + (i % columns_) * columnWidth, 4 + (i / columns_) * rowHeight, columnWidth - 4,
                         rowHeight);
  }
}

}  // namespace vantelor
