#include "ui/model/window_model.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/film_scan.h"
#include "engine/path_text.h"
#include "frames/frame_loader.h"
#include "engine/film_kinds.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/utf8_path.h"
#include "settings/settings_options.h"
#include "ui/model/help_file.h"
#include "ui/model/view_host.h"

namespace vantelor {

// The window as the settings store sees it: each stored value reaches its control by the object name
// the settings table gives, and a click rule is whatever a click on that control does.
class WindowModel::StoreControls : public SettingsControls {
 public:
  StoreControls(WindowModel& model, WindowView& view) : model_(model), view_(view) {}

  std::string Text(SettingText which) const override {
    if (which == SettingText::FilmDir) return model_.FilmFolder();
    return view_.Text(ControlOf(SettingRowOf(which)));
  }
  void SetText(SettingText which, const std::string& text) override {
    if (which == SettingText::FilmDir) {
      model_.SetFilmFolder(text);
      return;
    }
    view_.SetText(ControlOf(SettingRowOf(which)), text);
  }
  bool Checked(SettingBox which) const override { return view_.Checked(ControlOf(SettingRowOf(which))); }
  void SetChecked(SettingBox which, bool checked) override {
    view_.SetChecked(ControlOf(SettingRowOf(which)), checked);
  }
  void RunClickRule(SettingBox which) override { model_.Clicked(ControlOf(SettingRowOf(which))); }
  int ColourIndex() const override { return view_.ColourIndex(); }
  void SetColourIndex(int index) override { view_.SetColourIndex(index); }
  std::string OutputFolder() const override { return view_.SelectedFolder(); }

 private:
  static Control ControlOf(const SettingRow& row) { return ControlNamed(row.Control).value(); }

  WindowModel& model_;
  WindowView& view_;
};

namespace {

std::string CurrentFolder() {
  std::error_code failed;
  const std::filesystem::path current = std::filesystem::current_path(failed);
  return failed ? std::string(".") : Utf8FromPath(current);
}

// The time box shows whole seconds, so a run takes whole seconds: nothing hidden rides along.
CivilTime WholeSeconds(CivilTime time) {
  time.Millisecond = 0;
  return time;
}

}  // namespace

WindowModel::WindowModel(WindowView& view, SettingsStore store)
    : view_(view), store_(std::move(store)), settings_(std::make_unique<StoreControls>(*this, view)), run_(view) {}

WindowModel::~WindowModel() = default;

SettingsControls& WindowModel::Settings() { return *settings_; }

void WindowModel::Start(const std::string& filmFolder) {
  StartDir = CurrentFolder();
  HelpFile = AddBackslash(StartDir) + "vantelor.hlp";
  // The design-time values are the conversion's defaults.
  ControlsFromOptions(ConversionOptions{}, *settings_);

  // A failure in one step is shown once the window is up; the others run all the same, since every
  // command relies on them.
  std::string storedOutputFolder;
  try {
    storedOutputFolder = store_.Load(*settings_);
  } catch (const UnreadSettings& unread) {
    // The values that could be read are in; the folder too.
    storedOutputFolder = unread.OutputFolder;
    startErrors_.push_back(unread.what());
  } catch (const Error& error) {
    startErrors_.push_back(error.what());
  }
  if (!filmFolder.empty()) SetFilmFolder(filmFolder);
  UpdateFitsControls();
  NameTemplateRule();
  // The boxes that the time choices open start as those choices stand (locked at a first start).
  PickersRule();
  PreciseTimeRule();
  const bool widthEnabled = view_.Checked(Control::CheckBox4) && !view_.Checked(Control::CheckBox3);
  SetBox(Control::Edit11, widthEnabled);

  frame_ = FrameState{};
  view_.ClearPreview();
  try {
    Refresh();
  } catch (const Error& error) {
    startErrors_.push_back(error.what());
  }

  if (storedOutputFolder.empty() || !view_.SelectFolder(storedOutputFolder)) view_.SelectFolder(StartDir);

  const DateTime local = EncodeDateTime(LocalNow());
  UtOffset = EncodeDateTime(UtcNow()) - local;
  const CivilTime dateNow = DecodeDateTime(EncodeDateTime(LocalNow()) + UtOffset);
  const CivilTime timeNow = DecodeDateTime(EncodeDateTime(LocalNow()) + UtOffset);
  view_.SetPickers(dateNow, WholeSeconds(timeNow));
}

void WindowModel::ShowStartErrors() {
  const std::vector<std::string> errors = std::move(startErrors_);
  startErrors_.clear();
  for (const std::string& message : errors) view_.ShowError(message);
}

bool WindowModel::CloseRequested() {
  if (Running()) {
    // The run stops after the frame in hand, then the window closes.
    closePending_ = true;
    run_.Stop();
    return false;
  }
  try {
    store_.Save(*settings_);
  } catch (const Error& error) {
    // The window closes all the same; what could not be stored is lost.
    view_.ShowError(error.what());
  }
  frame_.CurrentFrame.Clear();
  return true;
}

ConversionOptions WindowModel::Options() const {
  ConversionOptions options;
  OptionsFromControls(*settings_, options);
  options.ManualDate = view_.PickedDate();
  options.ManualTime = EncodeDateTime(WholeSeconds(DecodeDateTime(view_.PickedTime())));
  options.MoreFilms = view_.MoreFilms();
  return options;
}

void WindowModel::SetFilmFolder(const std::string& path) {
  const std::string shown = EncodeUtf8(DecodeUtf8(path));
  view_.SetText(Control::DirectoryEdit1, shown);
  filmFolderBytes_ = shown == path ? std::string() : path;
  filmFolderShown_ = shown;
}

std::string WindowModel::FilmFolder() const {
  const std::string text = view_.Text(Control::DirectoryEdit1);
  // Until the box is edited, the folder is the one given, byte for byte.
  if (!filmFolderBytes_.empty() && text == filmFolderShown_) return filmFolderBytes_;
  return text;
}

void WindowModel::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    // Ours carry the user's message; any other (memory exhausted) still gets its box, never a crash.
    view_.ShowError(error.what());
  }
}

