/*
 * Moves the stored settings between the registry and a set of controls. Loading walks the table in
 * load order and puts each value that exists into its control, so click rules run while the later
 * values are still to come. Saving walks the same rows in save order and reads the controls back.
 * A failed read is collected and reported after the loop, while a failed write ends the save at
 * once.
 */
#include "settings/settings_store.h"

#include <algorithm>

#include "platform/registry.h"

namespace vantelor {
namespace {

// Meant for the two depth boxes: a box other than FormatFITS8 gets FormatFITS8 as its partner.
SettingBox OtherDepth(SettingBox box) {
  return box == SettingBox::FormatFITS8 ? SettingBox::FormatFITS16 : SettingBox::FormatFITS8;
}

// A radio button that becomes checked unchecks its partner and runs its click rule; one that
// becomes unchecked changes nothing else.
void ApplyDepth(SettingsControls& controls, SettingBox box, bool value) {
  // Without this return, a stored value equal to the current state would run the click rule again.
  if (value == controls.Checked(box)) return;
  controls.SetChecked(box, value);
  if (value) {
    // The partner is cleared before the rule runs, so the rule sees one depth checked. If both
    // values are stored as 1, FormatFITS16 loads second and wins.
    controls.SetChecked(OtherDepth(box), false);
    controls.RunClickRule(box);
  }
}

// Puts one stored value into its control.
void LoadValue(Registry& registry, const SettingRow& row, SettingsControls& controls, std::string& picDir) {
  switch (row.Kind) {
    case SettingKind::Text:
    case SettingKind::Width:
    case SettingKind::Duration:
    case SettingKind::Frame:
      controls.SetText(row.TextId, registry.ReadString(row.Name));
      break;
    case SettingKind::Folder:
      // The controls have no setter for the folder, so it travels back to the caller through
      // picDir.
      picDir = registry.ReadString(row.Name);
      break;
    case SettingKind::Box: {
      // Read before the control is touched: a read that throws leaves its state alone.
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

}  // namespace

UnreadSettings::UnreadSettings(const std::vector<std::string>& messages, std::string outputFolder)
    : RegistryError([&] {
        // The base class takes one text, so the messages are joined first: "a" and "b" give
        // "a\nb".
        std::string text;
        for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
        return text;
      }()),
      Messages(messages),
      OutputFolder(std::move(outputFolder)) {}

std::string LoadSettings(SettingsControls& controls) {
  Registry registry;
  if (!registry.OpenKey(kSettingsKey, false)) return "";
  std::string picDir;
  std::vector<std::string> unread;
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    // A missing value is no error; its control keeps its state.
    if (!registry.ValueExists(row.Name)) continue;
    try {
      LoadValue(registry, row, controls, picDir);
    } catch (const RegistryError& e) {
      unread.push_back(e.what());
    }
  }
  registry.CloseKey();
  // A throw loses the return value, so the folder goes along in the exception.
  if (!unread.empty()) throw UnreadSettings(unread, picDir);
  return picDir;
}

void SaveSettings(const SettingsControls& controls) {
  Registry registry;
  // A key that cannot be created makes the first write fail with its name.
  registry.OpenKey(kSettingsKey, true);
  for (const SettingRow* row : SettingRowsInSaveOrder()) {
    switch (row->Kind) {
      case SettingKind::Text:
      case SettingKind::Width:
      case SettingKind::Duration:
      case SettingKind::Frame:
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

}  // namespace vantelor
