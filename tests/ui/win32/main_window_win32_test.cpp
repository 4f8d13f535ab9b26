// The Win32 window in its own process under Wine: its real controls, clicked with BM_CLICK and read
// back from the child windows, its dialogs answered through their own buttons.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32_support.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/config_home.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/model/window_rules_table.h"
#include "ui/win32/main_window.h"

namespace vantelor {
namespace {

// Replaces both store functions, so the window neither reads nor writes the settings key and opens
// with its design-time values on the given film.
StartOptions NoStore(const std::string& film) {
  StartOptions options;
  options.FilmFolder = film;
  options.Store.Load = [](SettingsControls&) { return std::string(); };
  options.Store.Save = [](const SettingsControls&) {};
  return options;
}

// Numbers the files from 1 without padding, img1.bmp to img2000.bmp in the longest film, and makes
// the folder first if it is missing.
void WriteFrames(const testing::TempDir& dir, const std::string& folder, int count, int width, int height) {
  std::filesystem::create_directories(PathFromUtf8(dir / folder));
  for (int i = 1; i <= count; ++i) {
    testing::WriteFileBytes(dir / (folder + "/img" + std::to_string(i) + ".bmp"),
                            testing::EncodeBmp24(width, height, [i](int x, int y) {
                              // Red wraps round at 256, so frames 1 and 257 have the same red, but
                              // blue is then 0 against 32. Together they keep the frames different
                              // up to number 2047, where i / 8 reaches 255.
                              return Colour{static_cast<std::uint8_t>(x * 20 + i), static_cast<std::uint8_t>(y * 20),
                                            static_cast<std::uint8_t>(i / 8)};
                            }));
  }
}

// A click as the user's: only an enabled control in an enabled window takes it.
void Click(HWND control) {
  // The parent is checked as well because a modal dialog disables the whole window and not its
  // single controls. The message is sent, not posted, so the window has handled the click when
  // this returns.
  if (IsWindowEnabled(control) && IsWindowEnabled(GetParent(control))) SendMessageW(control, BM_CLICK, 0, 0);
}

// Pumps messages on this thread while it waits, since the run's reports and questions are handled
// here. The second pump has a condition that never holds, so it lasts its full limit.
void WaitForTheRun(MainWindow& window) {
  MainWindow::PumpUntil([&] { return !window.Running(); }, 120000);
  // What the run posted last: its end and the input it let through.
  MainWindow::PumpUntil([] { return false; }, 50);
}

// Reads at most 511 characters and the closing zero; a longer text is cut.
std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// The window with what the clicks asked of it beyond its controls, for the rules table.
class RecordingWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  // Notes the start and then lets the real window change as usual, so its button and its controls
  // can still be checked.
  void RunStateChanged(bool running) override {
    if (running) Actions.push_back("run");
    MainWindow::RunStateChanged(running);
  }
  void SetStatus(const std::string& text) override {
    // The same opening words that the recording view looks for, so both views report a scan alike.
    if (text.starts_with("Il y a ")) Actions.push_back("scan");
    MainWindow::SetStatus(text);
  }
  // Notes the request and leaves the window open, so the driver can still read its controls after
  // the click. The settings test closes its window with WM_CLOSE instead.
  void CloseWindow() override { Actions.push_back("close"); }
  // No box is put up, as it would wait for a click that nobody makes. Messages other than the one
  // about the help file are dropped.
  void ShowMessage(const std::string& text) override {
    if (text.starts_with("Fichier d'aide introuvable")) Actions.push_back("help");
  }
  bool OpenHelpDocument(const std::string&) override {
    Actions.push_back("help");
    // Reports the help as opened, so the click leaves one "help" and not a second one from the
    // message about a missing file.
    return true;
  }
  std::optional<std::string> AskFolderName() override {
    Actions.push_back("folder name");
    // No name means that no folder is made, so the row tests only that the question was asked.
    return std::nullopt;
  }
  // Errors and warnings share one list, so a test that finds it empty has ruled out both.
  void ShowError(const std::string& message) override { Errors.push_back(message); }
  void ShowWarning(const std::string& text) override { Errors.push_back(text); }
  // Answered by the dialog's own buttons where a test sets OnBox; All otherwise.
  OverwriteAnswer AskOverwrite(const std::string& path) override {
    return OnBox ? MainWindow::AskOverwrite(path) : OverwriteAnswer::All;
  }
  std::vector<std::string> TakeActions() { return std::exchange(Actions, {}); }
  std::vector<std::string> Actions, Errors;
};

// Reads ticks, styles and the enabled state back from the real child windows, so the table checks
// what the user would see and not what the model believes. The box colour is the exception: it is
// not part of a control's style, so the window itself is asked.
class Win32Driver : public testing::WindowDriver {
 public:
  explicit Win32Driver(const std::string& film) : window_(NoStore(film)) {}
  // Lets a run started by the row end before the window it reports to is destroyed.
  ~Win32Driver() override { WaitForTheRun(window_); }

