#pragma once
// A view of the window with no widgets: it holds each control's state, records what the model showed
// and asked, answers the boxes from a script, and runs posted calls when the test drains them, as a
// window's event loop would.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/model/window_model.h"
#include "ui/model/window_view.h"

namespace vantelor::testing {

class RecordingWindowView : public WindowView {
 public:
  RecordingWindowView();

  std::string Text(Control control) const override;
  void SetText(Control control, const std::string& text) override { Texts[control] = text; }
  bool Checked(Control control) const override;
  void SetChecked(Control control, bool checked) override { Checks[control] = checked; }
  void SetEnabled(Control control, bool enabled) override { Enabled[control] = enabled; }
  void SetReadOnly(Control control, bool readOnly) override { ReadOnly[control] = readOnly; }
  void SetBoxColour(Control control, bool windowColour) override { WindowColour[control] = windowColour; }
  int ColourIndex() const override { return Colour; }
  void SetColourIndex(int index) override;
  DateTime PickedDate() const override { return Date; }
  DateTime PickedTime() const override { return Time; }
  void SetPickers(const CivilTime& date, const CivilTime& time) override;
  std::vector<std::string> MoreFilms() const override { return PickedMore; }
  std::string SelectedFolder() const override { return Folder; }
  bool SelectFolder(const std::string& path) override;

  void SetStatus(const std::string& text) override;
  void AppendStatus(const std::string& text) override;
  void SetProgressMax(int maximum) override { ProgressMax = maximum; }
  void SetProgressPosition(int position) override { Progress.push_back(position); }
  void ClearPreview() override { ++PreviewClears; }
  void ShowPreview(const PreviewPicture& picture) override { Previews.push_back(picture); }
  void RepaintNow() override { ++Repaints; }

  void ShowMessage(const std::string& text) override;
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  std::optional<std::string> AskFolderName() override;
  void ShowWarning(const std::string& text) override { Warnings.push_back(text); }
  void ShowError(const std::string& message) override { Errors.push_back(message); }
  bool OpenHelpDocument(const std::string& path) override;
  void ShowHelpInViewer(const std::string& path) override { Viewed.push_back(path); }

  void Post(std::function<void()> call) override;
  void RunStateChanged(bool running) override;
  void CloseWindow() override;
  std::string ProgramFolder() const override { return "/nonexistent/bin"; }

  // Runs the posted calls, as the window's event loop does, until `done` holds (at most a minute).
  void DrainUntil(const std::function<bool()>& done);
  // The model the view belongs to, for the close request.
  WindowModel* Model = nullptr;

  std::map<Control, std::string> Texts;
  std::map<Control, bool> Checks, Enabled, ReadOnly, WindowColour;
  int Colour = -1;
  DateTime Date = 0, Time = 0;
  std::vector<std::string> PickedMore;  // the films picked after the film box's
  std::string Folder;
  std::string Status;
  std::vector<std::string> Statuses;  // each status text once complete
  int ProgressMax = -1;
  std::vector<int> Progress;
  int PreviewClears = 0;
  std::vector<PreviewPicture> Previews;
  int Repaints = 0;
  std::vector<std::string> Messages, Warnings, Errors, Questions, Helps, Viewed;
  std::deque<OverwriteAnswer> Answers;
  std::optional<std::string> FolderName;
  bool HelpOpens = true;
  int Closes = 0;
  bool Closed = false;
  std::vector<bool> RunStates;
  std::vector<std::string> Actions;  // for the rules table
  // The thread each call of the view came on, to check that the run's reports come on this one.
  std::thread::id WindowThread = std::this_thread::get_id();
  bool CallOffTheWindowThread = false;

 private:
  void OnWindowThread() {
    if (std::this_thread::get_id() != WindowThread) CallOffTheWindowThread = true;
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace vantelor::testing
