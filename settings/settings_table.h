#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/conversion_options.h"

namespace vantelor {

// The stored texts and check boxes, one per registry value of the settings key.
enum class SettingText { FilmDir, Comment, Object, Telescop, Instrume, Observer, Prefixe1, Prefixe2, Longueur2, Pose,
                         Intervalle, ImageDe, ImageA, ImagePas, ModeleNom };
enum class SettingBox { FormatPIC, FormatFITS, FormatFITS8, FormatFITS16, Suffixe2, DateObs, NomFixe, HeurePrecise,
                        FormatSER, SommeControle, FormatFITSSequence, Rapport };

enum class SettingKind {
  Text,      // REG_SZ, an edit box's text, untrimmed
  Width,     // REG_SZ, the fixed width as typed; the run takes it as an integer
  Duration,  // REG_SZ, a length of time as typed; the run takes it as exact seconds
  Frame,     // REG_SZ, a frame number or step as typed (from 1); empty for the film's own
  Box,       // REG_DWORD 0 or 1, a check box; a change of state runs its click rule
  Depth,     // REG_DWORD 0 or 1, one of the two FITS depth buttons
  Folder,    // REG_SZ, the folder selected in the output folder tree
  Colour,    // REG_DWORD, the colour mode's item index, signed
};

// One stored value, described once: what the store, the window and the batch command know of it.
// The defaults are those of ConversionOptions, so a value missing from an older store leaves the
// window and the batch command as they were.
struct SettingRow {
  const char* Name = nullptr;  // the registry value's name
  SettingKind Kind = SettingKind::Text;
  int SavePlace = 0;              // its place in the save order; the table itself is in the load order
  const char* Control = nullptr;  // the window control's object name
  SettingText TextId = SettingText::FilmDir;  // Text, Width and Duration rows
  SettingBox BoxId = SettingBox::FormatPIC;   // Box and Depth rows
  // The field of the run settings the value fills: one of these, by its kind.
  std::string ConversionOptions::*OptionText = nullptr;
  bool ConversionOptions::*OptionFlag = nullptr;
  std::optional<RationalSeconds> ConversionOptions::*OptionDuration = nullptr;
  std::optional<int> ConversionOptions::*OptionFrame = nullptr;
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

// The value of a text row as the run takes it, put into `options`: the text itself, the width by the
// rule of StrToInt (ConvertError "'%s' is not a valid integer value"), a duration by its one grammar
// (an empty text is none), a frame number by StrToInt and at least 1 (else the range error; an empty
// text is none). A text that does not read raises its error and leaves `options` as it was.
void ReadSettingText(const SettingRow& row, const std::string& text, ConversionOptions& options);
// The text that reads back as the row's field of `options`.
std::string SettingTextOf(const SettingRow& row, const ConversionOptions& options);

}  // namespace vantelor
