#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QWidget>

#include "engine/conversion_options.h"
#include "engine/run_host.h"
#include "formats/frame_writers.h"
#include "frames/frame_state.h"
#include "platform/date_time.h"
#include "settings/settings_store.h"
#include "ui/window/directory_edit.h"
#include "ui/window/folder_tree.h"
#include "ui/window/preview_image.h"
#include "ui/window/radio_group.h"
#include "ui/window/window_run_host.h"
#include "ui/window/window_settings.h"

namespace vantelor {

// How the window reaches the settings store; tests put their own functions in.
struct SettingsStore {
  std::function<std::string(SettingsControls&)> Load = LoadSettings;
  std::function<void(const SettingsControls&)> Save = SaveSettings;
};

struct StartOptions {
  // Replaces the film folder after the stored settings are loaded (the first start on the sample film).
  std::string FilmFolder;
  SettingsStore Store;
};

// The main window. Its controls bear their design names, as members and as object names. The run
// reports to it through a WindowRunHost, and the settings store reads and sets it through a
// WindowSettings; the window itself only shows what they pass on.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(StartOptions options = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  QLabel* Label1;
  QPushButton* Button1;
  QPushButton* Button3;
  QToolButton* SpeedButton2;
  QPushButton* Button2;
  QGroupBox* GroupBox1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  RadioButton* RadioButton1;
  RadioButton* RadioButton2;
  RadioGroup* RadioGroup1;
  QLabel* Label5;
  QLineEdit* Edit4;
  QLabel* Label6;
  QLineEdit* Edit5;
  QLabel* Label7;
  QLineEdit* Edit6;
  QLabel* Label8;
  QLineEdit* Edit7;
  QLabel* Label4;
  QLineEdit* Edit3;
  QLabel* Label2;
  DirectoryEdit* DirectoryEdit1;
  QLabel* Label10;
  QLineEdit* Edit9;
  QCheckBox* CheckBox3;
  QLabel* Label9;
  QLineEdit* Edit8;
  QCheckBox* CheckBox4;
  QLineEdit* Edit11;
  QLineEdit* Edit2;
  QProgressBar* ProgressBar1;
  QCheckBox* CheckBox5;
  QDateEdit* DateTimePicker1;
  QTimeEdit* DateTimePicker2;
  QLabel* Label3;
  QToolButton* SpeedButton1;
  PreviewImage* Image1;
  FolderTree* DirectoryListBox1;
  // The free band below: the time options and the SER format.
  QCheckBox* CheckBox6;
  QLabel* Label11;
  QLineEdit* Edit12;
  QLabel* Label12;
  QLineEdit* Edit13;
  QCheckBox* CheckBox7;
  // The frames converted: from, to, step (empty: the whole film).
  QLabel* Label13;
  QLineEdit* Edit14;
  QLabel* Label14;
  QLineEdit* Edit15;
  QLabel* Label15;
  QLineEdit* Edit16;

  // Values set at start-up.
  std::string StartDir;
  std::string HelpFile;
  DateTime UtOffset = 0;

  const FrameState& Frame() const { return frame_; }
  // Every setting a run reads, as the controls hold it now.
  ConversionOptions Options() const;

  // The colours of the two kinds of boxes.
  static QColor WindowColour();
  static QColor ButtonFaceColour();

  // What the settings store reads and sets.
  SettingsControls& Settings() { return settings_; }
  // The output folder as the user chose it, "" when none is chosen.
  std::string OutputFolder() const;

  // What the run shows (through its host).
  void SetStatus(const std::string& text);
  void AppendStatus(const std::string& text);
  void SetProgressMax(int maximum);
  void SetProgressPosition(int position);
  void ClearPreview();
  void ShowPreview(const Bitmap& frame, int width, int height);
  virtual void RepaintNow();

  // Boxes the commands show; each is a dialog of its own, and tests answer them in its place.
  virtual void ShowMessage(const std::string& text);
  virtual OverwriteAnswer AskOverwrite(const std::string& path);
  virtual std::optional<QString> AskNewFolderName();
  virtual void ShowWarning(const std::string& text);
  virtual void ShowError(const std::string& message);
  // Asks the desktop to open the help document; false when it cannot.
  virtual bool OpenHelp(const QString& path);
  // Shows the help document in the program's own viewer.
  virtual void ShowHelpViewer(const QString& path);

  // True while a run holds the window.
  bool Running() const { return running_; }

  // When set, the boxes write to standard error instead of waiting for an answer, and the overwrite
  // question answers All (an unattended run, such as the screenshot's).
  bool Unattended = false;

 public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void CheckBox6Click();
  void RadioButton1Click();
  void RadioButton2Click();
  void UpdateFitsControls();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void FormCreate(const StartOptions& options);
  void FormClose();
  // Runs a command and shows any error it raises in the error box.
  void Guarded(const std::function<void()>& command);
  // The conversion itself: the one place where the window calls the run.
  void RunFilm();
  void ShowStartErrors();

  FrameState frame_;
  WindowRunHost runHost_{*this};
  WindowSettings settings_{*this};
  // A run holds the frame; the window repaints during it, so a close request waits for its end.
  bool running_ = false;
  bool closePending_ = false;
  // Errors of the start-up, shown over the window once it is on the screen.
  std::vector<std::string> startErrors_;
  bool shown_ = false;
  SettingsStore store_;
  FileWriters writers_;
};

}  // namespace vantelor
