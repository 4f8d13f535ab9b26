/*
 * Describes each stored setting in one constant table, and converts the text ones to and from the
 * run's options. The table stands in load order; the save order is an array of pointers to the
 * same rows, placed by SavePlace and checked while compiling. Lookups by text or box identifier
 * search the table and hand out references into it. Reading and writing a field go through the
 * member pointer in the row, so a new text setting of an existing kind needs no new code here.
 */
#include "settings/settings_table.h"

#include <algorithm>
#include <array>

#include "engine/duration_text.h"
#include "platform/errors.h"
#include "platform/int_text.h"
#include "platform/text.h"

namespace vantelor {
namespace {

using O = ConversionOptions;

// In the order of loading: the window's rules run in this order as the values change its controls.
// New values go at the end of both orders, so that older stores load as they did.
constexpr SettingRow kRows[] = {
    {.Name = "FilmDir", .Kind = SettingKind::Text, .SavePlace = 1, .Control = "DirectoryEdit1Edit",
     .TextId = SettingText::FilmDir, .OptionText = &O::FilmFolder, .Flag = "FILM_FOLDER",
     .Help = "Répertoire du film, ou fichier SER ou AVI"},
    {.Name = "Comment", .Kind = SettingKind::Text, .SavePlace = 2, .Control = "Edit3", .TextId = SettingText::Comment,
     .OptionText = &O::Comment, .Flag = "--comment", .Help = "Commentaire"},
    {.Name = "FormatPIC", .Kind = SettingKind::Box, .SavePlace = 3, .Control = "CheckBox1",
     .BoxId = SettingBox::FormatPIC, .OptionFlag = &O::PicOutput, .Flag = "--pic", .Help = "Format PIC"},
    {.Name = "FormatFITS", .Kind = SettingKind::Box, .SavePlace = 4, .Control = "CheckBox2",
     .BoxId = SettingBox::FormatFITS, .OptionFlag = &O::FitsOutput},
    {.Name = "FormatFITS8", .Kind = SettingKind::Depth, .SavePlace = 5, .Control = "RadioButton1",
     .BoxId = SettingBox::FormatFITS8, .Depth = 8},
    {.Name = "FormatFITS16", .Kind = SettingKind::Depth, .SavePlace = 6, .Control = "RadioButton2",
     .BoxId = SettingBox::FormatFITS16, .Depth = 16},
    {.Name = "Object", .Kind = SettingKind::Text, .SavePlace = 8, .Control = "Edit4", .TextId = SettingText::Object,
     .OptionText = &O::ObjectName, .Flag = "--object", .Help = "Objet"},
    {.Name = "Telescop", .Kind = SettingKind::Text, .SavePlace = 9, .Control = "Edit5",
     .TextId = SettingText::Telescop, .OptionText = &O::Telescope, .Flag = "--telescope", .Help = "Télescope"},
    {.Name = "Instrume", .Kind = SettingKind::Text, .SavePlace = 10, .Control = "Edit6",
     .TextId = SettingText::Instrume, .OptionText = &O::Instrument, .Flag = "--instrument", .Help = "Instrument"},
    {.Name = "Observer", .Kind = SettingKind::Text, .SavePlace = 11, .Control = "Edit7",
     .TextId = SettingText::Observer, .OptionText = &O::Observer, .Flag = "--observer", .Help = "Observateur"},
    {.Name = "PICdir", .Kind = SettingKind::Folder, .SavePlace = 0, .Control = "DirectoryListBox1",
     .OptionText = &O::OutputFolder, .Flag = "-o,--output", .Help = "Répertoire de sortie"},
    {.Name = "Couleur", .Kind = SettingKind::Colour, .SavePlace = 7, .Control = "RadioGroup1"},
    {.Name = "Suffixe2", .Kind = SettingKind::Box, .SavePlace = 14, .Control = "CheckBox4",
     .BoxId = SettingBox::Suffixe2, .OptionFlag = &O::FixedWidth},
    {.Name = "Prefixe1", .Kind = SettingKind::Text, .SavePlace = 12, .Control = "Edit9",
     .TextId = SettingText::Prefixe1, .OptionText = &O::InputPrefix, .Flag = "--input-prefix",
     .Help = "Préfixe d'entrée"},
    {.Name = "Prefixe2", .Kind = SettingKind::Text, .SavePlace = 13, .Control = "Edit8",
     .TextId = SettingText::Prefixe2, .OptionText = &O::OutputPrefix, .Flag = "--output-prefix",
     .Help = "Préfixe de sortie"},
    {.Name = "Longueur2", .Kind = SettingKind::Width, .SavePlace = 15, .Control = "Edit11",
     .TextId = SettingText::Longueur2},
    {.Name = "Date-Obs", .Kind = SettingKind::Box, .SavePlace = 16, .Control = "CheckBox5",
     .BoxId = SettingBox::DateObs, .OptionFlag = &O::ManualObsTime},
    {.Name = "NomFixe", .Kind = SettingKind::Box, .SavePlace = 17, .Control = "CheckBox3",
     .BoxId = SettingBox::NomFixe, .OptionFlag = &O::KeepFrameName, .Flag = "--keep-name",
     .Help = "Conserver le nom de l'image"},
    {.Name = "HeurePrecise", .Kind = SettingKind::Box, .SavePlace = 18, .Control = "CheckBox6",
     .BoxId = SettingBox::HeurePrecise, .OptionFlag = &O::PreciseTime, .Flag = "--precise-time",
     .Help = "Horodatage précis : Date-Obs à la milliseconde et cartes TIMESYS, EXPTIME, DATE-END, BUNIT, "
             "DATE-BEG, DATE-AVG, MJD-OBS, MJD-AVG, XPOSURE des fichiers FITS"},
    {.Name = "Pose", .Kind = SettingKind::Duration, .SavePlace = 19, .Control = "Edit12", .TextId = SettingText::Pose,
     .OptionDuration = &O::Exposure, .Flag = "--exposure",
     .Help = "Pose de chaque image, en secondes (cartes EXPTIME et DATE-END, avec l'horodatage précis)"},
    {.Name = "Intervalle", .Kind = SettingKind::Duration, .SavePlace = 20, .Control = "Edit13",
     .TextId = SettingText::Intervalle, .OptionDuration = &O::Interval, .Flag = "--interval",
     .Help = "Intervalle entre deux images, en secondes, pour la Date-Obs saisie (décimal, ou A/B : 1/N pour N "
             "images par seconde)"},
    {.Name = "FormatSER", .Kind = SettingKind::Box, .SavePlace = 21, .Control = "CheckBox7",
     .BoxId = SettingBox::FormatSER, .OptionFlag = &O::SerOutput, .Flag = "--ser",
     .Help = "Format SER : tout le film dans un seul fichier"},
    {.Name = "SommeControle", .Kind = SettingKind::Box, .SavePlace = 22, .Control = "CheckBox8",
     .BoxId = SettingBox::SommeControle, .OptionFlag = &O::Checksum, .Flag = "--checksum",
     .Help = "Sommes de contrôle des fichiers FITS : cartes CHECKSUM et DATASUM"},
    // The frames converted; the batch command's --frames and --every make them of one option each.
    {.Name = "ImageDe", .Kind = SettingKind::Frame, .SavePlace = 23, .Control = "Edit14",
     .TextId = SettingText::ImageDe, .OptionFrame = &O::FirstFrame},
    {.Name = "ImageA", .Kind = SettingKind::Frame, .SavePlace = 24, .Control = "Edit15",
     .TextId = SettingText::ImageA, .OptionFrame = &O::LastFrame},
    {.Name = "ImagePas", .Kind = SettingKind::Frame, .SavePlace = 25, .Control = "Edit16",
     .TextId = SettingText::ImagePas, .OptionFrame = &O::FrameStep},
    {.Name = "FormatFITSSequence", .Kind = SettingKind::Box, .SavePlace = 26, .Control = "CheckBox10",
     .BoxId = SettingBox::FormatFITSSequence, .OptionFlag = &O::FitsSequenceOutput, .Flag = "--fits-sequence",
     .Help = "Format FITS séquence : tout le film dans un seul fichier FITS, une extension par image (modes mono "
             "et mean)"},
    {.Name = "Rapport", .Kind = SettingKind::Box, .SavePlace = 27, .Control = "CheckBox9", .BoxId = SettingBox::Rapport,
     .OptionFlag = &O::Report, .Flag = "--report",
     .Help = "Écrit aussi le rapport de capture FILM.rapport.txt (dates, cadence, fichiers et leur SHA-256)"},
    // Empty: the usual names.
    {.Name = "ModeleNom", .Kind = SettingKind::Text, .SavePlace = 28, .Control = "Edit17",
     .TextId = SettingText::ModeleNom, .OptionText = &O::NameTemplate, .Flag = "--name",
     .Help = "Modèle de nom des fichiers : champs {prefix} {number} {number:N} {stem} {layer} {date} {hhmm} {t} "
             "{ss} {object} {filter} ; winjupos : AAAA-MM-JJ-HHMM_T-OBJET pour le fichier SER et le rapport"},
};

// Taken from the table itself, so the order array and its check grow with each row added.
constexpr std::size_t kRowCount = std::size(kRows);

// Turns each row's SavePlace into an index: PICdir with place 0 comes first, FilmDir with 1
// second. The places are not checked here; the static_assert below vouches for them. The result
// points into `rows`, which must therefore outlive it.
constexpr std::array<const SettingRow*, kRowCount> SaveOrderOf(const SettingRow (&rows)[kRowCount]) {
  std::array<const SettingRow*, kRowCount> order{};
  for (const SettingRow& row : rows) order[static_cast<std::size_t>(row.SavePlace)] = &row;
  return order;
}

// Each save place is taken exactly once.
constexpr bool SavePlacesArePermutation() {
  std::array<int, kRowCount> seen{};
  for (const SettingRow& row : kRows) {
    // Tested before the place is used as an index, so a wrong place makes the function return
    // false and brings up the assertion's message.
    if (row.SavePlace < 0 || static_cast<std::size_t>(row.SavePlace) >= kRowCount) return false;
    ++seen[static_cast<std::size_t>(row.SavePlace)];
  }
  // There are as many places as rows, so a place taken twice shows as a count of 2 and leaves
  // another at 0.
  return std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; });
}
// The 29 rows use places 0 to 28, so the next row added takes 29. A gap or a duplicate stops the
// build.
static_assert(SavePlacesArePermutation(), "every value has its own place in the save order");

