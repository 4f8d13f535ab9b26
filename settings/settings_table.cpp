#include "settings/settings_table.h"

#include <algorithm>
#include <array>

#include "settings/settings_store.h"

namespace vantelor {
namespace {

using S = StoredSettings;
using O = ConversionOptions;

constexpr SettingRow Text(const char* name, int savePlace, const char* control, SettingText id,
                          std::string S::*stored, std::string O::*option, const char* flag, const char* help) {
  return {name, SettingKind::Text, savePlace, control, id, {}, stored, nullptr, option, nullptr, 0, flag, help};
}

constexpr SettingRow Box(const char* name, int savePlace, const char* control, SettingBox id, bool S::*stored,
                         bool O::*option, const char* flag = nullptr, const char* help = nullptr) {
  return {name, SettingKind::Box, savePlace, control, {}, id, nullptr, stored, nullptr, option, 0, flag, help};
}

constexpr SettingRow Depth(const char* name, int savePlace, const char* control, SettingBox id, bool S::*stored,
                           int depth) {
  return {name, SettingKind::Depth, savePlace, control, {}, id, nullptr, stored, nullptr, nullptr, depth};
}

// In the order of loading: the window's rules run in this order as the values change its controls.
// New values go at the end of both orders, so that older stores load as they did.
constexpr SettingRow kRows[] = {
    Text("FilmDir", 1, "DirectoryEdit1Edit", SettingText::FilmDir, &S::FilmDir, &O::FilmFolder, "FILM_FOLDER",
         "Répertoire du film, ou fichier SER"),
    Text("Comment", 2, "Edit3", SettingText::Comment, &S::Comment, &O::Comment, "--comment", "Commentaire"),
    Box("FormatPIC", 3, "CheckBox1", SettingBox::FormatPIC, &S::FormatPIC, &O::PicOutput, "--pic", "Format PIC"),
    Box("FormatFITS", 4, "CheckBox2", SettingBox::FormatFITS, &S::FormatFITS, &O::FitsOutput),
    Depth("FormatFITS8", 5, "RadioButton1", SettingBox::FormatFITS8, &S::FormatFITS8, 8),
    Depth("FormatFITS16", 6, "RadioButton2", SettingBox::FormatFITS16, &S::FormatFITS16, 16),
    Text("Object", 8, "Edit4", SettingText::Object, &S::Object, &O::ObjectName, "--object", "Objet"),
    Text("Telescop", 9, "Edit5", SettingText::Telescop, &S::Telescop, &O::Telescope, "--telescope", "Télescope"),
    Text("Instrume", 10, "Edit6", SettingText::Instrume, &S::Instrume, &O::Instrument, "--instrument",
         "Instrument"),
    Text("Observer", 11, "Edit7", SettingText::Observer, &S::Observer, &O::Observer, "--observer", "Observateur"),
    {"PICdir", SettingKind::Folder, 0, "DirectoryListBox1", {}, {}, &S::PicDir, nullptr, &O::OutputFolder, nullptr,
     0, "-o,--output", "Répertoire de sortie"},
    {"Couleur", SettingKind::Colour, 7, "RadioGroup1"},
    Box("Suffixe2", 14, "CheckBox4", SettingBox::Suffixe2, &S::Suffixe2, &O::FixedWidth),
    Text("Prefixe1", 12, "Edit9", SettingText::Prefixe1, &S::Prefixe1, &O::InputPrefix, "--input-prefix",
         "Préfixe d'entrée"),
    Text("Prefixe2", 13, "Edit8", SettingText::Prefixe2, &S::Prefixe2, &O::OutputPrefix, "--output-prefix",
         "Préfixe de sortie"),
    Text("Longueur2", 15, "Edit11", SettingText::Longueur2, &S::Longueur2, &O::NumberWidth, nullptr, nullptr),
    Box("Date-Obs", 16, "CheckBox5", SettingBox::DateObs, &S::DateObs, &O::ManualObsTime),
    Box("NomFixe", 17, "CheckBox3", SettingBox::NomFixe, &S::NomFixe, &O::KeepFrameName, "--keep-name",
        "Conserver le nom de l'image"),
    Box("HeurePrecise", 18, "CheckBox6", SettingBox::HeurePrecise, &S::HeurePrecise, &O::PreciseTime,
        "--precise-time",
        "Horodatage précis : Date-Obs à la milliseconde et cartes TIMESYS, EXPTIME, DATE-END, BUNIT des "
        "fichiers FITS"),
    Text("Pose", 19, "Edit12", SettingText::Pose, &S::Pose, &O::ExposureText, "--exposure",
         "Pose de chaque image, en secondes (cartes EXPTIME et DATE-END, avec l'horodatage précis)"),
    Text("Intervalle", 20, "Edit13", SettingText::Intervalle, &S::Intervalle, &O::IntervalText, "--interval",
         "Intervalle entre deux images, en secondes, pour la Date-Obs saisie (1/N : N images par seconde)"),
    Box("FormatSER", 21, "CheckBox7", SettingBox::FormatSER, &S::FormatSER, &O::SerOutput, "--ser",
        "Format SER : tout le film dans un seul fichier"),
    // The frames converted; the batch command's --frames and --every make them of one option each.
    Text("ImageDe", 22, "Edit14", SettingText::ImageDe, &S::ImageDe, &O::FramesFromText, nullptr, nullptr),
    Text("ImageA", 23, "Edit15", SettingText::ImageA, &S::ImageA, &O::FramesToText, nullptr, nullptr),
    Text("ImagePas", 24, "Edit16", SettingText::ImagePas, &S::ImagePas, &O::FramesStepText, nullptr, nullptr),
};

constexpr std::size_t kRowCount = std::size(kRows);

constexpr std::array<const SettingRow*, kRowCount> SaveOrderOf(const SettingRow (&rows)[kRowCount]) {
  std::array<const SettingRow*, kRowCount> order{};
  for (const SettingRow& row : rows) order[static_cast<std::size_t>(row.SavePlace)] = &row;
  return order;
}

// Each save place is taken exactly once.
constexpr bool SavePlacesArePermutation() {
  std::array<int, kRowCount> seen{};
  for (const SettingRow& row : kRows) {
    if (row.SavePlace < 0 || static_cast<std::size_t>(row.SavePlace) >= kRowCount) return false;
    ++seen[static_cast<std::size_t>(row.SavePlace)];
  }
  return std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; });
}
static_assert(SavePlacesArePermutation(), "every value has its own place in the save order");

const std::array<const SettingRow*, kRowCount> kSaveOrder = SaveOrderOf(kRows);

}  // namespace

std::span<const SettingRow> SettingRowsInLoadOrder() { return kRows; }
std::span<const SettingRow* const> SettingRowsInSaveOrder() { return kSaveOrder; }

const SettingRow& SettingRowOf(SettingText which) {
  const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                 [&](const SettingRow& r) { return r.Kind == SettingKind::Text && r.TextId == which; });
  return *row;
}

const SettingRow& SettingRowOf(SettingBox which) {
  const auto* row = std::find_if(std::begin(kRows), std::end(kRows), [&](const SettingRow& r) {
    return (r.Kind == SettingKind::Box || r.Kind == SettingKind::Depth) && r.BoxId == which;
  });
  return *row;
}

}  // namespace vantelor
