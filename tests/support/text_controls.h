#pragma once

#include <string>

#include "settings/settings_store.h"

namespace vantelor::testing {

// The window's controls as the store sees them, as plain fields: texts as typed, both depth buttons,
// the colour index. Starts at the window's design-time values; its click rules do nothing.
class TextControls : public SettingsControls {
 public:
  TextControls();

  std::string Text(SettingText which) const override;
  void SetText(SettingText which, const std::string& text) override;
  bool Checked(SettingBox which) const override;
  void SetChecked(SettingBox which, bool checked) override;
  void RunClickRule(SettingBox) override {}
  int ColourIndex() const override { return Couleur; }
  void SetColourIndex(int index) override { Couleur = index; }
  std::string OutputFolder() const override { return PicDir; }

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
  std::string ModeleNom;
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
  bool SommeControle = false;
  bool FormatFITSSequence = false;
  bool Rapport = false;
  int Couleur = 0;

 private:
  std::string& TextField(SettingText which);
  bool& BoxField(SettingBox which);
};

}  // namespace vantelor::testing
