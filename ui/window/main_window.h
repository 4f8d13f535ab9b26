#pragma once

#include <functional>
#include <optional>
#include <string>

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

// The main window. Its controls bear their design names, as members and as object names; the run
// reports through it as its RunHost and the settings store reads and sets it as SettingsControls.
class TForm1 : public QWidget, public RunHost, public SettingsControls {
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

  // RunHost
  void SetStatus(const std::string& text) override;
  void AppendStatus(const std::string& text) override;
  void SetProgressMax(int maximum) override;
  void SetProgressPosition(int position) override;
  void ClearPreview() override;
  void ShowPreview(const Bitmap& frame, int width, int height) override;
  void ShowMessage(const std::string& text) override;
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  void RepaintNow() override;

  // SettingsControls
  std::string Text(SettingText which) const override;
  void SetText(SettingText which, const std::string& text) override;
  bool Checked(SettingBox which) const override;
  void SetChecked(SettingBox which, bool checked) override;
  void RunClickRule(SettingBox which) override;
  int ColourIndex() const override;
  void SetColourIndex(int index) override;
  std::string OutputFolder() const override;

  // Boxes the commands show; each is a dialog of its own, and tests answer them in its place.
  virtual std::optional<QString> AskNewFolderName();
  virtual void ShowWarning(const std::string& text);
  virtual void ShowError(const std::string& message);
  virtual bool OpenHelp(const QString& path);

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
  void RadioButton1Click();
  void RadioButton2Click();
  void UpdateFitsControls();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void FormCreate(const StartOptions& options);
  void FormClose();
  // Runs a command and shows any error it raises in the error box.
  void Guarded(const std::function<void()>& command);
  QAbstractButton* ButtonOf(SettingBox which) const;
  QLineEdit* EditOf(SettingText which) const;

  FrameState frame_;
  // A run holds the frame; the window repaints during it, so a close request must wait for its end.
  bool running_ = false;
  SettingsStore store_;
  FileWriters writers_;
};

}  // namespace vantelor
