#pragma once

#include <string>

namespace vantelor {

enum class SettingText { FilmDir, Comment, Object, Telescop, Instrume, Observer, Prefixe1, Prefixe2, Longueur2 };
enum class SettingBox { FormatPIC, FormatFITS, FormatFITS8, FormatFITS16, Suffixe2, DateObs, NomFixe };

class SettingsControls {
 public:
  virtual ~SettingsControls() = default;
  virtual std::string Text(SettingText) const = 0;            // untrimmed, UTF-8
  virtual void SetText(SettingText, const std::string&) = 0;
  virtual bool Checked(SettingBox) const = 0;
  virtual void SetChecked(SettingBox, bool) = 0;               // raw state change, no side effect
  virtual void RunClickRule(SettingBox) = 0;                   // the control's click handler
  virtual int ColourIndex() const = 0;                         // -1..2
  virtual void SetColourIndex(int) = 0;
  virtual std::string OutputFolder() const = 0;                // what "PICdir" stores
};

std::string LoadSettings(SettingsControls&);   // returns the stored "PICdir" text ("" when missing); throws RegistryError
void SaveSettings(const SettingsControls&);    // throws RegistryError

}  // namespace vantelor
