#include "cli/terminal_host.h"

namespace vantelor {

TerminalHost::~TerminalHost() { Flush(); }

void TerminalHost::SetStatus(const std::string& text) {
  Flush();
  pending_ = text;
  hasPending_ = true;
}

void TerminalHost::Flush() {
  if (hasPending_ && !quiet_) {
    std::fputs(pending_.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  hasPending_ = false;
  pending_.clear();
}

OverwriteAnswer TerminalHost::AskOverwrite(const std::string& path) {
  Flush();
  return asker_(path);
}

}  // namespace vantelor
