#include "settings/settings_store.h"

#include <algorithm>

#include "platform/registry.h"
#include "settings/settings_options.h"

namespace vantelor {
namespace {

SettingBox OtherDepth(SettingBox box) {
  return box == SettingBox::FormatFITS8 ? SettingBox::FormatFITS16 : SettingBox::FormatFITS8;
}

// A radio button that becomes checked unchecks its partner and runs its click rule; one that
// becomes unchecked changes nothing else.
void ApplyDepth(SettingsControls& controls, SettingBox box, bool value) {
  if (value == controls.Checked(box)) return;
  controls.SetChecked(box, value);
  if (value) {
    controls.SetChecked(OtherDepth(box), false);
    controls.RunClickRule(box);
  }
}

}  // namespace

std::string LoadSettings(SettingsControls& controls) {
  Registry registry;
  if (!registry.OpenKey(kSettingsKey, false)) return "";
  std::string picDir;
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    if (!registry.ValueExists(row.Name)) continue;
    switch (row.Kind) {
      case SettingKind::Text:
        controls.SetText(row.TextId, registry.ReadString(row.Name));
        break;
      case SettingKind::Folder:
        picDir = registry.ReadString(row.Name);
        break;
      case SettingKind::Box: {
        const bool checked = registry.ReadBool(row.Name);
        if (checked != controls.Checked(row.BoxId)) {
          controls.SetChecked(row.BoxId, checked);
          controls.RunClickRule(row.BoxId);
        }
        break;
      }
      case SettingKind::Depth:
        ApplyDepth(controls, row.BoxId, registry.ReadBool(row.Name));
        break;
      case SettingKind::Colour:
        // The radio group has three items: it takes anything below as none and above as the last.
        controls.SetColourIndex(std::clamp(registry.ReadInteger(row.Name), -1, 2));
        break;
    }
  }
  registry.CloseKey();
  return picDir;
}

void SaveSettings(const SettingsControls& controls) {
  Registry registry;
  // A key that cannot be created makes the first write fail with its name.
  registry.OpenKey(kSettingsKey, true);
  for (const SettingRow* row : SettingRowsInSaveOrder()) {
    switch (row->Kind) {
      case SettingKind::Text:
        registry.WriteString(row->Name, controls.Text(row->TextId));
        break;
      case SettingKind::Folder:
        registry.WriteString(row->Name, controls.OutputFolder());
        break;
      case SettingKind::Box:
      case SettingKind::Depth:
        registry.WriteBool(row->Name, controls.Checked(row->BoxId));
        break;
      case SettingKind::Colour:
        registry.WriteInteger(row->Name, controls.ColourIndex());
        break;
    }
  }
  registry.CloseKey();
}

// The design-time values are the conversion's defaults; no folder is selected yet.
StoredSettings::StoredSettings() {
  ControlsFromOptions(ConversionOptions{}, *this);
}

std::string StoredSettings::DefaultFilmDir() { return ConversionOptions::DefaultFilmFolder(); }

std::string StoredSettings::Text(SettingText which) const { return this->*SettingRowOf(which).StoredText; }

void StoredSettings::SetText(SettingText which, const std::string& text) {
  this->*SettingRowOf(which).StoredText = text;
}

bool StoredSettings::Checked(SettingBox which) const { return this->*SettingRowOf(which).StoredBox; }

void StoredSettings::SetChecked(SettingBox which, bool checked) { this->*SettingRowOf(which).StoredBox = checked; }

}  // namespace vantelor
