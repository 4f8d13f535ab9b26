/*
 * Keeps the window's state in plain maps and vectors, so the model can be tested without widgets.
 * Calls handed to Post, from whatever thread, wait in a mutex-guarded queue until the test calls
 * DrainUntil, which runs them in order on its own thread. Several calls also add a word to
 * Actions, which the rules table compares.
 */
#include "tests/ui/model/recording_window_view.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/utf8_path.h"

namespace vantelor::testing {

// Gives every control an entry, because ModelDriver reads these maps with at(), which throws on a
// missing key.
RecordingWindowView::RecordingWindowView() {
  for (const Control c : AllControls()) {
    Enabled[c] = true;
    ReadOnly[c] = false;
    WindowColour[c] = true;
  }
}

std::string RecordingWindowView::Text(Control control) const {
  const auto found = Texts.find(control);
  return found == Texts.end() ? std::string() : found->second;
}

bool RecordingWindowView::Checked(Control control) const {
  const auto found = Checks.find(control);
  return found != Checks.end() && found->second;
}

// Holds the index within -1..2: 5 becomes 2.
void RecordingWindowView::SetColourIndex(int index) { Colour = std::clamp(index, -1, 2); }

void RecordingWindowView::SetPickers(const CivilTime& date, const CivilTime& time) {
  Date = EncodeDateTime({date.Year, date.Month, date.Day, 0, 0, 0, 0});
  Time = EncodeDateTime({1899, 12, 30, time.Hour, time.Minute, time.Second, time.Millisecond});
}

bool RecordingWindowView::SelectFolder(const std::string& path) {
  std::error_code failed;
  // With the error_code overload a bad path gives false instead of an exception, and Folder keeps
  // its earlier value.
  if (!std::filesystem::is_directory(PathFromUtf8(path), failed)) return false;
  Folder = path;
  return true;
}

void RecordingWindowView::SetStatus(const std::string& text) {
  OnWindowThread();
  Status = text;
  Statuses.push_back(text);
  if (text.starts_with("Il y a ")) Actions.push_back("scan");
}

void RecordingWindowView::AppendStatus(const std::string& text) {
  OnWindowThread();
  Status += text;
  // The last entry is replaced, so "a" followed by an appended "b" leaves the one line "ab".
  if (!Statuses.empty()) Statuses.back() = Status;
}

void RecordingWindowView::ShowMessage(const std::string& text) {
  OnWindowThread();
  Messages.push_back(text);
  if (text.starts_with("Fichier d'aide introuvable")) Actions.push_back("help");
}

OverwriteAnswer RecordingWindowView::AskOverwrite(const std::string& path) {
  OnWindowThread();
  Questions.push_back(path);
  // A question with no scripted answer gets No.
  if (Answers.empty()) return OverwriteAnswer::No;
  const OverwriteAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

std::optional<std::string> RecordingWindowView::AskFolderName() {
  Actions.push_back("folder name");
  return FolderName;
}

bool RecordingWindowView::OpenHelpDocument(const std::string& path) {
  Helps.push_back(path);
  Actions.push_back("help");
  return HelpOpens;
}

void RecordingWindowView::Post(std::function<void()> call) {
  const std::lock_guard lock(mutex_);
  posted_.push_back(std::move(call));
}

void RecordingWindowView::RunStateChanged(bool running) {
  OnWindowThread();
  RunStates.push_back(running);
  if (running) Actions.push_back("run");
}

void RecordingWindowView::CloseWindow() {
  ++Closes;
  Actions.push_back("close");
  // CloseRequested comes first so that it is called even when Closed is already true.
  if (Model != nullptr) Closed = Model->CloseRequested() || Closed;
}

void RecordingWindowView::DrainUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    // Moved out under the lock but run after its release, since the call may itself Post.
    std::function<void()> call;
    {
      const std::lock_guard lock(mutex_);
      if (!posted_.empty()) {
        call = std::move(posted_.front());
        posted_.pop_front();
      }
    }
    if (call) {
      call();
      continue;
    }
    // Asked only once the queue was found empty.
    if (done()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vantelor::testing
