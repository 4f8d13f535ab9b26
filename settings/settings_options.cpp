#include "settings/settings_options.h"

#include "platform/dir_search.h"

namespace vantelor {

void ApplyStoredSettings(const StoredSettings& s, ConversionOptions& o, DateTime now) {
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    switch (row.Kind) {
      case SettingKind::Text:
        o.*row.OptionText = s.*row.StoredText;
        break;
      case SettingKind::Box:
        o.*row.OptionFlag = s.*row.StoredBox;
        break;
      case SettingKind::Depth:
        // Neither button checked reads as 16 bits, as the window's conversion does.
        if (row.Depth == 8) o.FitsDepth = s.FormatFITS8 ? 8 : 16;
        break;
      case SettingKind::Folder:
        if (FolderExists(s.*row.StoredText)) o.*row.OptionText = s.*row.StoredText;
        break;
      case SettingKind::Colour:
        o.ColourMode = s.Couleur;
        break;
    }
  }
  o.ManualDate = o.ManualTime = now;
}

void CopyToStored(const ConversionOptions& o, StoredSettings& s) {
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    switch (row.Kind) {
      case SettingKind::Text:
      case SettingKind::Folder:
        s.*row.StoredText = o.*row.OptionText;
        break;
      case SettingKind::Box:
        s.*row.StoredBox = o.*row.OptionFlag;
        break;
      case SettingKind::Depth:
        s.*row.StoredBox = (o.FitsDepth == 8) == (row.Depth == 8);
        break;
      case SettingKind::Colour:
        s.Couleur = o.ColourMode;
        break;
    }
  }
}

StoredSettings StoredSettingsOf(const ConversionOptions& o) {
  StoredSettings s;
  CopyToStored(o, s);
  return s;
}

}  // namespace vantelor
