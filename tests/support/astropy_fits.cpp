/*
 * Checks FITS files with outside tools: commands go through RunCommand, and their exit code and
 * printed text become the result. The reader script answers in KEY=value lines, which are sorted
 * into the fields of FitsRead.
 */
#include "tests/support/astropy_fits.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "tests/support/run_command.h"

namespace vantelor::testing {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kFitsVerify = "/usr/bin/fitsverify";

}  // namespace

bool HasAstropy() {
  // access comes first, so no process is started when the interpreter is missing.
  return access(kPython, X_OK) == 0 && RunCommand(std::string(kPython) + " -c 'import astropy.io.fits'").ExitCode == 0;
}

FitsRead ReadFitsWithAstropy(const std::string& path, const std::vector<std::string>& keywords) {
  const std::string script = VANTELOR_SOURCE_DIR "/tests/formats/read_fits.py";
  std::string command = std::string(kPython) + " " + ShellQuote(script) + " " + ShellQuote(path);
  for (const std::string& k : keywords) command += " " + k;
  const CommandResult result = RunCommand(command);
  FitsRead read;
  if (result.ExitCode != 0) return read;
  std::istringstream lines(result.Out);
  for (std::string line; std::getline(lines, line);) {
    // Only the first '=' splits, so OBJECT=a=b gives the value a=b; a line without one is skipped.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "DATA") {
      std::istringstream values(value);
      // Reading stops at the first token that is not an integer.
      for (long v; values >> v;) read.Data.push_back(v);
    } else if (key == "BITPIX") {
      read.Bitpix = value;
    } else {
      read.Cards[key] = value;
    }
  }
  return read;
}

std::string FitsVerifyProblems(const std::string& path) {
  if (access(kFitsVerify, X_OK) != 0) return "";
  const CommandResult result = RunCommand(std::string(kFitsVerify) + " -q " + ShellQuote(path) + " 2>&1");
  // The verdict rests on the text "OK:", not on the exit code.
  return result.Out.find("OK:") != std::string::npos ? "" : result.Out + result.Err;
}

}  // namespace vantelor::testing