// --- Clicks ---------------------------------------------------------------------------------------

void WindowModel::Clicked(Control control) {
  switch (control) {
    case Control::Button1: Convert(); break;
    case Control::Button3: Guarded([this] { Refresh(); }); break;
    case Control::Button2: view_.CloseWindow(); break;
    case Control::SpeedButton1: NewFolder(); break;
    case Control::SpeedButton2: Help(); break;
    case Control::CheckBox1:
    case Control::CheckBox2:
    case Control::CheckBox7:
    case Control::CheckBox9:
    case Control::CheckBox10:
      UpdateFitsControls();
      NameTemplateRule();
      break;
    case Control::CheckBox3: KeepNameRule(); break;
    case Control::CheckBox4: WidthRule(); break;
    case Control::CheckBox5: PickersRule(); break;
    case Control::CheckBox6: PreciseTimeRule(); break;
    case Control::RadioButton1: view_.SetChecked(Control::RadioButton2, !view_.Checked(Control::RadioButton1)); break;
    case Control::RadioButton2: view_.SetChecked(Control::RadioButton1, !view_.Checked(Control::RadioButton2)); break;
    default: break;
  }
}

void WindowModel::Convert() {
  // During a run the button reads "Arrêter".
  if (Running()) {
    run_.Stop();
    return;
  }
  // The run settings are checked before the run: one that does not read is the error box.
  ConversionOptions options;
  try {
    CheckRunSettings(*settings_);
    options = Options();
  } catch (const std::exception& error) {
    view_.ShowError(error.what());
    return;
  }
  // A film that is not there, or has no frame, is said so, as the batch command does, before any scan.
  const FilmKinds& kinds = FilmKinds::Standard();
  if (!kinds.IsFilm(options.FilmFolder)) {
    view_.ShowError("Le répertoire du film n'existe pas : " + options.FilmFolder);
    return;
  }
  try {
    if (kinds.Open(options, FrameLimits{})->FrameCount() == 0) {
      view_.ShowError("Le répertoire du film ne contient aucune image " + TrimText(options.InputPrefix) +
                      "*.bmp : " + options.FilmFolder);
      return;
    }
  } catch (const std::exception& error) {
    view_.ShowError(error.what());
    return;
  }
  RunControl control;
  control.Jobs = RunJobs;
  view_.SetText(Control::Button1, "Arrêter");
  view_.RunStateChanged(true);
  run_.Start(std::move(options), frame_, writers_, control, [this](const WindowRunResult& result) {
    view_.SetText(Control::Button1, "Conversion");
    view_.RunStateChanged(false);
    if (result.Failed) view_.ShowError(result.Error);
    if (closePending_) {
      closePending_ = false;
      view_.CloseWindow();
    }
  });
}

