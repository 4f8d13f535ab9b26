/*
 * Builds ffmpeg command lines, runs them through RunCommand and turns their standard output into
 * bytes. The AVI writer and the direct pattern share one generated source, so a decoded file can
 * be compared with frames that never went through one. A failed run yields false or no bytes.
 */
#include "tests/support/ffmpeg_avi.h"

#include <exception>

#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"

namespace vantelor::testing {
namespace {

// 64 and 48 give "testsrc=size=64x48:rate=5"; the rate is fixed, so the frame count alone decides
// the length.
std::string Pattern(int width, int height) {
  return "-f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=5";
}

std::vector<std::uint8_t> BytesOf(const CommandResult& result) {
  if (result.ExitCode != 0) return {};
  return std::vector<std::uint8_t>(result.Out.begin(), result.Out.end());
}

}  // namespace

std::string FfmpegMissing() {
  // Checked first, so that no command is tried on Windows.
  if (kOnWindows) return "ffmpeg runs on the build machine only (under Wine it is not there)";
  try {
    if (RunCommand("ffmpeg -version").ExitCode != 0) return "ffmpeg is not installed";
  } catch (const std::exception& e) {
    return std::string("ffmpeg cannot be run: ") + e.what();
  }
  return "";
}

bool FfmpegWriteAvi(const std::string& path, const std::string& pixelFormat, int width, int height, int frames,
                    const std::string& extra) {
  // `extra` stands after the codec and before the path, so ffmpeg reads it as options of the
  // output file.
  return RunCommand("ffmpeg -v error -y " + Pattern(width, height) + " -frames:v " + std::to_string(frames) +
                    " -c:v rawvideo -pix_fmt " + pixelFormat + " " + extra + " " + ShellQuote(path))
             .ExitCode == 0;
}

std::vector<std::uint8_t> FfmpegSamples(const std::string& path, const std::string& pixelFormat,
                                        const std::string& options) {
  return BytesOf(RunCommand("ffmpeg -v error -i " + ShellQuote(path) + " " + options + " -f rawvideo -pix_fmt " +
                            pixelFormat + " -"));
}

std::vector<std::uint8_t> FfmpegPattern(const std::string& pixelFormat, int width, int height, int frames) {
  return BytesOf(RunCommand("ffmpeg -v error " + Pattern(width, height) + " -frames:v " + std::to_string(frames) +
                            " -f rawvideo -pix_fmt " + pixelFormat + " -"));
}

}  // namespace vantelor::testing
