// Shell command lines on Windows: the tests write them for a POSIX shell, as plain words and
// '...'-quoted texts; they are split here the way that shell splits them and started without a shell.
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor::testing {
namespace {

std::vector<std::string> SplitShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) throw std::invalid_argument("unclosed quote in: " + line);
      word += line.substr(i + 1, end - i - 1);
      i = end;
      inWord = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      inWord = true;
    } else if (std::string_view("|&;<>()$`\"*?").find(c) != std::string_view::npos) {
      throw std::invalid_argument("shell syntax has no Windows form here: " + line);
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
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
    std::ofstream(io.Path() / "in", std::ios::binary) << input;
  }
  ChildOptions options;
  options.StdinPath = io / "in";
  const ChildResult child = RunChild(SplitShellWords(commandLine), options);
  CommandResult result;
  result.ExitCode = child.ExitCode;
  result.Out = child.Out;
  result.Err = child.Err;
  return result;
}

}  // namespace vantelor::testing
