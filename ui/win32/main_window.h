#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/model/window_model.h"
#include "ui/model/window_view.h"
#include "ui/win32/dialog_boxes.h"
#include "ui/win32/folder_tree.h"

namespace vantelor {

struct StartOptions {
  // Replaces the film folder after the stored settings are loaded (the first start on the sample film).
  std::string FilmFolder;
  SettingsStore Store;
};

// The main window, a Win32 view of the window model: one child window per control, at the places and
// with the captions of the form; each click goes to the model, which sets the controls through the
// view.
class MainWindow : public WindowView {
 public:
  explicit MainWindow(StartOptions options = {});
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  // The child window of a control (the film folder box's edit for DirectoryEdit1).
  HWND ControlWindow(Control control) const {
    const auto found = controls_.find(control);
    return found == controls_.end() ? nullptr : found->second;
  }
  HWND ColourItem(int index) const { return colourItems_[index]; }
  HWND BrowseButton() const { return browse_; }
  WindowModel& Model() { return model_; }
  bool Running() const { return model_.Running(); }
  // The window colour (true) or the button-face colour behind a box's text.
  bool WindowColoured(Control control) const;

  // What the window's thread does with a message before it is dispatched; true when it is dropped.
  bool PreTranslate(MSG& message);
  // Dispatches the thread's messages until `done` holds or the window is gone (tests, the screenshot).
  static void PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

  // --- The view's controls ---
  std::string Text(Control control) const override;
  void SetText(Control control, const std::string& text) override;
  bool Checked(Control control) const override;
  void SetChecked(Control control, bool checked) override;
  void SetEnabled(Control control, bool enabled) override;
  void SetReadOnly(Control control, bool readOnly) override;
  void SetBoxColour(Control control, bool windowColour) override;
  int ColourIndex() const override;
  void SetColourIndex(int index) override;
  DateTime PickedDate() const override;
  DateTime PickedTime() const override;
  void SetPickers(const CivilTime& date, const CivilTime& time) override;
  std::string SelectedFolder() const override;
  bool SelectFolder(const std::string& path) override;

  // --- What the run shows ---
  void SetStatus(const std::string& text) override;
  void AppendStatus(const std::string& text) override;
  void SetProgressMax(int maximum) override;
  void SetProgressPosition(int position) override;
  void ClearPreview() override;
  void ShowPreview(const PreviewPicture& picture) override;
  void RepaintNow() override;
  const PreviewPicture& Preview() const { return preview_; }

  // --- Boxes ---
  void ShowMessage(const std::string& text) override;
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  std::optional<std::string> AskFolderName() override;
  void ShowWarning(const std::string& text) override;
  void ShowError(const std::string& message) override;
  bool OpenHelpDocument(const std::string& path) override;
  void ShowHelpInViewer(const std::string& path) override;

  // --- The window ---
  void Post(std::function<void()> call) override;
  void RunStateChanged(bool running) override;
  void CloseWindow() override;
  std::string ProgramFolder() const override;
  // The film box's picker takes one film here: no films wait behind it.
  std::vector<std::string> MoreFilms() const override { return {}; }

  // Called with each box once it is on the screen (tests answer the boxes there).
  BoxShown OnBox;
  // When set, the boxes write to standard error instead of waiting for an answer, and the overwrite
  // question answers All (an unattended run, such as the screenshot's).
  bool Unattended = false;
  // Called once a run has ended and everything it reported is shown.
  std::function<void()> OnRunEnded;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  HWND Child(const wchar_t* kind, const wchar_t* text, DWORD style, int left, int top, int width, int height,
             int id = 0, HFONT font = nullptr);
  void Clicked(int id, HWND from);
  // A folder, or with a filter a film file of that kind.
  void Browse(const wchar_t* fileFilter);
  void PlaceGrowingControls();
  int Scaled(int pixels) const;
  void PaintPreview(HWND window);
  std::wstring Title() const;

  HWND window_ = nullptr;
  std::map<Control, HWND> controls_;
  std::map<HWND, bool> boxColours_;
  HWND colourItems_[3] = {};
  HWND browse_ = nullptr;
  std::vector<std::pair<HWND, RECT>> band_;
  FolderTree tree_;
  HFONT font_ = nullptr;
  HFONT labelFont_ = nullptr;
  HFONT titleFont_ = nullptr;
  HBRUSH windowBrush_ = nullptr;
  HBRUSH faceBrush_ = nullptr;
  int dpi_ = 96;
  PreviewPicture preview_;
  SIZE previewBase_{320, 240};
  bool running_ = false;
  std::string filmFolder_;
  WindowModel model_;
};

}  // namespace vantelor
