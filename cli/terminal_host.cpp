/*
 * Holds each status text back until the next one arrives, so that text appended meanwhile ends up
 * on the same line. A new status, an overwrite question and the destructor all go through Flush,
 * which takes the bar away, prints the status and then the warnings gathered for it.
 */
#include "cli/terminal_host.h"

#include <cctype>

#include "cli/terminal_text.h"

namespace vantelor {

// The last status has no successor to push it out, so it is printed here; the bar and the output
// stream must therefore outlive the host.
TerminalHost::~TerminalHost() { Flush(); }

void TerminalHost::SetStatus(const std::string& text) {
  Flush();
  pending_ = text;
  hasPending_ = true;
}

void TerminalHost::Flush() {
  // The bar goes first: both streams may show on the same terminal, and the status would otherwise
  // continue the bar's line.
  bar_.Erase();
  if (hasPending_ && !quiet_) {
    std::fputs(EscapeControls(pending_).c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  for (const std::string& warning : warnings_) {
    std::fprintf(stderr, "vantelor-convert: attention : %s\n", EscapeControls(warning).c_str());
  }
  warnings_.clear();
  hasPending_ = false;
  pending_.clear();
}

void TerminalHost::Warn(const std::string& text) { warnings_.push_back(text); }

OverwriteAnswer TerminalHost::AskOverwrite(const std::string& path) {
  Flush();
  return asker_(path);
}

OverwriteAnswer AskOnTerminal(const std::string& path, std::FILE* in, std::FILE* out) {
  for (;;) {
    std::fprintf(out, "Remplacer le fichier %s ? [Y]es / [n]o / [a]ll ", EscapeControls(path).c_str());
    std::fflush(out);
    char line[64];
    if (std::fgets(line, sizeof line, in) == nullptr) {
      std::fputc('\n', out);
      return OverwriteAnswer::No;
    }
    std::string answer;
    for (const char* p = line; *p != '\0' && *p != '\n'; ++p) {
      // Blanks are dropped and case is folded, so " OUI " reads as "oui". The casts matter because
      // the character functions are undefined for negative char values, which accented bytes can
      // be.
      if (!std::isspace(static_cast<unsigned char>(*p))) answer += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    if (answer.empty() || answer == "y" || answer == "yes" || answer == "o" || answer == "oui") return OverwriteAnswer::Yes;
    if (answer == "n" || answer == "no" || answer == "non") return OverwriteAnswer::No;
    if (answer == "a" || answer == "all" || answer == "t" || answer == "tous") return OverwriteAnswer::All;
  }
}

}  // namespace vantelor