  // The qualified name is needed, since this member hides the free function of the same name.
  void Click(Control c) override { vantelor::Click(window_.ControlWindow(c)); }
  bool Enabled(Control c) const override { return IsWindowEnabled(window_.ControlWindow(c)) != 0; }
  bool ReadOnly(Control c) const override {
    // This bit means read-only for edit controls alone. The table sets a read-only state just
    // through Open and Locked, which it uses on edit boxes, so other controls are not asked.
    return (GetWindowLongPtrW(window_.ControlWindow(c), GWL_STYLE) & ES_READONLY) != 0;
  }
  bool WindowColoured(Control c) const override { return window_.WindowColoured(c); }
  bool Checked(Control c) const override {
    return SendMessageW(window_.ControlWindow(c), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  std::vector<std::string> TakeActions() override { return std::exchange(window_.Actions, {}); }

 private:
  RecordingWindow window_;
};

// Each test in a fresh current folder: the output folder of a first start.
class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCurrentDirectoryW(MAX_PATH, before_);
    SetCurrentDirectoryW(WidenUtf8(dir_.Str()).c_str());
  }
  // Has to come before dir_ is destroyed: Windows does not delete a folder that is a process's
  // current one.
  void TearDown() override { SetCurrentDirectoryW(before_); }
  testing::TempDir dir_;
  wchar_t before_[MAX_PATH] = {};
};

TEST_F(Win32WindowTest, TheWindowsRulesTable) {
  // One small frame is enough, as a new window opens this film for each row and only one row
  // converts it.
  WriteFrames(dir_, "film", 1, 8, 6);
  const std::vector<std::string> differences =
      testing::CheckWindowRules([&] { return std::make_unique<Win32Driver>(dir_ / "film"); });
  EXPECT_EQ(differences, std::vector<std::string>{});
}

TEST_F(Win32WindowTest, TheFormsCaptionsAndControls) {
  WriteFrames(dir_, "film", 3, 8, 6);
  RecordingWindow window(NoStore(dir_ / "film"));
  EXPECT_EQ(TextOf(window.Handle()), L"Conversion QuickCam version 1.3");
  // One child window for every control of the model.
  for (const Control control : AllControls()) {
    EXPECT_NE(window.ControlWindow(control), nullptr) << ControlName(control);
  }
  EXPECT_EQ(TextOf(window.ControlWindow(Control::Button1)), L"Conversion");
  EXPECT_EQ(TextOf(window.ControlWindow(Control::Button3)), L"Rafraichir");
  EXPECT_EQ(TextOf(window.ControlWindow(Control::SpeedButton2)), L"Aide");
  EXPECT_EQ(TextOf(window.ControlWindow(Control::Button2)), L"Sortie");
  EXPECT_EQ(TextOf(window.ColourItem(2)), L"Séparation RVB");
  // Edit2 is the status line, so this shows that opening the window has already scanned the film.
  EXPECT_EQ(window.Text(Control::Edit2), "Il y a 3 images dans le film Format: 24 bits");
  wchar_t kind[64] = {};
  GetClassNameW(window.ControlWindow(Control::DateTimePicker1), kind, 64);
  EXPECT_EQ(std::wstring(kind), DATETIMEPICK_CLASSW);
  GetClassNameW(window.ControlWindow(Control::DirectoryListBox1), kind, 64);
  // The folder list is a tree view in this window, which the tree test below relies on.
  EXPECT_EQ(std::wstring(kind), WC_TREEVIEWW);
  GetClassNameW(window.ControlWindow(Control::ProgressBar1), kind, 64);
  EXPECT_EQ(std::wstring(kind), PROGRESS_CLASSW);
  // The observation boxes stop typing at 65 characters.
  EXPECT_EQ(SendMessageW(window.ControlWindow(Control::Edit3), EM_GETLIMITTEXT, 0, 0), 65);
  // The date picker shows the French day first.
  window.SetPickers({2024, 3, 7, 0, 0, 0, 0}, {1899, 12, 30, 21, 5, 9, 0});
  // Each picker gives back its own half: the day at midnight, and the clock time on 30 December
  // 1899, the same base day it was set with.
  EXPECT_EQ(DecodeDateTime(window.PickedDate()), (CivilTime{2024, 3, 7, 0, 0, 0, 0}));
  EXPECT_EQ(DecodeDateTime(window.PickedTime()), (CivilTime{1899, 12, 30, 21, 5, 9, 0}));
  // The preview: the frame at the preview's size, 4:3 kept.
  EXPECT_EQ(window.Preview().Width, 320);
  EXPECT_EQ(window.Preview().Height, 240);
}

TEST_F(Win32WindowTest, TheTreeOpensOnTheChosenFolderAndLeavesHiddenFoldersOut) {
  WriteFrames(dir_, "film", 1, 8, 6);
  std::filesystem::create_directories(PathFromUtf8(dir_ / "out/visible"));
  std::filesystem::create_directories(PathFromUtf8(dir_ / "out/hidden"));
  // On Windows a folder is hidden by this attribute and not by its name, so it is set once the
  // folder exists.
  SetFileAttributesW(WidenUtf8(dir_ / "out/hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
  RecordingWindow window(NoStore(dir_ / "film"));
  ASSERT_TRUE(window.SelectFolder(dir_ / "out"));
  EXPECT_EQ(FolderKey(WidenUtf8(window.SelectedFolder())), FolderKey(WidenUtf8(dir_ / "out")));
  const HWND tree = window.ControlWindow(Control::DirectoryListBox1);
  const HTREEITEM chosen = TreeView_GetSelection(tree);
  ASSERT_NE(chosen, nullptr);
  // The branch is opened before it is read, so the check also holds for a tree that adds children
  // only on opening.
  TreeView_Expand(tree, chosen, TVE_EXPAND);
  std::vector<std::wstring> children;
  for (HTREEITEM child = TreeView_GetChild(tree, chosen); child != nullptr; child = TreeView_GetNextSibling(tree, child)) {
    wchar_t text[MAX_PATH] = {};
    // The control copies the label into a buffer of the caller's, so the item needs the mask, the
    // handle, the buffer and its size before the call.
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = child;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    TreeView_GetItem(tree, &item);
    children.emplace_back(text);
  }
  EXPECT_EQ(children, std::vector<std::wstring>{L"visible"});
  // A folder that does not exist is refused by the return value, without an exception.
  EXPECT_FALSE(window.SelectFolder(dir_ / "out/missing"));
}

// The question's own buttons answer it: Yes replaces that file, No stops the run, All replaces the rest.
TEST_F(Win32WindowTest, TheOverwriteDialogsThreeAnswers) {
  WriteFrames(dir_, "film", 3, 8, 6);
  std::filesystem::create_directories(PathFromUtf8(dir_ / "out"));
  RecordingWindow window(NoStore(dir_ / "film"));
  ASSERT_TRUE(window.SelectFolder(dir_ / "out"));
  // The first run finds an empty folder and asks nothing. It provides a properly written file to
  // measure the later ones against.
  Click(window.ControlWindow(Control::Button1));
  WaitForTheRun(window);
  ASSERT_EQ(window.Errors, std::vector<std::string>{});
  ASSERT_EQ(window.Text(Control::Edit2), "Convertion terminée.");
  const std::vector<std::uint8_t> written = testing::ReadFileBytes(dir_ / "out/i1.pic");

  // Buttons are pressed in order, one for each question. Questions is how many dialogs must
  // appear, and Replaced is how many of the three files must end up rewritten. Three times Yes
  // gives three questions, while a single All gives one question and the same three files.
  struct Case {
    std::vector<int> Buttons;
    std::size_t Questions;
    const char* Status;
    int Replaced;
  };
  for (const Case& c : {Case{{kNoButton}, 1, "Convertion interrompue.", 0},
                        Case{{kYesButton, kYesButton, kYesButton}, 3, "Convertion terminée.", 3},
                        Case{{kAllButton}, 1, "Convertion terminée.", 3}}) {
    // Puts three-byte files back before each case, so a file that was left alone can be told by
    // its size from one that was written.
    for (const char* name : {"i1.pic", "i2.pic", "i3.pic"}) testing::WriteFileBytes(dir_ / (std::string("out/") + name), {1, 2, 3});
    std::deque<int> buttons(c.Buttons.begin(), c.Buttons.end());
    std::size_t questions = 0;
    std::vector<std::wstring> texts;
    // Setting OnBox makes the window show its real dialog instead of answering All. The function
    // holds references to this pass's variables, so the run has to be over before the pass ends,
    // which WaitForTheRun sees to.
    window.OnBox = [&](HWND box) {
      ++questions;
      wchar_t title[64] = {};
      GetWindowTextW(box, title, 64);
      texts.emplace_back(title);
      // Once the script is used up No is pressed, which ends the run; an unanswered dialog would
      // leave it waiting.
      const int button = buttons.empty() ? kNoButton : buttons.front();
      if (!buttons.empty()) buttons.pop_front();
      // Posted, so this function returns first and the dialog's own message loop then handles the
      // press like a user's.
      PostMessageW(box, TDM_CLICK_BUTTON, static_cast<WPARAM>(button), 0);
    };
    Click(window.ControlWindow(Control::Button1));
    WaitForTheRun(window);
    EXPECT_EQ(questions, c.Questions);
    EXPECT_EQ(texts.front(), L"Warning");
    EXPECT_EQ(window.Text(Control::Edit2), c.Status);
    int replaced = 0;
    for (const char* name : {"i1.pic", "i2.pic", "i3.pic"}) {
      // Each comparison adds 0 or 1. The frames have one size, so a rewritten file is as long as
      // the first run's.
      replaced += testing::ReadFileBytes(dir_ / (std::string("out/") + name)).size() == written.size();
    }
    EXPECT_EQ(replaced, c.Replaced);
  }
}

// A name template the batch command refuses is the error box, and no run; one it takes names the files.
TEST_F(Win32WindowTest, TheNameTemplateIsCheckedBeforeTheRunAndNamesTheFiles) {
  WriteFrames(dir_, "film", 2, 8, 6);
  std::filesystem::create_directories(PathFromUtf8(dir_ / "out"));
  RecordingWindow window(NoStore(dir_ / "film"));
  ASSERT_TRUE(window.SelectFolder(dir_ / "out"));
  // Drops the scan made at start-up, so the check below sees only what the refused click caused.
  window.TakeActions();
  window.SetText(Control::Edit17, "{stem}-{heure}");
  Click(window.ControlWindow(Control::Button1));
  WaitForTheRun(window);
  EXPECT_EQ(window.Errors, std::vector<std::string>{"Modèle de nom : champ inconnu {heure}"});
  EXPECT_EQ(window.TakeActions(), std::vector<std::string>{});
  // The template is refused before anything is written, so not even the first frame's file is
  // there.
  EXPECT_TRUE(std::filesystem::is_empty(PathFromUtf8(dir_ / "out")));
  // Without this the first half's error would fail the second half's check for none.
  window.Errors.clear();
  window.SetText(Control::Edit17, "{stem}-{number:3}");
  // Turns the report on, which accounts for film.rapport.txt among the expected names.
  Click(window.ControlWindow(Control::CheckBox9));
  Click(window.ControlWindow(Control::Button1));
  WaitForTheRun(window);
  EXPECT_EQ(window.Errors, std::vector<std::string>{});
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(dir_ / "out"))) {
    names.push_back(Utf8FromPath(entry.path().filename()));
  }
  // A directory iterator gives the entries in no fixed order, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  // {stem} became the film folder's name and {number:3} the frame number filled to three digits: 1
  // gives 001.
  EXPECT_EQ(names, (std::vector<std::string>{"film-001.pic", "film-002.pic", "film.rapport.txt"}));
}

// Closing saves the controls into the settings key (a scratch key here); the next start shows them.
TEST_F(Win32WindowTest, SettingsAreKeptFromOneStartToTheNext) {
  // Declared first, so the scratch settings outlive both windows: the one that saves and the one
  // that loads.
  const testing::ScopedConfigHome config;
  WriteFrames(dir_, "film", 1, 8, 6);
  std::filesystem::create_directories(PathFromUtf8(dir_ / "out"));
  {
    // The store functions are left as they come, since this test needs the real settings.
    StartOptions options;
    options.FilmFolder = dir_ / "film";
    RecordingWindow window(std::move(options));
    // FITS is ticked first because the depths are disabled without it, and Click would drop the
    // one on RadioButton2.
    Click(window.ControlWindow(Control::CheckBox2));
    Click(window.ControlWindow(Control::RadioButton2));
    Click(window.ColourItem(2));
    window.SetText(Control::Edit4, "Jupiter");
    window.SetText(Control::Edit17, "{stem}_{number:4}");
    Click(window.ControlWindow(Control::CheckBox9));
    Click(window.ControlWindow(Control::CheckBox10));
    ASSERT_TRUE(window.SelectFolder(dir_ / "out"));
    // Closing is what saves the controls. The message is sent, so the window is already gone at
    // the next line.
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window.Handle()));
  }
  // Given no film folder, so the one checked below can only have come from the saved settings.
  RecordingWindow again{StartOptions{}};
  EXPECT_TRUE(again.Checked(Control::CheckBox2));
  EXPECT_TRUE(again.Checked(Control::RadioButton2));
  EXPECT_FALSE(again.Checked(Control::RadioButton1));
  EXPECT_EQ(again.ColourIndex(), 2);
  EXPECT_EQ(again.Text(Control::Edit4), "Jupiter");
  EXPECT_EQ(again.Text(Control::Edit17), "{stem}_{number:4}");
  EXPECT_TRUE(again.Checked(Control::CheckBox9));
  EXPECT_TRUE(again.Checked(Control::CheckBox10));
  EXPECT_EQ(FolderKey(WidenUtf8(again.SelectedFolder())), FolderKey(WidenUtf8(dir_ / "out")));
  EXPECT_EQ(again.Text(Control::DirectoryEdit1), dir_ / "film");
  // Looks into the store itself, to show that the text went to the scratch settings.
  EXPECT_NE(config.StoreText().find("Jupiter"), std::string::npos);
}

