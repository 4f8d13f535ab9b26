/*
 * Drives the window model through a recording view and checks what reaches the view, the disk and
 * the settings store. A click on Button1 starts a run that goes on while the test thread drains
 * the view's posted calls, so a test has to drain until Running() is false before it reads
 * results. Films are tiny bitmaps in a temporary folder, and the output goes to another. The table
 * of enabling rules that the Win32 test runs on real widgets is run here on the recording view.
 */
#include "ui/model/window_model.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/bmp_writer.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/model/recording_window_view.h"
#include "tests/ui/model/window_rules_table.h"

namespace vantelor {
namespace {

using testing::RecordingWindowView;
using testing::TempDir;

// Load leaves the controls as they are and Save drops what it is given, so each start is a first
// start and nothing outlasts the test.
SettingsStore NoStore() {
  return {[](SettingsControls&) { return std::string(); }, [](const SettingsControls&) {}};
}

// Picks out the controls that a click flips; the radio buttons are handled apart, since a click
// can only tick them.
bool IsCheckBox(Control c) {
  return c == Control::CheckBox1 || c == Control::CheckBox2 || c == Control::CheckBox3 || c == Control::CheckBox4 ||
         c == Control::CheckBox5 || c == Control::CheckBox6 || c == Control::CheckBox7 || c == Control::CheckBox8 ||
         c == Control::CheckBox9 || c == Control::CheckBox10;
}

// The model on the recording view, clicked as a view passes clicks on.
class ModelDriver : public testing::WindowDriver {
 public:
  // The view learns of its model before Start, and is declared before it, so it is built first and
  // destroyed last.
  explicit ModelDriver(const std::string& film = "") : model_(view_, NoStore()) {
    view_.Model = &model_;
    model_.Start(film);
  }
  // The table's "Conversion" row leaves a run going. Draining here lets it finish, and has its
  // questions answered, while the view and the model both still exist.
  ~ModelDriver() override { view_.DrainUntil([this] { return !model_.Running(); }); }

  // Does what a widget does before it tells its owner: the tick changes first, then the model
  // hears of the click. A disabled control changes nothing and the model is not told.
  void Click(Control c) override {
    if (!view_.Enabled[c]) return;
    if (IsCheckBox(c)) view_.Checks[c] = !view_.Checks[c];
    // Only the clicked button is ticked here. Unticking the other one is left to the model, which
    // is what the row "16 Bits unchecks 8" tests.
    if (c == Control::RadioButton1 || c == Control::RadioButton2) view_.Checks[c] = true;
    model_.Clicked(c);
  }
  bool Enabled(Control c) const override { return view_.Enabled.at(c); }
  bool ReadOnly(Control c) const override { return view_.ReadOnly.at(c); }
  bool WindowColoured(Control c) const override { return view_.WindowColour.at(c); }
  bool Checked(Control c) const override { return view_.Checked(c); }
  // Taking the list also empties it, so the next call returns just what came after this one.
  // Nothing is drained here, so calls still waiting in the queue are not counted.
  std::vector<std::string> TakeActions() override { return std::exchange(view_.Actions, {}); }

 private:
  RecordingWindowView view_;
  WindowModel model_;
};

TEST(WindowModelRulesTest, EveryEnablingRuleAndButtonActionOfTheTable) {
  TempDir film, out;
  testing::WriteFileBytes(film / "img1.bmp", testing::EncodeBmp24(4, 2, [](int, int) { return Colour{1, 2, 3}; }));
  // The run writes into the current folder, the output folder of a first start.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(out.Path());
  const std::vector<std::string> differences =
      testing::CheckWindowRules([&] { return std::make_unique<ModelDriver>(film.Str()); });
  // The current folder belongs to the whole process, so it is put back for the tests that follow
  // and before the temporary folder goes away.
  std::filesystem::current_path(before);
  // Comparing with an empty list, not just testing for emptiness, makes a failure print each
  // broken rule.
  EXPECT_EQ(differences, std::vector<std::string>{});
}

// Gives each test a film of three frames, an empty output folder, and a model that is tied to its
// view but not yet started, so a test can still change the film first.
class WindowModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"img1.bmp", "img2.bmp", "img3.bmp"}) {
      // The largest values are 7 * 20 = 140 and 5 * 20 = 100, so the casts to a byte lose nothing.
      testing::WriteFileBytes(film_ / name, testing::EncodeBmp24(8, 6, [](int x, int y) {
                                return Colour{static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20), 90};
                              }));
    }
    view_.Model = &model_;
  }
  void Start() {
    model_.Start(film_.Str());
    // Start picks the current folder for output, so the temporary one has to be selected after it.
    ASSERT_TRUE(view_.SelectFolder(out_.Str()));
  }
  // Returns once the run is over and the calls it posted before that have been run, so the view
  // can be read straight away.
  void Convert() {
    model_.Clicked(Control::Button1);
    view_.DrainUntil([this] { return !model_.Running(); });
  }

  TempDir film_;
  TempDir out_;
  RecordingWindowView view_;
  // Declared last: the view and both folders are ready before the model is built and outlive it.
  WindowModel model_{view_, NoStore()};
};

