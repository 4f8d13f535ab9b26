/*
 * Turns the program's arguments into a CommandLine, starting from the conversion options the
 * caller has put in it. Those values serve as the defaults and as what the help text shows, so an
 * option that is not typed leaves its stored value alone. Options that need more than a plain
 * conversion are parsed into local variables first, then checked and copied into the options in a
 * fixed order once the parse has succeeded. The helpers report bad text by throwing the argument
 * library's ValidationError, so that one catch at the end prints the French message and picks the
 * exit code.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/duration_text.h"
#include "platform/date_time.h"
#include "platform/errors.h"
#include "platform/int_text.h"
#include "settings/settings_table.h"

namespace vantelor {
namespace {

// Runs on the default name as well as on typed text, so each name ModeName gives for modes 0 to 2
// has to be accepted here and lead back to the same number.
int ParseMode(const std::string& text) {
  if (text == "mono" || text == "0") return 0;
  if (text == "mean" || text == "1") return 1;
  if (text == "rgb" || text == "2") return 2;
  throw CLI::ValidationError("--mode", "mono, mean, rgb, 0, 1 ou 2 attendu");
}

std::string ModeName(int mode) {
  switch (mode) {
    case 0: return "mono";
    case 1: return "mean";
    case 2: return "rgb";
    default: return "aucun";
  }
}

DateTime ParseObsTime(const std::string& text) {
  // Exactly "dddd-dd-ddTdd:dd:dd".
  static constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:dd";
  // The length is compared first: it keeps text[i] in range in the loop, and makes the fixed
  // offsets used further down valid.
  bool formed = text.size() == kForm.size();
  for (std::size_t i = 0; formed && i < kForm.size(); ++i) {
    formed = kForm[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == kForm[i];
  }
  if (!formed) throw CLI::ValidationError("--obs-time", "AAAA-MM-JJThh:mm:ss attendu");
  const auto field = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
  const CivilTime t{field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2), 0};
  // A day its month lacks, such as 2023-02-30, passes the plain 1 to 31 test. The date is
  // therefore encoded and decoded again, and refused if another day comes back.
  const CivilTime back = DecodeDateTime(EncodeDateTime(t));
  // Hours, minutes and seconds need no lower bound, because the form lets no minus sign through. A
  // second of 60 is refused.
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 || t.Second > 59 ||
      back.Day != t.Day) {
    throw CLI::ValidationError("--obs-time", "date ou heure impossible : " + text);
  }
  return EncodeDateTime(t);
}

// A whole number of frames at once, from 1 to 1024.
CLI::Validator JobsCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The limit of four characters comes before std::stoi, so a long run of digits is refused
        // instead of overflowing. Signs, spaces and decimals fail the digit test.
        const bool digits = !text.empty() && text.size() <= 4 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        // An empty string tells the library that the value is good; any other text is the error
        // message.
        if (digits && std::stoi(text) >= 1 && std::stoi(text) <= 1024) return {};
        return "nombre entier de 1 à 1024 attendu : " + text;
      },
      "1..1024");
}

// A whole number of MiB that the frames of a run may hold, from 1 to 2^40.
CLI::Validator MemoryMebibytes() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // 2^40 has 13 digits, and every number of 13 digits fits a long long, so std::stoll cannot
        // overflow. At the upper limit the amount is 2^60 bytes, which still fits 64 bits.
        const bool digits = !text.empty() && text.size() <= 13 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stoll(text) >= 1 && std::stoll(text) <= (1LL << 40)) return {};
        return "nombre entier de Mio de 1 à 1099511627776 attendu : " + text;
      },
      "MIO");
}

// A value the run reads as it is typed raises its own message; on the command line it is a usage error.
template <typename Read>
void ReadFlag(const char* flag, Read read) {
  // Only Error is turned into a usage error; an exception of another type passes through, and the
  // catch in ParseCommandLine takes it only if it is a ParseError.
  try {
    read();
  } catch (const Error& e) {
    throw CLI::ValidationError(flag, e.what());
  }
}

// "A-B", "A-", "-B" or "A": frame numbers from 1, both ends included; an end left out is the film's.
void ParseFrameRange(const std::string& text, ConversionOptions& o) {
  // Without a dash, substr takes the whole text and both ends are the same: "7" means 7 to 7.
  // "12-" leaves the second part empty and "-40" the first. In "3-7-9" the second part is "7-9",
  // which fails the digit test.
  const std::size_t dash = text.find('-');
  const std::string from = text.substr(0, dash);
  const std::string to = dash == std::string::npos ? from : text.substr(dash + 1);
  // An empty part counts as good here because it stands for an open end. Nine digits at most keep
  // std::stoi within an int, and 0 is refused since frames count from 1.
  const auto number = [](const std::string& part) {
    return part.empty() || (part.size() <= 9 && std::all_of(part.begin(), part.end(), [](char c) {
                              return std::isdigit(static_cast<unsigned char>(c)) != 0;
                            }) && std::stoi(part) >= 1);
  };
  // A lone "-" has two empty parts, which would each pass, so it is refused by name. The order of
  // the ends is compared only when both are given: "40-12" fails, "12-12" is one frame.
  if (text.empty() || text == "-" || !number(from) || !number(to) ||
      (!from.empty() && !to.empty() && std::stoi(to) < std::stoi(from))) {
    throw CLI::ValidationError("--frames", "A-B, A- ou -B attendu (numéros d'images à partir de 1, A <= B) : " + text);
  }
  const auto frame = [](const std::string& part) { return part.empty() ? std::nullopt : std::optional<int>(std::stoi(part)); };
  o.FirstFrame = frame(from);
  o.LastFrame = frame(to);
}

std::string YesNo(bool value) { return value ? "oui" : "non"; }

// The argument library speaks English; its usual sentences are put into French.
std::string UsageMessage(const CLI::App*, const CLI::Error& error) {
  static const std::pair<const char*, const char*> kFrench[] = {
      {"The following arguments were not expected:", "arguments inattendus :"},
      {"The following argument was not expected:", "argument inattendu :"},
      {" required TEXT missing", " valeur manquante"},
      {" required INT missing", " valeur manquante"},
      {" excludes ", " exclut "},
      {" not in ", " pas dans "},
      {"Could not convert:", "valeur invalide :"},
  };
  std::string text = error.what();
  for (const auto& [english, french] : kFrench) {
    // Each search resumes after the French text just put in, so a replacement is not searched
    // again for the same phrase. The phrases are tried in table order over the whole message,
    // including any typed value it quotes.
    for (std::size_t at = text.find(english); at != std::string::npos; at = text.find(english, at)) {
      text.replace(at, std::strlen(english), french);
      at += std::strlen(french);
    }
  }
  return "vantelor-convert: " + text + "\nVoir vantelor-convert --help.\n";
}

}  // namespace

// Returns nothing when the run may go on, otherwise the exit code to end with. Some options are
// bound straight to the fields of line, so after a failed parse it may be partly changed and
// should not be used.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line, bool interactive) {
  ConversionOptions& o = line.Options;
  CLI::App app{"Convertit un film QuickCam (images BMP numérotées) en fichiers FITS et PIC, avec les réglages "
               "de la fenêtre Vantelor.",
               "vantelor-convert"};
  app.allow_windows_style_options(false);  // the same flags everywhere: "/x" is a folder, not an option
  app.set_help_flag("-h,--help", "Affiche cette aide");
  app.set_version_flag("--version", std::string("vantelor-convert 1.3.0"), "Affiche la version");
  app.get_formatter()->label("REQUIRED", "obligatoire");
  app.get_formatter()->label("OPTIONS", "OPTIONS");
  app.get_formatter()->label("Positionals", "Argument");
  app.get_formatter()->label("Options", "Options");
  app.get_formatter()->label("Usage", "Usage");
  app.failure_message(UsageMessage);

  // A stored "no mode" (-1) is the window's; the command takes its own default unless --mode says.
  const bool storedModeMissing = o.ColourMode < 0 || o.ColourMode > 2;
  // Replaced before ModeName is called, so that the help shows the mode the run would take. The
  // flag is kept to decide on the notice after the parse.
  if (storedModeMissing) o.ColourMode = ConversionOptions{}.ColourMode;
  std::string mode = ModeName(o.ColourMode);
  std::string width = std::to_string(o.NumberWidth);
  std::string obsTime;
  std::string overwrite = interactive ? "ask" : "never";
  int fits = o.FitsDepth;
  std::string fps;
  bool noWidth = false, noFits = false, fileTime = false;

  // The options of single stored values come from the settings table, with its defaults. A duration is
  // taken as text and read once the parse is done, by the one grammar (the list is reserved whole, so
  // that the texts the options fill never move).
  std::vector<std::pair<const SettingRow*, std::string>> durations;
  durations.reserve(SettingRowsInLoadOrder().size());
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    if (row.Flag == nullptr) continue;
    if (row.Kind == SettingKind::Duration) {
      // The option writes into the text held by the new pair, which must therefore outlive the
      // parse and stay at the same address.
      app.add_option(row.Flag, durations.emplace_back(&row, SettingTextOf(row, o)).second, row.Help)
          ->capture_default_str();
    } else if (row.OptionFlag != nullptr) {
      const std::string name = row.Flag;
      // For a flag "--abc" this builds "--abc,!--no-abc": substr(2) drops the two dashes, and the
      // "!" makes the second form store false. The stored value is written into the help as oui or
      // non.
      app.add_flag(name + ",!--no-" + name.substr(2), o.*row.OptionFlag,
                   std::string(row.Help) + " (" + YesNo(o.*row.OptionFlag) + ")");
    } else {
      app.add_option(row.Flag, o.*row.OptionText, row.Help)->capture_default_str();
    }
  }
  // A name without dashes is positional, and the library fills positionals in the order they were
  // added. Being added after the table's rows, this list takes the arguments that they leave.
  app.add_option("MORE_FILMS", o.MoreFilms,
                 "Autres films (répertoires ou fichiers SER) convertis à la suite du premier, dans la même "
                 "numérotation, chaque image avec son heure");
  auto* widthOption = app.add_option("--width", width,
                                     "Séquence de longueur fixe : N chiffres (" +
                                         (o.FixedWidth ? std::to_string(o.NumberWidth) : std::string("non")) + ")");
  app.add_flag("--no-width", noWidth, "Pas de longueur fixe");
  app.add_option("--mode", mode, "Couleur : mono (QuickPict N/B), mean (Moyenne RVB), rgb (Séparation RVB)")
      ->capture_default_str();
  auto* fitsOption = app.add_option("--fits", fits,
                                    "Format FITS, 8 ou 16 bits (" +
                                        (o.FitsOutput ? std::to_string(o.FitsDepth) : std::string("non")) + ")")
                         ->check(CLI::IsMember({8, 16}));
  app.add_flag("--no-fits", noFits, "Pas de FITS");
  // Kept apart from the value of --fits, since that option also turns FITS output on while this
  // one changes the depth alone. Both start from the stored depth, and only the one typed is
  // copied back.
  int fitsDepth = o.FitsDepth;
  auto* fitsDepthOption =
      app.add_option("--fits-depth", fitsDepth,
                     "Profondeur des fichiers FITS et de la séquence FITS, 8 ou 16 bits, sans écrire ni retirer "
                     "les fichiers FITS (" + std::to_string(o.FitsDepth) + ")")
          ->check(CLI::IsMember({8, 16}));
  auto* obsOption = app.add_option("--obs-time", obsTime,
                                   "Date-Obs (UT) saisie : AAAA-MM-JJThh:mm:ss, la même pour toutes les images (avec --interval : celle de la première)");
  app.add_flag("--file-time", fileTime, "Date-Obs de chaque fichier image (" + YesNo(!o.ManualObsTime) + ")");
  auto* fpsOption = app.add_option("--fps", fps,
                                   "Images par seconde, pour la Date-Obs saisie : décimal ou A/B (--interval "
                                   "1/N)");
  app.add_option("--overwrite", overwrite,
                 "Fichier existant : ask (demander), all (tout remplacer), never (arrêter), skip (garder chaque "
                 "fichier existant, écrire les manquants)")
      ->check(CLI::IsMember({"ask", "all", "never", "skip"}))
      ->capture_default_str();
  // Set before the option is added, because capture_default_str records the value the variable
  // holds at that moment.
  line.Jobs = ProcessorsAvailable();
  app.add_option("-j,--jobs", line.Jobs, "Images converties à la fois")
      ->check(JobsCount())
      ->capture_default_str();
  // The division comes before the shift: a quarter of the memory in bytes, then in MiB. With 16
  // GiB that is 4 GiB, hence 4096.
  line.MemoryMiB = PhysicalMemoryBytes() / 4 >> 20;
  app.add_option("--memory", line.MemoryMiB, "Mémoire que les images en cours peuvent prendre, en Mio")
      ->check(MemoryMebibytes())
      ->capture_default_str();
  std::string frames;
  int every = 0;
  auto* framesOption = app.add_option("--frames", frames,
                                      "Images converties : A-B (de A à B, numérotées à partir de 1), A- (de A à la "
                                      "fin) ou -B (du début à B) ; les fichiers gardent les numéros du film");
  auto* everyOption = app.add_option("--every", every, "Une image sur N (1 : toutes)")->check(CLI::Range(1, 1 << 30));
  app.add_flag("--capture-log,!--no-capture-log", o.UseCaptureLog,
               "Journal de capture à côté du film (NOM.txt, NOM.CameraSettings.txt) : pose, gain, filtre, caméra, "
               "observateur, télescope, binning et heures des images, là où les réglages n'en donnent pas (oui)");
  app.add_flag("--strict", o.StrictSer,
               "Refuse un film SER dont la taille ne correspond pas à son en-tête (sans cette option, ses images "
               "entières sont lues, avec un avertissement)");
  app.add_flag("--dry-run", line.DryRun, "Affiche les fichiers qui seraient écrits, sans rien écrire");
  app.add_flag("-q,--quiet", line.Quiet, "N'affiche pas les messages de la conversion");
  app.add_flag("--save-settings", line.SaveSettings, "Enregistre ces réglages pour la fenêtre Vantelor");
  app.add_flag("--mkdir", line.MakeOutputFolder, "Crée le répertoire de sortie s'il n'existe pas");
  // Giving both forms is a usage error, so the order of the assignments after the parse never has
  // to settle a conflict between them.
  app.get_option("--width")->excludes("--no-width");
  app.get_option("--fits")->excludes("--no-fits");
  fitsOption->excludes(fitsDepthOption);
  app.get_option("--obs-time")->excludes("--file-time");
  // --interval is not added by name in this function but comes from the settings table. Without
  // such a row this call would throw, and it stands outside the try below.
  fpsOption->excludes("--interval");

  try {
    app.parse(argc, argv);
    // The window's rule for an empty folder (the root) is no place for a command's files.
    if (app.get_option("--output")->count() > 0 && o.OutputFolder.empty()) {
      throw CLI::ValidationError("--output", "le répertoire de sortie est vide");
    }
    o.ColourMode = ParseMode(mode);
    if (storedModeMissing && app.get_option("--mode")->count() == 0) {
      line.Notices.push_back("aucun mode de couleur n'est enregistré ; mode " + mode + " utilisé");
    }
    for (const auto& duration : durations) {
      // A duration that was not typed is not read back from its text, so the stored value stays
      // exactly as it was.
      if (app.get_option(duration.first->Flag)->count() == 0) continue;
      ReadFlag(duration.first->Flag, [&] { ReadSettingText(*duration.first, duration.second, o); });
    }
    if (widthOption->count() > 0) {
      o.FixedWidth = true;
      ReadFlag("--width", [&] { o.NumberWidth = StrToInt(width); });
    }
    // Only the switch is cleared; the stored number of digits remains in the options.
    if (noWidth) o.FixedWidth = false;
    if (fitsOption->count() > 0) {
      o.FitsOutput = true;
      o.FitsDepth = fits;
    }
    if (noFits) o.FitsOutput = false;
    if (fitsDepthOption->count() > 0) o.FitsDepth = fitsDepth;
    if (obsOption->count() > 0) {
      o.ManualObsTime = true;
      // Both fields receive the same full value, date and time together.
      o.ManualDate = o.ManualTime = ParseObsTime(obsTime);
    }
    if (fileTime) o.ManualObsTime = false;
    if (fpsOption->count() > 0) ReadFlag("--fps", [&] { o.Interval = IntervalOfRateText(fps); });
    if (framesOption->count() > 0) ParseFrameRange(frames, o);
    if (everyOption->count() > 0) o.FrameStep = every;
    line.OutputGiven = app.get_option("--output")->count() > 0;
    line.JobsGiven = app.get_option("--jobs")->count() > 0;
    line.Overwrite = overwrite == "ask"    ? OverwritePolicy::Ask
                     : overwrite == "all"  ? OverwritePolicy::All
                     : overwrite == "skip" ? OverwritePolicy::Skip
                                           : OverwritePolicy::Never;
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive here as exceptions. exit prints the text and gives 0
    // for them; the library's various error codes all become kExitUsage.
    const int code = app.exit(e);
    return code == 0 ? kExitDone : kExitUsage;
  }
  return std::nullopt;
}

}  // namespace vantelor
