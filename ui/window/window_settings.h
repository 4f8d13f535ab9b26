#pragma once

#include <QWidget>

#include "settings/settings_store.h"

class QAbstractButton;
class QLineEdit;

namespace vantelor {

class RadioGroup;
class TForm1;

// The window as the settings store sees it. Each stored value reaches its control by the object name
// the settings table gives, and a click rule is whatever a click on that control does.
class WindowSettings : public SettingsControls {
 public:
  explicit WindowSettings(TForm1& form) : form_(form) {}

  std::string Text(SettingText which) const override;
  void SetText(SettingText which, const std::string& text) override;
  bool Checked(SettingBox which) const override;
  void SetChecked(SettingBox which, bool checked) override;
  void RunClickRule(SettingBox which) override;
  int ColourIndex() const override;
  void SetColourIndex(int index) override;
  std::string OutputFolder() const override;

 private:
  QLineEdit* EditOf(SettingText which) const;
  QAbstractButton* ButtonOf(SettingBox which) const;

  TForm1& form_;
};

}  // namespace vantelor
