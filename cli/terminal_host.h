#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/progress_bar.h"
#include "engine/run_host.h"

namespace vantelor {

// The run host of the command line: each status text goes to standard output as one line once it is
// complete, the progress bar to standard error, and the overwrite question to a policy.
class TerminalHost : public RunHost {
 public:
  using Asker = std::function<OverwriteAnswer(const std::string& path)>;

  TerminalHost(std::FILE* out, ProgressBar& bar, Asker asker, bool quiet)
      : out_(out), bar_(bar), asker_(std::move(asker)), quiet_(quiet) {}
  ~TerminalHost() override;

  void SetStatus(const std::string& text) override;
  void AppendStatus(const std::string& text) override { pending_ += text; }
  void SetProgressMax(int maximum) override { bar_.Start(maximum); }
  void SetProgressPosition(int position) override { bar_.Update(position); }
  void ClearPreview() override {}
  void ShowPreview(const Bitmap&, int, int) override {}
  bool ShowsPreview() const override { return false; }
  void ShowMessage(const std::string& text) override { messages_ += text; }
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  void RepaintNow() override {}
  // On standard error once the frame's status line is printed, even when quiet.
  void Warn(const std::string& text) override;

  // Prints the status text still pending and takes the bar off the screen.
  void Flush();
  const std::string& Messages() const { return messages_; }

 private:
  std::FILE* out_;
  ProgressBar& bar_;
  Asker asker_;
  bool quiet_;
  bool hasPending_ = false;
  std::string pending_;
  std::string messages_;
  std::vector<std::string> warnings_;
};

// The Yes/No/All question on a terminal: reads one answer line from `in`; an empty line is Yes, the end
// of input is No.
OverwriteAnswer AskOnTerminal(const std::string& path, std::FILE* in, std::FILE* out);

}  // namespace vantelor
