/*
 * Holds the settings of the window in plain fields: a switch turns each enum value into a
 * reference to one member, and the four accessors read or write through that reference. The
 * constructor fills the fields from default conversion options.
 */
#include "tests/support/text_controls.h"

#include "settings/settings_options.h"

namespace vantelor::testing {

TextControls::TextControls() { ControlsFromOptions(ConversionOptions{}, *this); }

std::string& TextControls::TextField(SettingText which) {
  switch (which) {
    case SettingText::FilmDir: return FilmDir;
    case SettingText::Comment: return Comment;
    case SettingText::Object: return Object;
    case SettingText::Telescop: return Telescop;
    case SettingText::Instrume: return Instrume;
    case SettingText::Observer: return Observer;
    case SettingText::Prefixe1: return Prefixe1;
    case SettingText::Prefixe2: return Prefixe2;
    case SettingText::Longueur2: return Longueur2;
    case SettingText::Pose: return Pose;
    case SettingText::Intervalle: return Intervalle;
    case SettingText::ImageDe: return ImageDe;
    case SettingText::ImageA: return ImageA;
    case SettingText::ImagePas: return ImagePas;
    case SettingText::ModeleNom: return ModeleNom;
  }
  // A value with no case above ends here and shares the field FilmDir, so a new enumerator needs
  // its own case.
  return FilmDir;
}

bool& TextControls::BoxField(SettingBox which) {
  switch (which) {
    case SettingBox::FormatPIC: return FormatPIC;
    case SettingBox::FormatFITS: return FormatFITS;
    case SettingBox::FormatFITS8: return FormatFITS8;
    case SettingBox::FormatFITS16: return FormatFITS16;
    case SettingBox::Suffixe2: return Suffixe2;
    case SettingBox::DateObs: return DateObs;
    case SettingBox::NomFixe: return NomFixe;
    case SettingBox::HeurePrecise: return HeurePrecise;
    case SettingBox::FormatSER: return FormatSER;
    case SettingBox::SommeControle: return SommeControle;
    case SettingBox::FormatFITSSequence: return FormatFITSSequence;
    case SettingBox::Rapport: return Rapport;
  }
  return FormatPIC;
}

// The cast lets the const getters use the same switch as the setters; the reference is only read
// from, so the object stays unchanged.
std::string TextControls::Text(SettingText which) const { return const_cast<TextControls*>(this)->TextField(which); }
void TextControls::SetText(SettingText which, const std::string& text) { TextField(which) = text; }
bool TextControls::Checked(SettingBox which) const { return const_cast<TextControls*>(this)->BoxField(which); }
void TextControls::SetChecked(SettingBox which, bool checked) { BoxField(which) = checked; }

}  // namespace vantelor::testing