// "Arrêter" in the middle of a long film: the run stops after the frame in hand, every file written
// is whole and no temporary is left.
TEST_F(Win32WindowTest, ALongRunStoppedWithArreterLeavesOnlyWholeFiles) {
  // Long enough for the run to be still busy when the stop is clicked, which the check against
  // kFrames confirms.
  constexpr int kFrames = 2000;
  WriteFrames(dir_, "film", kFrames, 12, 8);
  std::filesystem::create_directories(PathFromUtf8(dir_ / "out"));
  RecordingWindow window(NoStore(dir_ / "film"));
  ASSERT_TRUE(window.SelectFolder(dir_ / "out"));
  Click(window.ControlWindow(Control::CheckBox2));  // FITS as well
  const HWND bar = window.ControlWindow(Control::ProgressBar1);
  Click(window.ControlWindow(Control::Button1));
  // Can be read at once, as Click returns after the window has handled it.
  EXPECT_EQ(TextOf(window.ControlWindow(Control::Button1)), L"Arrêter");
  // Waits for at least 40 frames, so the stop falls inside the run and there are files to check.
  MainWindow::PumpUntil([&] { return SendMessageW(bar, PBM_GETPOS, 0, 0) >= 40; }, 60000);
  // Clicked as the user does, through the window's own message loop and its filter for a run.
  RECT place;
  GetClientRect(window.ControlWindow(Control::Button1), &place);
  // A button reports a click when it is released over itself, so the press and the release are
  // given the same point.
  PostMessageW(window.ControlWindow(Control::Button1), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(window.ControlWindow(Control::Button1), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  WaitForTheRun(window);
  EXPECT_EQ(window.Text(Control::Edit2), "Convertion interrompue.");
  EXPECT_EQ(TextOf(window.ControlWindow(Control::Button1)), L"Conversion");
  // The bar's position is the number of frames finished, and the file count below is measured
  // against it.
  const auto stoppedAt = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
  EXPECT_GE(stoppedAt, 40);
  EXPECT_LT(stoppedAt, kFrames);
  std::vector<std::string> names;
  // One size for each kind, 0 until the first file of that kind is met. The frames all measure 12
  // by 8, so a file cut short would differ from the rest.
  std::uintmax_t picSize = 0, fitSize = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "out")) {
    const std::string name = Utf8FromPath(entry.path().filename());
    names.push_back(name);
    std::uintmax_t& size = name.ends_with(".pic") ? picSize : fitSize;
    if (size == 0) size = entry.file_size();
    EXPECT_EQ(entry.file_size(), size) << name;
    // A leftover temporary with another ending fails here.
    EXPECT_TRUE(name.ends_with(".pic") || name.ends_with(".fit")) << name;
  }
  // Each finished frame leaves a .pic and a .fit, so a stop at 57 must leave 114 files.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(2 * stoppedAt));
}

}  // namespace
}  // namespace vantelor

int main(int argc, char** argv) {
  // The date pickers, the tree and the progress bar are common-control classes, which have to be
  // registered before a window can create them.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES |
                                                                       ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
