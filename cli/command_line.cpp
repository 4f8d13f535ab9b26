#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/date_time.h"

namespace vantelor {
namespace {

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
  bool formed = text.size() == kForm.size();
  for (std::size_t i = 0; formed && i < kForm.size(); ++i) {
    formed = kForm[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == kForm[i];
  }
  if (!formed) throw CLI::ValidationError("--obs-time", "AAAA-MM-JJThh:mm:ss attendu");
  const auto field = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
  const CivilTime t{field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2), 0};
  const CivilTime back = DecodeDateTime(EncodeDateTime(t));
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 || t.Second > 59 ||
      back.Day != t.Day) {
    throw CLI::ValidationError("--obs-time", "date ou heure impossible : " + text);
  }
  return EncodeDateTime(t);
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
    for (std::size_t at = text.find(english); at != std::string::npos; at = text.find(english, at)) {
      text.replace(at, std::strlen(english), french);
      at += std::strlen(french);
    }
  }
  return "vantelor-convert: " + text + "\nVoir vantelor-convert --help.\n";
}

}  // namespace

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

  std::string mode = ModeName(o.ColourMode);
  std::string width = o.NumberWidth;
  std::string obsTime;
  std::string overwrite = interactive ? "ask" : "never";
  int fits = o.FitsDepth;
  bool noWidth = false, noFits = false, fileTime = false;

  app.add_option("FILM_FOLDER", o.FilmFolder, "Répertoire du film")->capture_default_str();
  app.add_option("-o,--output", o.OutputFolder, "Répertoire de sortie")->capture_default_str();
  app.add_option("--input-prefix", o.InputPrefix, "Préfixe d'entrée")->capture_default_str();
  app.add_option("--output-prefix", o.OutputPrefix, "Préfixe de sortie")->capture_default_str();
  app.add_flag("--keep-name,!--no-keep-name", o.KeepFrameName,
               "Conserver le nom de l'image (" + YesNo(o.KeepFrameName) + ")");
  auto* widthOption = app.add_option("--width", width,
                                     "Séquence de longueur fixe : N chiffres (" +
                                         (o.FixedWidth ? o.NumberWidth : std::string("non")) + ")");
  app.add_flag("--no-width", noWidth, "Pas de longueur fixe");
  app.add_option("--mode", mode, "Couleur : mono (QuickPict N/B), mean (Moyenne RVB), rgb (Séparation RVB)")
      ->capture_default_str();
  app.add_flag("--pic,!--no-pic", o.PicOutput, "Format PIC (" + YesNo(o.PicOutput) + ")");
  auto* fitsOption = app.add_option("--fits", fits,
                                    "Format FITS, 8 ou 16 bits (" +
                                        (o.FitsOutput ? std::to_string(o.FitsDepth) : std::string("non")) + ")")
                         ->check(CLI::IsMember({8, 16}));
  app.add_flag("--no-fits", noFits, "Pas de FITS");
  app.add_option("--object", o.ObjectName, "Objet")->capture_default_str();
  app.add_option("--telescope", o.Telescope, "Télescope")->capture_default_str();
  app.add_option("--instrument", o.Instrument, "Instrument")->capture_default_str();
  app.add_option("--observer", o.Observer, "Observateur")->capture_default_str();
  app.add_option("--comment", o.Comment, "Commentaire")->capture_default_str();
  auto* obsOption = app.add_option("--obs-time", obsTime,
                                   "Date-Obs (UT) saisie : AAAA-MM-JJThh:mm:ss, la même pour toutes les images");
  app.add_flag("--file-time", fileTime, "Date-Obs de chaque fichier image (" + YesNo(!o.ManualObsTime) + ")");
  app.add_option("--overwrite", overwrite,
                 "Fichier existant : ask (demander), all (tout remplacer), never (arrêter), skip (garder et "
                 "passer à l'image suivante)")
      ->check(CLI::IsMember({"ask", "all", "never", "skip"}))
      ->capture_default_str();
  app.add_flag("--dry-run", line.DryRun, "Affiche les fichiers qui seraient écrits, sans rien écrire");
  app.add_flag("-q,--quiet", line.Quiet, "N'affiche pas les messages de la conversion");
  app.add_flag("--save-settings", line.SaveSettings, "Enregistre ces réglages pour la fenêtre Vantelor");
  app.get_option("--width")->excludes("--no-width");
  app.get_option("--fits")->excludes("--no-fits");
  app.get_option("--obs-time")->excludes("--file-time");

  try {
    app.parse(argc, argv);
    o.ColourMode = ParseMode(mode);
    if (widthOption->count() > 0) {
      o.FixedWidth = true;
      o.NumberWidth = width;
    }
    if (noWidth) o.FixedWidth = false;
    if (fitsOption->count() > 0) {
      o.FitsOutput = true;
      o.FitsDepth = fits;
    }
    if (noFits) o.FitsOutput = false;
    if (obsOption->count() > 0) {
      o.ManualObsTime = true;
      o.ManualDate = o.ManualTime = ParseObsTime(obsTime);
    }
    if (fileTime) o.ManualObsTime = false;
    line.OutputGiven = app.get_option("--output")->count() > 0;
    line.Overwrite = overwrite == "ask"    ? OverwritePolicy::Ask
                     : overwrite == "all"  ? OverwritePolicy::All
                     : overwrite == "skip" ? OverwritePolicy::Skip
                                           : OverwritePolicy::Never;
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitDone : kExitUsage;
  }
  return std::nullopt;
}

}  // namespace vantelor