// Points into kRows, which lives as long as the program, so the spans handed out below stay valid
// without a copy.
const std::array<const SettingRow*, kRowCount> kSaveOrder = SaveOrderOf(kRows);

}  // namespace

std::span<const SettingRow> SettingRowsInLoadOrder() { return kRows; }
std::span<const SettingRow* const> SettingRowsInSaveOrder() { return kSaveOrder; }

const SettingRow& SettingRowOf(SettingText which) {
  // Rows of other kinds still hold TextId's default, FilmDir, so the kind is tested before the
  // identifier counts. A new text kind has to be added to this list, or its rows are never found.
  const auto* row = std::find_if(std::begin(kRows), std::end(kRows), [&](const SettingRow& r) {
    return (r.Kind == SettingKind::Text || r.Kind == SettingKind::Width || r.Kind == SettingKind::Duration ||
            r.Kind == SettingKind::Frame) &&
           r.TextId == which;
  });
  // There is no test for the end of the table: this relies on each SettingText having a row, as
  // each has now. Add the row together with the enumerator.
  return *row;
}

const SettingRow& SettingRowOf(SettingBox which) {
  // The kind test is needed here: the FilmDir row stands first and its unused BoxId holds the
  // default, FormatPIC, so without the test a lookup of FormatPIC would return the FilmDir row.
  const auto* row = std::find_if(std::begin(kRows), std::end(kRows), [&](const SettingRow& r) {
    return (r.Kind == SettingKind::Box || r.Kind == SettingKind::Depth) && r.BoxId == which;
  });
  // As above, each SettingBox needs its row.
  return *row;
}

