#include "ui/settings_store.h"

#include <algorithm>

#include "engine/conversion_options.h"
#include "platform/registry.h"

namespace vantelor {
namespace {

enum class Kind { Text, Box, Radio, PicDir, Colour };

struct SettingValue {
  const char* Name;
  Kind ValueKind;
  SettingText TextId = SettingText::FilmDir;
  SettingBox BoxId = SettingBox::FormatPIC;
};

constexpr SettingValue Text(const char* name, SettingText id) { return {name, Kind::Text, id, {}}; }
constexpr SettingValue Box(const char* name, SettingBox id) { return {name, Kind::Box, {}, id}; }
constexpr SettingValue Radio(const char* name, SettingBox id) { return {name, Kind::Radio, {}, id}; }

// The load order; the window's rules run in this order as the values change the controls.
constexpr SettingValue kLoadOrder[] = {
    Text("FilmDir", SettingText::FilmDir),      Text("Comment", SettingText::Comment),
    Box("FormatPIC", SettingBox::FormatPIC),    Box("FormatFITS", SettingBox::FormatFITS),
    Radio("FormatFITS8", SettingBox::FormatFITS8), Radio("FormatFITS16", SettingBox::FormatFITS16),
    Text("Object", SettingText::Object),        Text("Telescop", SettingText::Telescop),
    Text("Instrume", SettingText::Instrume),    Text("Observer", SettingText::Observer),
    {"PICdir", Kind::PicDir},                   {"Couleur", Kind::Colour},
    Box("Suffixe2", SettingBox::Suffixe2),      Text("Prefixe1", SettingText::Prefixe1),
    Text("Prefixe2", SettingText::Prefixe2),    Text("Longueur2", SettingText::Longueur2),
    Box("Date-Obs", SettingBox::DateObs),       Box("NomFixe", SettingBox::NomFixe),
};

constexpr SettingValue kSaveOrder[] = {
    {"PICdir", Kind::PicDir},                   Text("FilmDir", SettingText::FilmDir),
    Text("Comment", SettingText::Comment),      Box("FormatPIC", SettingBox::FormatPIC),
    Box("FormatFITS", SettingBox::FormatFITS),  Radio("FormatFITS8", SettingBox::FormatFITS8),
    Radio("FormatFITS16", SettingBox::FormatFITS16), {"Couleur", Kind::Colour},
    Text("Object", SettingText::Object),        Text("Telescop", SettingText::Telescop),
    Text("Instrume", SettingText::Instrume),    Text("Observer", SettingText::Observer),
    Text("Prefixe1", SettingText::Prefixe1),    Text("Prefixe2", SettingText::Prefixe2),
    Box("Suffixe2", SettingBox::Suffixe2),      Text("Longueur2", SettingText::Longueur2),
    Box("Date-Obs", SettingBox::DateObs),       Box("NomFixe", SettingBox::NomFixe),
};

SettingBox OtherDepth(SettingBox box) {
  return box == SettingBox::FormatFITS8 ? SettingBox::FormatFITS16 : SettingBox::FormatFITS8;
}

// A radio button that becomes checked unchecks its partner and runs its click rule; one that
// becomes unchecked changes nothing else.
void ApplyRadio(SettingsControls& controls, SettingBox box, bool value) {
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
  for (const SettingValue& value : kLoadOrder) {
    if (!registry.ValueExists(value.Name)) continue;
    switch (value.ValueKind) {
      case Kind::Text:
        controls.SetText(value.TextId, registry.ReadString(value.Name));
        break;
      case Kind::PicDir:
        picDir = registry.ReadString(value.Name);
        break;
      case Kind::Box: {
        bool checked = registry.ReadBool(value.Name);
        if (checked != controls.Checked(value.BoxId)) {
          controls.SetChecked(value.BoxId, checked);
          controls.RunClickRule(value.BoxId);
        }
        break;
      }
      case Kind::Radio:
        ApplyRadio(controls, value.BoxId, registry.ReadBool(value.Name));
        break;
      case Kind::Colour:
        // The radio group has three items: it takes anything below as none and above as the last.
        controls.SetColourIndex(std::clamp(registry.ReadInteger(value.Name), -1, 2));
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
  for (const SettingValue& value : kSaveOrder) {
    switch (value.ValueKind) {
      case Kind::Text:
        registry.WriteString(value.Name, controls.Text(value.TextId));
        break;
      case Kind::PicDir:
        registry.WriteString(value.Name, controls.OutputFolder());
        break;
      case Kind::Box:
      case Kind::Radio:
        registry.WriteBool(value.Name, controls.Checked(value.BoxId));
        break;
      case Kind::Colour:
        registry.WriteInteger(value.Name, controls.ColourIndex());
        break;
    }
  }
  registry.CloseKey();
}

StoredSettings::StoredSettings() : FilmDir(DefaultFilmDir()) {}

std::string StoredSettings::DefaultFilmDir() { return ConversionOptions::DefaultFilmFolder(); }

template <class Self>
auto& StoredSettings::TextField(Self& self, SettingText which) {
  switch (which) {
    case SettingText::FilmDir: return self.FilmDir;
    case SettingText::Comment: return self.Comment;
    case SettingText::Object: return self.Object;
    case SettingText::Telescop: return self.Telescop;
    case SettingText::Instrume: return self.Instrume;
    case SettingText::Observer: return self.Observer;
    case SettingText::Prefixe1: return self.Prefixe1;
    case SettingText::Prefixe2: return self.Prefixe2;
    case SettingText::Longueur2: return self.Longueur2;
  }
  return self.FilmDir;
}

template <class Self>
auto& StoredSettings::BoxField(Self& self, SettingBox which) {
  switch (which) {
    case SettingBox::FormatPIC: return self.FormatPIC;
    case SettingBox::FormatFITS: return self.FormatFITS;
    case SettingBox::FormatFITS8: return self.FormatFITS8;
    case SettingBox::FormatFITS16: return self.FormatFITS16;
    case SettingBox::Suffixe2: return self.Suffixe2;
    case SettingBox::DateObs: return self.DateObs;
    case SettingBox::NomFixe: return self.NomFixe;
  }
  return self.FormatPIC;
}

std::string StoredSettings::Text(SettingText which) const { return TextField(*this, which); }

void StoredSettings::SetText(SettingText which, const std::string& text) { TextField(*this, which) = text; }

bool StoredSettings::Checked(SettingBox which) const { return BoxField(*this, which); }

void StoredSettings::SetChecked(SettingBox which, bool checked) { BoxField(*this, which) = checked; }

}  // namespace vantelor
