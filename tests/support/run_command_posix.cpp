/*
 * Hands the line to the system shell with its three standard streams redirected to files in a
 * temporary folder, then reads the two outputs back.
 */
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/config_home.h"
#include "tests/support/temp_dir.h"

namespace vantelor::testing {
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote cannot stand inside single quotes, so it's becomes 'it'\''s'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

CommandResult RunCommand(const std::string& commandLine, const std::string& input) {
  TempDir io;
  {
    std::ofstream(io / "in", std::ios::binary) << input;
  }
  // The parentheses make the redirections cover the whole line, commands joined with && included.
  const std::string shell = "(" + commandLine + ") <" + ShellQuote(io / "in") + " >" + ShellQuote(io / "out") +
                            " 2>" + ShellQuote(io / "err");
  const int status = std::system(shell.c_str());
  CommandResult result;
  // A shell ended by a signal has no exit code and gives -1.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = ScopedConfigHome::ReadFile(io / "out");
  result.Err = ScopedConfigHome::ReadFile(io / "err");
  return result;
}

}  // namespace vantelor::testing
