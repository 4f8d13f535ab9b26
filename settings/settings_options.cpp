#include "settings/settings_options.h"

#include "platform/dir_search.h"

namespace vantelor {

void OptionsFromControls(const SettingsControls& c, ConversionOptions& o) {
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    switch (row.Kind) {
      case SettingKind::Text:
        o.*row.OptionText = c.Text(row.TextId);
        break;
      case SettingKind::Box:
        o.*row.OptionFlag = c.Checked(row.BoxId);
        break;
      case SettingKind::Depth:
        // Neither button checked reads as 16 bits.
        if (row.Depth == 8) o.FitsDepth = c.Checked(row.BoxId) ? 8 : 16;
        break;
      case SettingKind::Folder:
        o.*row.OptionText = c.OutputFolder();
        break;
      case SettingKind::Colour:
        o.ColourMode = c.ColourIndex();
        break;
    }
  }
}

void ApplyStoredSettings(const StoredSettings& s, ConversionOptions& o, DateTime now) {
  const std::string outputFolder = o.OutputFolder;
  OptionsFromControls(s, o);
  if (!FolderExists(s.PicDir)) o.OutputFolder = outputFolder;
  o.ManualDate = o.ManualTime = now;
}

void ControlsFromOptions(const ConversionOptions& o, SettingsControls& c) {
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    switch (row.Kind) {
      case SettingKind::Text:
        c.SetText(row.TextId, o.*row.OptionText);
        break;
      case SettingKind::Box:
        c.SetChecked(row.BoxId, o.*row.OptionFlag);
        break;
      case SettingKind::Depth:
        c.SetChecked(row.BoxId, (o.FitsDepth == 8) == (row.Depth == 8));
        break;
      case SettingKind::Folder:
        break;  // the tree's selection, which the controls report but do not take
      case SettingKind::Colour:
        c.SetColourIndex(o.ColourMode);
        break;
    }
  }
}

StoredSettings StoredSettingsOf(const ConversionOptions& o) {
  StoredSettings s;
  ControlsFromOptions(o, s);
  s.PicDir = o.OutputFolder;
  return s;
}

}  // namespace vantelor
