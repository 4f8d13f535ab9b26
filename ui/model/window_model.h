#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "formats/frame_writers.h"
#include "frames/frame_state.h"
#include "platform/date_time.h"
#include "settings/settings_store.h"
#include "ui/model/window_control.h"
#include "ui/model/window_run.h"
#include "ui/model/window_view.h"

namespace vantelor {

// How the window reaches the settings store; tests put their own functions in.
struct SettingsStore {
  std::function<std::string(SettingsControls&)> Load = LoadSettings;
  std::function<void(const SettingsControls&)> Save = SaveSettings;
};

// What the window decides, apart from any toolkit: the start-up, which controls each choice enables,
// what each click does, what is stored and loaded, what a run is given, the texts the window shows.
// It works through a WindowView; the view only holds the widgets and passes their clicks on.
class WindowModel {
 public:
  WindowModel(WindowView& view, SettingsStore store = {});
  ~WindowModel();

  // The start-up, in order: the design-time values, the stored settings (`filmFolder`, when not
  // empty, then replaces the stored film folder), the enabling rules, the film's scan and first frame,
  // the output folder, the UT offset and the pickers. Errors are kept for ShowStartErrors.
  void Start(const std::string& filmFolder = "");
  // Shows the start-up's errors, once the window is on the screen.
  void ShowStartErrors();

  // What a click on `control` does, after the widget's own change of state. While a run holds the
  // window, the view passes on only the clicks on "Conversion" (which then reads "Arrêter" and stops
  // the run after the frame in hand) and "Sortie".
  void Clicked(Control control);
  // Esc: during a run, what "Arrêter" does.
  void EscapePressed();

  // The window is asked to close: while a run holds it, the run is asked to stop and the window
  // closes when it has (false); otherwise the settings are saved (an error is shown, the window
  // closes all the same) and true.
  bool CloseRequested();

  // Every setting a run reads, as the controls hold them now.
  ConversionOptions Options() const;
  // What the settings store reads and sets.
  SettingsControls& Settings();
  // The film folder box's text, set as bytes: a name that is not UTF-8 reaches the run whole, though
  // the box can only show it with stand-ins.
  void SetFilmFolder(const std::string& path);
  std::string FilmFolder() const;

  bool Running() const { return run_.Running(); }
  // Asks a run to stop after the frame in hand.
  void StopRun() { run_.Stop(); }
  const FrameState& Frame() const { return frame_; }

  // Set at start-up.
  std::string StartDir;
  std::string HelpFile;
  DateTime UtOffset = 0;

  // Frames loaded and written at once by the window's runs; with 1 the preview follows every frame.
  int RunJobs = 1;

 private:
  class StoreControls;

  void Guarded(const std::function<void()>& command);
  void Convert();
  void Refresh();
  void NewFolder();
  void Help();
  void UpdateFitsControls();
  void NameTemplateRule();
  void KeepNameRule();
  void WidthRule();
  void PickersRule();
  void PreciseTimeRule();
  void SetBox(Control control, bool enabled);

  WindowView& view_;
  SettingsStore store_;
  std::unique_ptr<StoreControls> settings_;
  FrameState frame_;
  FileWriters writers_;
  std::vector<std::string> startErrors_;
  bool closePending_ = false;
  // The film folder as given when the box cannot show it as it is, and the text the box shows for it.
  std::string filmFolderBytes_;
  std::string filmFolderShown_;
  // Last: its thread ends before the frame and the writers go.
  WindowRun run_;
};

}  // namespace vantelor