TEST_F(WindowModelTest, StartUpSetsTheDesignValuesScansTheFilmAndPicksTheCurrentFolder) {
  model_.Start(film_.Str());
  EXPECT_EQ(view_.Text(Control::Edit9), "img");
  EXPECT_EQ(view_.Text(Control::Edit8), "i");
  EXPECT_EQ(view_.Text(Control::Edit11), "2");
  EXPECT_EQ(view_.Text(Control::Edit6), "QuickCam");
  EXPECT_EQ(view_.Text(Control::DirectoryEdit1), film_.Str());
  EXPECT_EQ(view_.ColourIndex(), 1);
  EXPECT_EQ(view_.Status, "Il y a 3 images dans le film Format: 24 bits");
  ASSERT_EQ(view_.Previews.size(), 1u);
  // The frames are 8 pixels wide, so 320 shows that the preview is scaled up.
  EXPECT_EQ(view_.Previews[0].Width, 320);
  EXPECT_EQ(view_.SelectedFolder(), model_.StartDir);
  EXPECT_NE(view_.PickedDate(), 0);
}

TEST_F(WindowModelTest, TheRunReportsOnTheWindowsThreadInTheRunsOrder) {
  Start();
  Convert();
  // The start-up's count line, the run's own, one line per frame, the end.
  ASSERT_EQ(view_.Statuses.size(), 6u);
  EXPECT_EQ(view_.Statuses[1], "Il y a 3 images dans le film Format: 24 bits");
  // Entries 0 and 1 are the count lines, so frame k is at k + 1: "img1.bmp" is looked for in
  // Statuses[2].
  for (std::size_t k = 1; k <= 3; ++k) {
    EXPECT_TRUE(view_.Statuses[k + 1].starts_with("img" + std::to_string(k) + ".bmp ")) << view_.Statuses[k + 1];
    EXPECT_TRUE(view_.Statuses[k + 1].ends_with(" UTC Format: 24 bits")) << view_.Statuses[k + 1];
  }
  EXPECT_EQ(view_.Statuses[5], "Convertion terminée.");
  EXPECT_EQ(view_.Progress.back(), 3);
  EXPECT_EQ(view_.ProgressMax, 3);
  EXPECT_EQ(view_.Repaints, 3);
  EXPECT_EQ(view_.RunStates, (std::vector<bool>{true, false}));
  EXPECT_FALSE(view_.CallOffTheWindowThread);
  EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i1.pic", "i2.pic", "i3.pic"}));
}

TEST_F(WindowModelTest, TheQuestionIsAskedOnTheWindowsThreadWhileTheRunWaits) {
  Start();
  // A file already bearing the first frame's output name makes the run ask at once.
  testing::WriteFileBytes(out_ / "i1.pic", {1});
  view_.Answers = {OverwriteAnswer::No};
  Convert();
  EXPECT_EQ(view_.Questions, std::vector<std::string>{out_ / "i1.pic"});
  EXPECT_EQ(view_.Status, "Convertion interrompue.");
  EXPECT_FALSE(view_.CallOffTheWindowThread);
  // No ended the run at frame 1, so neither i2.pic nor i3.pic was made.
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i1.pic"});
}

