#pragma once

#include <string>

namespace vantelor::testing {

struct CommandResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs a shell command line with `input` on its standard input; captures both outputs.
CommandResult RunCommand(const std::string& commandLine, const std::string& input = "");

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace vantelor::testing
