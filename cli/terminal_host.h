#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "engine/run_host.h"

namespace vantelor {

// The run host of the command line: each status text goes to standard output as one line once it is
// complete; the overwrite question is answered by a policy.
class TerminalHost : public RunHost {
 public:
  using Asker = std::function<OverwriteAnswer(const std::string& path)>;

  TerminalHost(std::FILE* out, Asker asker, bool quiet) : out_(out), asker_(std::move(asker)), quiet_(quiet) {}
  ~TerminalHost() override;

  void SetStatus(const std::string& text) override;
  void AppendStatus(const std::string& text) override { pending_ += text; }
  void SetProgressMax(int maximum) override { progressMax_ = maximum; }
  void SetProgressPosition(int position) override { progress_ = position; }
  void ClearPreview() override {}
  void ShowPreview(const Bitmap&, int, int) override {}
  void ShowMessage(const std::string& text) override { messages_ += text; }
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  void RepaintNow() override {}

  // Prints the status text still pending.
  void Flush();
  const std::string& Messages() const { return messages_; }

 private:
  std::FILE* out_;
  Asker asker_;
  bool quiet_;
  bool hasPending_ = false;
  std::string pending_;
  std::string messages_;
  int progressMax_ = 0;
  int progress_ = 0;
};

}  // namespace vantelor
