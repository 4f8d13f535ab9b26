#pragma once

#include <string>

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

// Puts the stored values into the controls, value by value, running a check box's click rule when its
// state changes. Returns the stored "PICdir" text, "" when it or the key is missing. A value of the
// wrong type raises RegistryError and the values after it are not loaded.
std::string LoadSettings(SettingsControls& controls);

// Stores every value of the table, creating the key; raises RegistryError "Failed to set data for '%s'"
// naming the first value that could not be written.
void SaveSettings(const SettingsControls& controls);

// The settings as plain fields, starting at the window's design-time defaults; for the batch command.
// Its click rules do nothing: the store itself keeps the two depth buttons complementary.
class StoredSettings : public SettingsControls {
 public:
  StoredSettings();

  std::string Text(SettingText which) const override;
  void SetText(SettingText which, const std::string& text) override;
  bool Checked(SettingBox which) const override;
  void SetChecked(SettingBox which, bool checked) override;
  void RunClickRule(SettingBox) override {}
  int ColourIndex() const override { return Couleur; }
  void SetColourIndex(int index) override { Couleur = index; }
  std::string OutputFolder() const override { return PicDir; }

  // "C:\Program Files\Connectix\QuickCam\film" on Windows, $HOME/QuickCam/film elsewhere.
  static std::string DefaultFilmDir();

  std::string FilmDir;
  std::string Comment;
  std::string Object;
  std::string Telescop;
  std::string Instrume;
  std::string Observer;
  std::string Prefixe1;
  std::string Prefixe2;
  std::string Longueur2;
  std::string Pose;
  std::string Intervalle;
  std::string ImageDe;
  std::string ImageA;
  std::string ImagePas;
  std::string PicDir;
  bool FormatPIC = false;
  bool FormatFITS = false;
  bool FormatFITS8 = false;
  bool FormatFITS16 = false;
  bool Suffixe2 = false;
  bool DateObs = false;
  bool NomFixe = false;
  bool HeurePrecise = false;
  bool FormatSER = false;
  int Couleur = 0;
};

}  // namespace vantelor