void WindowModel::EscapePressed() {
  if (Running()) run_.Stop();
}

void WindowModel::Refresh() {
  if (Running()) return;
  const ConversionOptions options = Options();
  ViewHost host(view_);
  ScanFilm(options, frame_, host)->ShowFirstFrame(frame_, options.ColourMode, host);
}

void WindowModel::NewFolder() {
  const std::optional<std::string> name = view_.AskFolderName();
  if (!name) return;
  // The name as typed, one level below the chosen folder.
  const std::string path = view_.SelectedFolder() + static_cast<char>(std::filesystem::path::preferred_separator) + *name;
  std::error_code failed;
  if (!std::filesystem::create_directory(PathFromUtf8(path), failed) || failed) {
    view_.ShowWarning("Impossible de créer le répertoire");
    return;
  }
  view_.SelectFolder(path);
}

void WindowModel::Help() {
  const std::string path = FindHelpFile(StartDir, view_.ProgramFolder());
  if (path.empty()) {
    // Every place looked in, the help file of the start folder first.
    std::string places;
    for (const std::string& candidate : HelpFileCandidates(StartDir, view_.ProgramFolder())) {
      places += (places.empty() ? "" : ", ") + candidate;
    }
    view_.ShowMessage("Fichier d'aide introuvable : " + places);
    return;
  }
  // The guide is HTML; the view's own viewer cannot show the old help file, the desktop may.
  if (!view_.OpenHelpDocument(path) && path.ends_with(".html")) view_.ShowHelpInViewer(path);
}

// --- Rules ----------------------------------------------------------------------------------------

void WindowModel::SetBox(Control control, bool enabled) {
  view_.SetEnabled(control, enabled);
  view_.SetBoxColour(control, enabled);
}

// Each observation text is editable when a format that writes it is chosen: the object goes into FITS
// files only (the FITS sequence's too), the telescope, instrument and observer into the SER file's
// header as well. The depth is that of the FITS files and of the FITS sequence.
void WindowModel::UpdateFitsControls() {
  const bool fits = view_.Checked(Control::CheckBox2) || view_.Checked(Control::CheckBox10);
  const bool ser = view_.Checked(Control::CheckBox7);
  for (const Control edit : {Control::Edit4, Control::Edit5, Control::Edit6, Control::Edit7}) {
    const bool written = fits || (ser && edit != Control::Edit4);
    view_.SetReadOnly(edit, !written);
    view_.SetBoxColour(edit, written);
  }
  view_.SetEnabled(Control::RadioButton1, fits);
  view_.SetEnabled(Control::RadioButton2, fits);
}

// The name template names what is written: the frames' files, and with the WinJUPOS preset the
// film-wide files and the report.
void WindowModel::NameTemplateRule() {
  bool writes = false;
  for (const Control format : {Control::CheckBox1, Control::CheckBox2, Control::CheckBox7, Control::CheckBox10,
                               Control::CheckBox9}) {
    writes = writes || view_.Checked(format);
  }
  SetBox(Control::Edit17, writes);
}

void WindowModel::KeepNameRule() {
  const bool keep = view_.Checked(Control::CheckBox3);
  const bool fixed = view_.Checked(Control::CheckBox4);
  view_.SetEnabled(Control::Edit8, !keep);
  view_.SetEnabled(Control::Edit11, !keep && fixed);
  view_.SetEnabled(Control::CheckBox4, !keep);
  view_.SetBoxColour(Control::Edit11, !keep && fixed);
  view_.SetBoxColour(Control::Edit8, !keep);
}

void WindowModel::WidthRule() { SetBox(Control::Edit11, view_.Checked(Control::CheckBox4)); }

// The interval goes with the typed time, as the pickers do.
void WindowModel::PickersRule() {
  const bool manual = view_.Checked(Control::CheckBox5);
  for (const Control box : {Control::DateTimePicker1, Control::DateTimePicker2, Control::Edit13}) SetBox(box, manual);
}

// The exposure goes with precise time: its cards are written then.
void WindowModel::PreciseTimeRule() { SetBox(Control::Edit12, view_.Checked(Control::CheckBox6)); }

}  // namespace vantelor
