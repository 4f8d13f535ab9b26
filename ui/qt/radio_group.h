#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

namespace vantelor {

// A radio button that a click always checks: clicking a checked one leaves it checked. Exclusivity is
// left to its owner.
class RadioButton : public QRadioButton {
  Q_OBJECT

 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override { setChecked(true); }
};

// A captionless group of radio buttons laid out in columns, read and set by item index (-1: none).
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QStringList& items, int columns, QWidget* parent = nullptr);

  int ItemIndex() const;
  // Out-of-range values are kept within the items: below -1 gives -1, past the last item the last one.
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return static_cast<QRadioButton*>(group_->button(index)); }
  int Count() const { return static_cast<int>(group_->buttons().size()); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QButtonGroup* const group_;
  int columns_;
};

}  // namespace vantelor
