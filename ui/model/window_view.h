#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/run_host.h"
#include "platform/date_time.h"
#include "ui/model/preview_picture.h"
#include "ui/model/window_control.h"

namespace vantelor {

// What a view of the window provides to the window model: widgets that hold and show values, the
// boxes that ask and tell, and a way back to the window's thread. The view decides nothing: it passes
// every click to WindowModel::Clicked after the widget's own change of state (a check box toggles, a
// radio button checks), and the model does the rest through these calls.
class WindowView {
 public:
  virtual ~WindowView() = default;

  // --- Controls ---
  // The text of an edit box, the film folder box or the status box (UTF-8).
  virtual std::string Text(Control control) const = 0;
  // Sets a box's text showing its beginning; a typing limit of the box lets it stand whole. For a
  // button, its caption.
  virtual void SetText(Control control, const std::string& text) = 0;
  // Check boxes and the two depth buttons: the state alone, with no click.
  virtual bool Checked(Control control) const = 0;
  virtual void SetChecked(Control control, bool checked) = 0;
  virtual void SetEnabled(Control control, bool enabled) = 0;
  virtual void SetReadOnly(Control control, bool readOnly) = 0;
  // The window colour (true) or the button-face colour (false) behind a box's text.
  virtual void SetBoxColour(Control control, bool windowColour) = 0;
  // The colour mode's item: -1 for none; a view keeps a set value within its three items.
  virtual int ColourIndex() const = 0;
  virtual void SetColourIndex(int index) = 0;
  // The date picker's day and the time picker's time of day, each as a date-time value.
  virtual DateTime PickedDate() const = 0;
  virtual DateTime PickedTime() const = 0;
  virtual void SetPickers(const CivilTime& date, const CivilTime& time) = 0;
  // The films picked after the one in the film box (the SER and AVI pickers take several files), in
  // their order; none once the box holds another text.
  virtual std::vector<std::string> MoreFilms() const = 0;

  // --- The output folder tree ---
  // The chosen folder ("" when none is); a chosen folder deleted since stays the chosen one.
  virtual std::string SelectedFolder() const = 0;
  // Selects an existing folder and brings it into view; false when there is none at `path`.
  virtual bool SelectFolder(const std::string& path) = 0;

  // --- What a run shows ---
  virtual void SetStatus(const std::string& text) = 0;
  virtual void AppendStatus(const std::string& text) = 0;
  // A maximum of 0 must leave the bar empty and still, not busy.
  virtual void SetProgressMax(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void ClearPreview() = 0;
  // Takes the picture's size (top-left corner fixed) and paints it.
  virtual void ShowPreview(const PreviewPicture& picture) = 0;
  // Shows the status box and the preview as they are now.
  virtual void RepaintNow() = 0;

  // --- Boxes; each waits for its answer ---
  virtual void ShowMessage(const std::string& text) = 0;                 // no icon, "OK", the title
  virtual OverwriteAnswer AskOverwrite(const std::string& path) = 0;    // "Warning", Yes No All
  virtual std::optional<std::string> AskFolderName() = 0;               // "Nouveau répertoire"
  virtual void ShowWarning(const std::string& text) = 0;                 // "Warning", "OK"
  virtual void ShowError(const std::string& message) = 0;                // error icon, "OK", the title
  // The help document: the desktop's own program for it (false when there is none), or the view's.
  virtual bool OpenHelpDocument(const std::string& path) = 0;
  virtual void ShowHelpInViewer(const std::string& path) = 0;

  // --- The window ---
  // Runs `call` on the window's thread, after what it is doing now, in the order of posting.
  virtual void Post(std::function<void()> call) = 0;
  // From the start of a run to its end the view takes no input (dropped, not kept for later) but a
  // close request, the clicks on "Conversion" and "Sortie", and Esc (WindowModel::EscapePressed).
  virtual void RunStateChanged(bool running) = 0;
  // Closes the window as its title-bar button does (the view then calls WindowModel::CloseRequested).
  virtual void CloseWindow() = 0;
  // The folder of the running program, where the guide may lie.
  virtual std::string ProgramFolder() const = 0;
};

}  // namespace vantelor