TEST_F(WindowModelTest, ArreterEndsTheRunAfterTheFrameInHand) {
  // Clicked while the run waits in the middle of frame 2, for its question.
  class StoppingView : public RecordingWindowView {
   public:
    // Runs on the window's thread while the run waits for the answer. The click asks for the stop,
    // and the Yes then lets frame 2 be written to its end.
    OverwriteAnswer AskOverwrite(const std::string& path) override {
      RecordingWindowView::AskOverwrite(path);
      // Read before the click, because the button is back to "Conversion" by the time the test can
      // look.
      Caption = Text(Control::Button1);
      Model->Clicked(Control::Button1);  // "Arrêter"
      return OverwriteAnswer::Yes;
    }
    std::string Caption;
  };
  // The fixture's own view cannot override the question, so this test builds its own pair and
  // leaves the fixture's unstarted.
  StoppingView view;
  WindowModel model(view, NoStore());
  view.Model = &model;
  model.Start(film_.Str());
  ASSERT_TRUE(view.SelectFolder(out_.Str()));
  // Only the second output name is taken, so frame 1 is written without a question and the stop
  // comes during frame 2.
  testing::WriteFileBytes(out_ / "i2.pic", {1});
  model.Clicked(Control::Button1);
  view.DrainUntil([&] { return !model.Running(); });
  EXPECT_EQ(view.Caption, "Arrêter");
  EXPECT_EQ(view.Text(Control::Button1), "Conversion");
  EXPECT_EQ(view.Status, "Convertion interrompue.");
  EXPECT_EQ(view.Progress.back(), 2);
  EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"i1.pic", "i2.pic"}));
  // More than the single byte put there earlier, so frame 2 did replace the file.
  EXPECT_GT(std::filesystem::file_size(out_.Path() / "i2.pic"), 1u);
}

TEST_F(WindowModelTest, AnErrorOfTheRunGoesToTheErrorBoxAndTheWindowGoesOn) {
  // The two letters open a bitmap header and nothing follows, so the film still counts three
  // images but frame 2 cannot be read.
  testing::WriteFileBytes(film_ / "img2.bmp", {'B', 'M'});
  Start();
  Convert();
  EXPECT_EQ(view_.Errors, std::vector<std::string>{"Bitmap image is not valid"});
  // The status still names the frame that failed; the error does not overwrite it.
  EXPECT_TRUE(view_.Status.starts_with("img2.bmp "));
  EXPECT_EQ(view_.RunStates, (std::vector<bool>{true, false}));
  // A scan after the error shows that the model still takes clicks.
  model_.Clicked(Control::Button3);
  EXPECT_EQ(view_.Status, "Il y a 3 images dans le film Format: 24 bits");
}

TEST_F(WindowModelTest, SortieDuringARunStopsItThenSavesWhatTheControlsHoldAndCloses) {
  // "Sortie" while the run waits in the middle of frame 2, for its question.
  class ClosingView : public RecordingWindowView {
   public:
    OverwriteAnswer AskOverwrite(const std::string& path) override {
      RecordingWindowView::AskOverwrite(path);
      // Button2 asks the view to close, and the view passes the request to the model. During a run
      // the request is refused, so Closed is still false on the next line.
      Model->Clicked(Control::Button2);
      ClosedDuringTheRun = Closed;
      return OverwriteAnswer::Yes;
    }
    // Starts as true so that the test fails if the question is never asked.
    bool ClosedDuringTheRun = true;
  };
  std::string savedPrefix, savedFolder;
  int saves = 0;
  ClosingView view;
  WindowModel model(view, {[](SettingsControls&) { return std::string(); },
                           [&](const SettingsControls& c) {
                             ++saves;
                             savedPrefix = c.Text(SettingText::Prefixe2);
                             savedFolder = c.OutputFolder();
                           }});
  view.Model = &model;
  model.Start(film_.Str());
  ASSERT_TRUE(view.SelectFolder(out_.Str()));
  // Changed after the start, so both the file names and the saved prefix have to come from the
  // control's present text.
  view.SetText(Control::Edit8, "m");
  testing::WriteFileBytes(out_ / "m2.pic", {1});
  model.Clicked(Control::Button1);
  view.DrainUntil([&] { return !model.Running(); });
  EXPECT_FALSE(view.ClosedDuringTheRun);
  EXPECT_TRUE(view.Closed);
  // The request refused during the run must not save; only the close that follows the run does.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedPrefix, "m");
  EXPECT_EQ(savedFolder, out_.Str());
  EXPECT_EQ(view.Status, "Convertion interrompue.");
  EXPECT_EQ(testing::NamesIn(out_.Path()), (std::vector<std::string>{"m1.pic", "m2.pic"}));
}

