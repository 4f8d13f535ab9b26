#pragma once

#include <span>
#include <string>

#include "engine/conversion_options.h"

namespace vantelor {

class StoredSettings;

// The stored texts and check boxes, one per registry value of the settings key.
enum class SettingText { FilmDir, Comment, Object, Telescop, Instrume, Observer, Prefixe1, Prefixe2, Longueur2, Pose,
                         Intervalle, ImageDe, ImageA, ImagePas };
enum class SettingBox { FormatPIC, FormatFITS, FormatFITS8, FormatFITS16, Suffixe2, DateObs, NomFixe, HeurePrecise,
                        FormatSER };

enum class SettingKind {
  Text,    // REG_SZ, an edit box's text, untrimmed
  Box,     // REG_DWORD 0 or 1, a check box; a change of state runs its click rule
  Depth,   // REG_DWORD 0 or 1, one of the two FITS depth buttons
  Folder,  // REG_SZ, the folder selected in the output folder tree
  Colour,  // REG_DWORD, the colour mode's item index, signed
};

// One stored value, described once: what the store, the window and the batch command know of it.
// The defaults are those of ConversionOptions, so a value missing from an older store leaves the
// window and the batch command as they were.
struct SettingRow {
  const char* Name;  // the registry value's name
  SettingKind Kind;
  int SavePlace;        // its place in the save order; the table itself is in the load order
  const char* Control;  // the window control's object name
  SettingText TextId = SettingText::FilmDir;
  SettingBox BoxId = SettingBox::FormatPIC;
  std::string StoredSettings::*StoredText = nullptr;
  bool StoredSettings::*StoredBox = nullptr;
  std::string ConversionOptions::*OptionText = nullptr;
  bool ConversionOptions::*OptionFlag = nullptr;
  int Depth = 0;  // for the depth buttons: the FITS depth the button stands for
  // The batch command's option for this value alone ("--object"; a flag also gets "--no-..."), and
  // its help; null where the option is made of several values (the width, the FITS depth, the time).
  const char* Flag = nullptr;
  const char* Help = nullptr;
};

// Every stored value, in the order of loading.
std::span<const SettingRow> SettingRowsInLoadOrder();
// The same rows, in the order of saving.
std::span<const SettingRow* const> SettingRowsInSaveOrder();

const SettingRow& SettingRowOf(SettingText which);
const SettingRow& SettingRowOf(SettingBox which);

}  // namespace vantelor
