// vantelor-convert: converts a film with the same engine and settings as the window.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/allocator.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/dry_run_writers.h"
#include "cli/output_name_check.h"
#include "platform/signal_cleanup.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "engine/conversion_run.h"
#include "engine/film_scan.h"
#include "engine/path_text.h"
#include "formats/frame_writers.h"
#include "engine/film_kinds.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/standard_streams.h"
#include "platform/utf8_path.h"
#include "settings/settings_options.h"
#include "settings/settings_store.h"

namespace vantelor {
namespace {

// An output name that Windows refuses, said already (AcceptWindowsRefusedName): the run is not made.
struct RefusedName {};

std::string CurrentFolder() {
  std::error_code failed;
  const std::filesystem::path current = std::filesystem::current_path(failed);
  return failed ? "." : Utf8FromPath(current);
}

// A FIFO, a device or a dangling link under a film file's name is there, but no film.
std::string NoFilmMessage(const std::string& film) {
  if (OutputNameTaken(film)) {
    for (const FilmKind& kind : FilmKinds::Standard().Kinds) {
      if (!kind.Extension.empty() && FilmKinds{{kind}}.WithoutFilmExtension(film) != film) {
        return "Le film n'est pas un fichier " + kind.Name + " ordinaire";
      }
    }
  }
  return "Le répertoire du film n'existe pas";
}

// The defaults are what the window stored, each value judged alone: one that cannot be read, or does
// not read as its setting, keeps its default with a warning, and the others are taken. A stored output
// folder that no longer exists is not taken.
void LoadStoredDefaults(ConversionOptions& options) {
  OptionsControls stored(options);
  std::string outputFolder;
  std::vector<std::string> warnings;
  try {
    outputFolder = LoadSettings(stored);
  } catch (const UnreadSettings& e) {
    outputFolder = e.OutputFolder;
    warnings = e.Messages;
  } catch (const Error& e) {
    warnings.push_back(ErrorText(e));
  }
  warnings.insert(warnings.end(), stored.Warnings().begin(), stored.Warnings().end());
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "vantelor-convert: attention : %s\n", EscapeControls(warning).c_str());
  }
  if (FolderExists(outputFolder)) options.OutputFolder = outputFolder;
  // The pickers are not stored: a stored typed time takes the present moment, as the window does.
  options.ManualDate = options.ManualTime = EncodeDateTime(UtcNow());
}

// Status lines that could not be written (a full disk behind a redirection) fail the command: its
// exit code must not claim a success that the user never saw.
int CheckStandardOutput(int exitCode) {
  const int err = errno;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
  std::fprintf(stderr, "vantelor-convert: %s\n", ErrorText(IoError::FromErrno(err != 0 ? err : EIO, false)).c_str());
  return kExitError;
}

int Main(int argc, char** argv) {
  CommandLine line;
  LoadStoredDefaults(line.Options);
  if (const auto exit = ParseCommandLine(argc, argv, line, IsConsole(stdin))) return *exit;
  for (const std::string& notice : line.Notices) std::fprintf(stderr, "vantelor-convert: attention : %s\n", notice.c_str());
  ConversionOptions& options = line.Options;
  // Paths as typed may mix separators ("films/m42" on Windows); the messages and the FITS "Original:"
  // card show the system's one throughout.
  options.FilmFolder = WithNativeSeparators(options.FilmFolder);
  for (std::string& film : options.MoreFilms) film = WithNativeSeparators(film);
  options.OutputFolder = WithNativeSeparators(options.OutputFolder);
  for (const std::string& film : FilmsOf(options)) {
    if (!FilmKinds::Standard().IsFilm(film)) {
      std::fprintf(stderr, "vantelor-convert: %s : %s\n", NoFilmMessage(film).c_str(), EscapeControls(film).c_str());
      return kExitError;
    }
  }
  if (!line.OutputGiven && !FolderExists(options.OutputFolder)) options.OutputFolder = CurrentFolder();
  if (line.OutputGiven && !FolderExists(options.OutputFolder) && !(line.MakeOutputFolder && line.DryRun)) {
    if (!line.MakeOutputFolder) {
      std::fprintf(stderr, "vantelor-convert: Le répertoire de sortie n'existe pas : %s\n",
                   EscapeControls(options.OutputFolder).c_str());
      return kExitError;
    }
    std::error_code failed;
    std::filesystem::create_directories(PathFromUtf8(options.OutputFolder), failed);
    if (failed || !FolderExists(options.OutputFolder)) {
      const int err = failed ? failed.value() : ENOTDIR;
      std::fprintf(stderr, "vantelor-convert: %s\n",
                   ErrorText(IoError::FromErrno(err, true, options.OutputFolder)).c_str());
      return kExitError;
    }
  }
  if (line.SaveSettings) {
    try {
      // The window reads these folders from wherever it starts.
      ConversionOptions saved = options;
      saved.FilmFolder = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(options.FilmFolder)).lexically_normal());
      saved.OutputFolder = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(options.OutputFolder)).lexically_normal());
      SaveSettings(OptionsControls(saved));
    } catch (const Error& e) {
      std::fprintf(stderr, "vantelor-convert: %s\n", ErrorText(e).c_str());
      return kExitError;
    }
  }

  ProgressBar bar(stderr, ConsoleShowsBar(stderr) && !line.Quiet);
  // The gate asks only under `--overwrite ask`; the other policies decide without a question.
  const auto ask = [](const std::string& path) { return AskOnTerminal(path, stdin, stderr); };
  TerminalHost host(stdout, bar, ask, line.Quiet || line.DryRun);
  FrameState frame;
  RunControl control;
  control.Jobs = line.Jobs;
  control.MemoryBudget = line.MemoryMiB << 20;
  control.FitJobsToFrames = !line.JobsGiven;
  control.Overwrite = line.Overwrite;
  // Known once the run has listed the film, before it shows or writes anything.
  control.OnWindowsRefusedName = [](const std::string& path) {
    if (!AcceptWindowsRefusedName(path)) throw RefusedName{};
  };
  FileWriters fileWriters;
  DryRunWriters dryRunWriters(stdout, line.Overwrite == OverwritePolicy::Skip);
  FrameWriters& writers = line.DryRun ? static_cast<FrameWriters&>(dryRunWriters) : fileWriters;
  try {
    const RunOutcome outcome = RunConversion(options, frame, host, writers, control);
    errno = 0;
    host.Flush();
    if (outcome == RunOutcome::Refused) {
      std::fprintf(stderr, "vantelor-convert: %s\n", EscapeControls(host.Messages()).c_str());
      return kExitError;
    }
    return CheckStandardOutput(outcome == RunOutcome::Completed ? kExitDone : kExitInterrupted);
  } catch (const RefusedName&) {
    return kExitError;
  } catch (const std::exception& e) {
    host.Flush();
    std::fprintf(stderr, "vantelor-convert: %s\n", ErrorText(e).c_str());
    return kExitError;
  }
}

}  // namespace
}  // namespace vantelor

int main(int argc, char** argv) {
  vantelor::OpenClosedStandardStreams();
  vantelor::TuneAllocatorForFrames();
  vantelor::StartSignalCleanup();
  // Whatever ends the command, its message is printed: nothing escapes to the default terminate handler.
  return vantelor::RunWithConsole(argc, argv, [](int count, char** arguments) {
    try {
      return vantelor::Main(count, arguments);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vantelor-convert: %s\n", vantelor::ErrorText(e).c_str());
    } catch (...) {
      std::fprintf(stderr, "vantelor-convert: erreur inattendue\n");
    }
    return vantelor::kExitError;
  });
}