TEST_F(WindowModelTest, TheRunIsGivenWhatTheControlsHold) {
  Start();
  // Ticked by hand and then reported, as a widget does it: the model is told of a click after the
  // tick has changed.
  view_.Checks[Control::CheckBox5] = true;
  model_.Clicked(Control::CheckBox5);
  // The day is taken from the first value and the clock time from the second, giving 2001-03-04
  // and 21:05:12.
  view_.SetPickers({2001, 3, 4, 0, 0, 0, 0}, {1899, 12, 30, 21, 5, 12, 0});
  view_.SetText(Control::Edit9, " img ");
  view_.SetText(Control::Edit13, "1/30");
  view_.SetText(Control::Edit14, "3");
  view_.SetText(Control::Edit15, "40");
  view_.SetText(Control::Edit16, "2");
  view_.PickedMore = {"/films/b.ser", "/films/c.avi"};
  view_.SetColourIndex(2);
  const ConversionOptions options = model_.Options();
  EXPECT_TRUE(options.ManualObsTime);
  EXPECT_EQ(FormatDate(options.ManualDate), "2001-03-04");
  EXPECT_EQ(FormatTime(options.ManualTime), "21:05:12");
  // The blanks around the prefix are kept, not trimmed.
  EXPECT_EQ(options.InputPrefix, " img ");
  EXPECT_TRUE(options.Interval == (RationalSeconds{1, 30}));
  EXPECT_EQ(options.ColourMode, 2);
  EXPECT_EQ(options.FirstFrame, 3);
  EXPECT_EQ(options.LastFrame, 40);
  EXPECT_EQ(options.FrameStep, 2);
  EXPECT_EQ(options.MoreFilms, (std::vector<std::string>{"/films/b.ser", "/films/c.avi"}));
  EXPECT_EQ(options.FilmFolder, film_.Str());
  EXPECT_EQ(options.OutputFolder, out_.Str());
}

TEST_F(WindowModelTest, NewFolderIsMadeInTheChosenOneAndSelected) {
  Start();
  view_.FolderName = "nuit du 4";
  model_.Clicked(Control::SpeedButton1);
  EXPECT_EQ(view_.SelectedFolder(), out_ / "nuit du 4");
  EXPECT_TRUE(view_.Warnings.empty());
  // Making the folder also moved the selection into it. Going back to the parent makes the second
  // click try the same name in the same place.
  ASSERT_TRUE(view_.SelectFolder(out_.Str()));
  model_.Clicked(Control::SpeedButton1);  // it exists now
  EXPECT_EQ(view_.Warnings, std::vector<std::string>{"Impossible de créer le répertoire"});
}

TEST(WindowModelNamesTest, AFilmFolderWhoseNameIsNotUtf8ReachesTheRunAndTheStoreWhole) {
  VANTELOR_POSIX_ONLY("a name of bytes that are not UTF-8");
  TempDir root, out;
  // The bytes ff and fe never occur in UTF-8, so this name cannot be turned into text and back
  // without loss.
  const std::string film = root / "nuit\xff\xfe";
  std::filesystem::create_directory(film);
  for (const char* name : {"img1.bmp", "img2.bmp"}) {
    testing::WriteFileBytes(film + "/" + name, testing::EncodeBmp24(4, 2, [](int, int) { return Colour{1, 2, 3}; }));
  }
  std::string stored;
  RecordingWindowView view;
  WindowModel model(view, {[](SettingsControls&) { return std::string(); },
                           [&](const SettingsControls& c) { stored = c.Text(SettingText::FilmDir); }});
  view.Model = &model;
  model.Start(film);
  // The box shows stand-ins for the bytes it cannot show; the film is the folder named.
  EXPECT_EQ(view.Text(Control::DirectoryEdit1), root / "nuit\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(view.Status, "Il y a 2 images dans le film Format: 24 bits");
  EXPECT_EQ(model.Options().FilmFolder, film);
  ASSERT_TRUE(view.SelectFolder(out.Str()));
  model.Clicked(Control::Button1);
  view.DrainUntil([&] { return !model.Running(); });
  EXPECT_EQ(view.Errors, std::vector<std::string>{});
  EXPECT_EQ(view.Status, "Convertion terminée.");
  EXPECT_EQ(testing::NamesIn(out.Path()), (std::vector<std::string>{"i1.pic", "i2.pic"}));
  // With no run going the request is granted, and it is what calls Save and fills `stored`.
  EXPECT_TRUE(model.CloseRequested());
  EXPECT_EQ(stored, film);

  // Once the box is edited, its text is the film folder.
  view.SetText(Control::DirectoryEdit1, root / "autre");
  EXPECT_EQ(model.Options().FilmFolder, root / "autre");
}

}  // namespace
}  // namespace vantelor
