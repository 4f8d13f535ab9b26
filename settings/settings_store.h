#pragma once

#include <string>
#include <vector>

#include "platform/errors.h"

#include "settings/settings_table.h"

namespace vantelor {

// What LoadSettings and SaveSettings see of the window's controls (or of the batch command's options).
// The store owns the order and the rules of loading, so every implementation behaves alike.
class SettingsControls {
 public:
  virtual ~SettingsControls() = default;
  virtual std::string Text(SettingText which) const = 0;  // untrimmed, UTF-8
  virtual void SetText(SettingText which, const std::string& text) = 0;
  virtual bool Checked(SettingBox which) const = 0;
  virtual void SetChecked(SettingBox which, bool checked) = 0;  // the state alone, no side effect
  virtual void RunClickRule(SettingBox which) = 0;              // what a click on the control does
  virtual int ColourIndex() const = 0;                          // -1..2
  virtual void SetColourIndex(int index) = 0;
  virtual std::string OutputFolder() const = 0;                 // what "PICdir" stores
};

// The settings key under HKEY_CURRENT_USER.
inline constexpr const char* kSettingsKey = "Software\\Selvarin\\Lumo";

// The values that could not be loaded, raised once the others are: one message per value, one a
// line, and the output folder that was read (empty when it was not).
class UnreadSettings : public RegistryError {
 public:
  UnreadSettings(const std::vector<std::string>& messages, std::string outputFolder);
  std::vector<std::string> Messages;
  std::string OutputFolder;
};

// Puts the stored values into the controls, value by value, running a check box's click rule when its
// state changes. Returns the stored "PICdir" text, "" when it or the key is missing. Each value is
// judged alone: one of the wrong type leaves its control as it was, the values after it still load,
// and UnreadSettings is raised at the end naming every value that could not be read.
std::string LoadSettings(SettingsControls& controls);

// Stores every value of the table, creating the key; raises RegistryError "Failed to set data for '%s'"
// naming the first value that could not be written.
void SaveSettings(const SettingsControls& controls);

}  // namespace vantelor
