// vantelor-convert: converts a film with the same engine as the window.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>
#include <string>

#include "cli/terminal_host.h"
#include "engine/conversion_run.h"
#include "formats/frame_writers.h"
#include "platform/errors.h"
#include "platform/int_text.h"

namespace vantelor {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitError = 1;
constexpr int kExitInterrupted = 3;

int ParseMode(const std::string& text) {
  if (text == "mono" || text == "0") return 0;
  if (text == "mean" || text == "1") return 1;
  if (text == "rgb" || text == "2") return 2;
  throw CLI::ValidationError("--mode", "mono, mean, rgb, 0, 1 ou 2 attendu");
}

DateTime ParseObsTime(const std::string& text) {
  static const std::regex form(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, form)) throw CLI::ValidationError("--obs-time", "AAAA-MM-JJThh:mm:ss attendu");
  CivilTime t{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]), 0};
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 || t.Second > 59) {
    throw CLI::ValidationError("--obs-time", "date ou heure hors limites");
  }
  return EncodeDateTime(t);
}

int Main(int argc, char** argv) {
  CLI::App app{"Convertit un film QuickCam (images BMP numérotées) en fichiers FITS et PIC.", "vantelor-convert"};
  ConversionOptions options;
  std::string mode = "1";
  std::string width;
  std::string obsTime;
  std::string overwrite = "never";
  int fitsDepth = 0;

  app.add_option("FILM_FOLDER", options.FilmFolder, "Répertoire du film")->required();
  app.add_option("-o,--output", options.OutputFolder, "Répertoire de sortie")->required();
  app.add_option("--input-prefix", options.InputPrefix, "Préfixe d'entrée")->capture_default_str();
  app.add_option("--output-prefix", options.OutputPrefix, "Préfixe de sortie")->capture_default_str();
  app.add_flag("--keep-name", options.KeepFrameName, "Conserver le nom de l'image");
  app.add_option("--width", width, "Séquence de longueur fixe N");
  app.add_option("--mode", mode, "Couleur : mono (QuickPict N/B), mean (Moyenne RVB), rgb (Séparation RVB)")
      ->capture_default_str();
  app.add_flag("--pic,!--no-pic", options.PicOutput, "Format PIC (par défaut : oui)");
  app.add_option("--fits", fitsDepth, "Format FITS, 8 ou 16 bits (par défaut : pas de FITS)")
      ->check(CLI::IsMember({8, 16}));
  app.add_option("--object", options.ObjectName, "Objet");
  app.add_option("--telescope", options.Telescope, "Télescope");
  app.add_option("--instrument", options.Instrument, "Instrument")->capture_default_str();
  app.add_option("--observer", options.Observer, "Observateur");
  app.add_option("--comment", options.Comment, "Commentaire");
  app.add_option("--obs-time", obsTime, "Date-Obs (UT) AAAA-MM-JJThh:mm:ss ; par défaut l'heure de chaque fichier");
  app.add_option("--overwrite", overwrite, "Fichier existant : all (tout remplacer) ou never (arrêter)")
      ->check(CLI::IsMember({"all", "never"}))
      ->capture_default_str();

  try {
    app.parse(argc, argv);
    options.ColourMode = ParseMode(mode);
    if (!width.empty()) {
      options.FixedWidth = true;
      options.NumberWidth = width;
    }
    if (fitsDepth != 0) {
      options.FitsOutput = true;
      options.FitsDepth = fitsDepth;
    }
    if (!obsTime.empty()) {
      options.ManualObsTime = true;
      options.ManualDate = options.ManualTime = ParseObsTime(obsTime);
    }
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  const OverwriteAnswer answer = overwrite == "all" ? OverwriteAnswer::All : OverwriteAnswer::No;
  TerminalHost host(stdout, [answer](const std::string&) { return answer; }, false);
  FrameState frame;
  FileWriters writers;
  try {
    const RunOutcome outcome = RunConversion(options, frame, host, writers);
    host.Flush();
    if (outcome == RunOutcome::Refused) {
      std::fprintf(stderr, "vantelor-convert: %s\n", host.Messages().c_str());
      return kExitError;
    }
    return outcome == RunOutcome::Completed ? kExitDone : kExitInterrupted;
  } catch (const Error& e) {
    host.Flush();
    std::fprintf(stderr, "vantelor-convert: %s\n", e.what());
    return kExitError;
  }
}

}  // namespace
}  // namespace vantelor

int main(int argc, char** argv) { return vantelor::Main(argc, argv); }