// Each case parses before it assigns, which is what leaves `options` unchanged when a text does
// not read. Pass a row of a text kind or the folder row: the others have a null OptionText, which
// the default case would follow.
void ReadSettingText(const SettingRow& row, const std::string& text, ConversionOptions& options) {
  switch (row.Kind) {
    // A Width row carries no member pointer, so its field is named directly, here and in
    // SettingTextOf.
    case SettingKind::Width: options.NumberWidth = StrToInt(text); break;
    // The dot binds tighter than the member pointer operator, so this reads as
    // options.*(row.OptionDuration).
    case SettingKind::Duration: options.*row.OptionDuration = ParseDurationText(text); break;
    case SettingKind::Frame: {
      // Trimmed first, so that a text with nothing left counts as no number and never reaches
      // StrToInt.
      const std::string number = TrimText(text);
      std::optional<int> frame;
      if (!number.empty()) frame = StrToInt(number);
      // "1" passes, "0" and "-3" throw. The same limit holds for ImagePas, so a step of 0 is
      // refused too. The number is still in a local here, so the field keeps its earlier value.
      if (frame && *frame < 1) throw RangeError();
      // An empty text stores an empty optional, which also clears a number set before.
      options.*row.OptionFrame = frame;
      break;
    }
    default: options.*row.OptionText = text; break;
  }
}

// The inverse of ReadSettingText, with the same choice of field by kind and the same need for a
// row that has one. A frame field of 7 gives "7".
std::string SettingTextOf(const SettingRow& row, const ConversionOptions& options) {
  switch (row.Kind) {
    case SettingKind::Width: return std::to_string(options.NumberWidth);
    case SettingKind::Duration: {
      const std::optional<RationalSeconds>& length = options.*row.OptionDuration;
      // No duration gives the empty text, which ReadSettingText takes back as none; a "0" would
      // read as a length of zero instead.
      return length ? DurationText(*length) : std::string();
    }
    case SettingKind::Frame: {
      const std::optional<int>& frame = options.*row.OptionFrame;
      // An empty text again stands for no number; a "0" would be refused when read back.
      return frame ? std::to_string(*frame) : std::string();
    }
    default: return options.*row.OptionText;
  }
}

}  // namespace vantelor
