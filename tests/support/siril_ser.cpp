/*
 * Uses Siril as an outside reader and writer of SER and FITS files. The reading functions copy
 * their input into a temporary folder, run a Siril script there and have Python with astropy print
 * the resulting FITS file as text, which is parsed from standard output. SirilMissing is the one
 * to ask first, as the others do not tell a missing tool from a failed script.
 */
#include "tests/support/siril_ser.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPython = "/usr/bin/python3";

// Runs a Siril script in `work` (a folder of its own, HOME in it for Siril's settings).
bool RunSiril(const fs::path& work, const std::string& script) {
  fs::create_directories(work / "home");
  const CommandResult result =
      RunCommand("cd " + ShellQuote(work.string()) + " && HOME=" + ShellQuote((work / "home").string()) +
                     " siril-cli -d " + ShellQuote(work.string()) + " -s -",
                 "requires 1.0.0\n" + script);
  // Both are required: an exit code of 0 without the closing message counts as failure, and the
  // message may come on either output.
  return result.ExitCode == 0 && (result.Out + result.Err).find("Script execution finished successfully") != std::string::npos;
}

// "PLANES HEIGHT WIDTH DATE-OBS" then every sample, as astropy reads the FITS file.
std::optional<SirilFrame> ReadFits(const fs::path& file) {
  // The reshape gives an image with two axes a leading plane count of 1, so both kinds print
  // alike. The "-" holds the place of a missing date; without it the first sample would be read as
  // the date.
  const std::string script =
      "import sys\n"
      "from astropy.io import fits\n"
      "h = fits.open(sys.argv[1])[0]\n"
      "d = h.data.reshape((-1,) + h.data.shape[-2:])\n"
      "print(d.shape[0], d.shape[1], d.shape[2], h.header.get('DATE-OBS', '-'))\n"
      "print(*[int(v) for v in d.ravel()])\n";
  // Python's "-" reads the program from the here-document, and the file name arrives as
  // sys.argv[1]. The quoted EOF keeps the shell from expanding anything in the program.
  const CommandResult result = RunCommand(std::string(kPython) + " - " + ShellQuote(file.string()) + " <<'EOF'\n" + script + "EOF\n");
  if (result.ExitCode != 0) return std::nullopt;
  std::istringstream in(result.Out);
  SirilFrame frame;
  in >> frame.Planes >> frame.Height >> frame.Width >> frame.DateObs;
  for (int v; in >> v;) frame.Samples.push_back(v);
  return frame;
}

}  // namespace

std::string SirilMissing() {
  if (RunCommand("command -v siril-cli").ExitCode != 0) return "siril-cli is not installed";
  if (RunCommand(std::string(kPython) + " -c 'import astropy.io.fits'").ExitCode != 0) {
    return std::string(kPython) + " with astropy is not available";
  }
  return "";
}

std::optional<SirilFrame> SirilFirstFrame(const std::string& serPath) {
  TempDir work;
  fs::copy_file(serPath, work.Path() / "film.ser");
  if (!RunSiril(work.Path(), "load film.ser\nsave out\n")) return std::nullopt;
  return ReadFits(work.Path() / "out.fit");
}

std::vector<double> SirilDebayeredMeans(const std::string& fitsPath) {
  TempDir work;
  fs::copy_file(PathFromUtf8(fitsPath), work.Path() / "frame.fit");
  if (!RunSiril(work.Path(), "convert deb -debayer\n")) return {};
  // Prints one mean for each plane, leaving out a border of 4 pixels on every side.
  const std::string script =
      "import sys\n"
      "from astropy.io import fits\n"
      "d = fits.open(sys.argv[1])[0].data.astype(float)\n"
      "print(*[d[p, 4:-4, 4:-4].mean() for p in range(d.shape[0])])\n";
  const CommandResult result = RunCommand(std::string(kPython) + " - " + ShellQuote((work.Path() / "deb_00001.fit").string()) +
                                          " <<'EOF'\n" + script + "EOF\n");
  if (result.ExitCode != 0) return {};
  std::istringstream in(result.Out);
  std::vector<double> means;
  for (double v; in >> v;) means.push_back(v);
  return means;
}

bool SirilWriteSer(const std::string& folder, const std::string& name) {
  // Works in the caller's own folder, which also receives the "home" folder made for Siril.
  return RunSiril(folder, "convert " + name + " -ser -out=" + folder + "\n");
}

std::vector<std::string> SirilFrameDates(const std::string& serPath, int frameCount) {
  TempDir work;
  fs::copy_file(serPath, work.Path() / "film.ser");
  if (!RunSiril(work.Path(), "seqsplit_cfa film -prefix=cell_\n")) return {};
  std::vector<std::string> dates;
  for (int k = 0; k < frameCount; ++k) {
    char name[64];
    // Numbers start at 0 and take five digits: k = 3 gives cell_0_film00003.fit.
    std::snprintf(name, sizeof name, "cell_0_film%05d.fit", k);
    const auto frame = ReadFits(work.Path() / name);
    // One unreadable frame empties the whole result, so a list that is not empty has frameCount
    // dates.
    if (!frame) return {};
    dates.push_back(frame->DateObs);
  }
  return dates;
}

}  // namespace vantelor::testing
