/*
 * Reads and sets the window's controls on behalf of the settings store. Texts and boxes are looked
 * up on each call by the object name in their settings row, while the colour index and the output
 * folder come straight from the window.
 */
#include "ui/window/window_settings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>

#include "ui/window/main_window.h"
#include "ui/window/shown_text.h"

namespace vantelor {

// Both name and type must match a child of the window, otherwise findChild gives null. Rename a
// control and its table row together.
QLineEdit* WindowSettings::EditOf(SettingText which) const {
  return form_.findChild<QLineEdit*>(SettingRowOf(which).Control);
}

QAbstractButton* WindowSettings::ButtonOf(SettingBox which) const {
  return form_.findChild<QAbstractButton*>(SettingRowOf(which).Control);
}

std::string WindowSettings::Text(SettingText which) const { return EditOf(which)->text().toStdString(); }

void WindowSettings::SetText(SettingText which, const std::string& text) {
  SetTextShowingItsStart(*EditOf(which), QString::fromStdString(text));
}

bool WindowSettings::Checked(SettingBox which) const { return ButtonOf(which)->isChecked(); }

void WindowSettings::SetChecked(SettingBox which, bool checked) {
  QAbstractButton* button = ButtonOf(which);
  // Silences the button while its state is set, so no connected handler runs; RunClickRule
  // triggers those separately.
  const QSignalBlocker blocker(button);
  button->setChecked(checked);
}

void WindowSettings::RunClickRule(SettingBox which) {
  QAbstractButton* button = ButtonOf(which);
  // Emitting the signal directly runs the click handlers without toggling the box first, as a real
  // click would.
  emit button->clicked(button->isChecked());
}

int WindowSettings::ColourIndex() const { return form_.RadioGroup1->ItemIndex(); }
void WindowSettings::SetColourIndex(int index) { form_.RadioGroup1->SetItemIndex(index); }
std::string WindowSettings::OutputFolder() const { return form_.OutputFolder(); }

}  // namespace vantelor
