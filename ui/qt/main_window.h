#pragma once

#include <map>
#include <utility>
#include <vector>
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
#include "frames/frame_state.h"
#include "ui/model/window_model.h"
#include "ui/model/window_view.h"
#include "ui/qt/directory_edit.h"
#include "ui/qt/folder_tree.h"
#include "ui/qt/preview_image.h"
#include "ui/qt/radio_group.h"

namespace vantelor {

struct StartOptions {
  // Replaces the film folder after the stored settings are loaded (the first start on the sample film).
  std::string FilmFolder;
  SettingsStore Store;
};

// The main window, a Qt view of the window model: its controls bear their design names, as members
// and as object names; each click goes to the model, which sets the controls through the view.
class TForm1 : public QWidget, public WindowView {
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
  // The free band below: the time options, the SER format, the checksums, the frames converted, the
  // FITS sequence, the name template and the capture report.
  QCheckBox* CheckBox6;
  QLabel* Label11;
  QLineEdit* Edit12;
  QLabel* Label12;
  QLineEdit* Edit13;
  QCheckBox* CheckBox7;
  QCheckBox* CheckBox8;
  QLabel* Label13;
  QLineEdit* Edit14;
  QLabel* Label14;
  QLineEdit* Edit15;
  QLabel* Label15;
  QLineEdit* Edit16;
  QCheckBox* CheckBox10;
  QLabel* Label16;
  QLineEdit* Edit17;
  QCheckBox* CheckBox9;

  // What the window decides, with the values it sets at start-up.
  WindowModel& Model() { return model_; }

  const FrameState& Frame() const { return model_.Frame(); }
  // Every setting a run reads, as the controls hold it now.
  ConversionOptions Options() const { return model_.Options(); }
  // What the settings store reads and sets.
  SettingsControls& Settings() { return model_.Settings(); }
  // The output folder as the user chose it, "" when none is chosen.
  std::string OutputFolder() const { return SelectedFolder(); }
  // True while a run holds the window.
  bool Running() const { return model_.Running(); }

  // The colours of the two kinds of boxes.
  static QColor WindowColour();
  static QColor ButtonFaceColour();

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
  std::vector<std::string> MoreFilms() const override { return DirectoryEdit1->MoreFilms(); }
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

  // --- Boxes; each is a dialog of its own, and tests answer them in its place ---
  void ShowMessage(const std::string& text) override;
  OverwriteAnswer AskOverwrite(const std::string& path) override;
  virtual std::optional<QString> AskNewFolderName();
  void ShowWarning(const std::string& text) override;
  void ShowError(const std::string& message) override;
  // Asks the desktop to open the help document; false when it cannot.
  virtual bool OpenHelp(const QString& path);
  // Shows the help document in the program's own viewer.
  virtual void ShowHelpViewer(const QString& path);

  // --- The window ---
  void Post(std::function<void()> call) override;
  void RunStateChanged(bool running) override;
  void CloseWindow() override { close(); }
  std::string ProgramFolder() const override;

  // When set, the boxes write to standard error instead of waiting for an answer, and the overwrite
  // question answers All (an unattended run, such as the screenshot's).
  bool Unattended = false;

 public slots:
  void Button1Click() { model_.Clicked(Control::Button1); }

 signals:
  // A run has ended and everything it reported is shown.
  void RunEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::optional<std::string> AskFolderName() override;
  bool OpenHelpDocument(const std::string& path) override { return OpenHelp(QString::fromStdString(path)); }
  void ShowHelpInViewer(const std::string& path) override { ShowHelpViewer(QString::fromStdString(path)); }

  void CreateControls();
  void SetTabOrder();
  // The Alt+letters of the captions and labels, F1 for the guide.
  void SetKeyboardAccess();
  // Lays out what grows with the window: the folder tree, the preview, the band below them.
  void PlaceGrowingControls();
  QWidget* WidgetOf(Control control) const;
  QLineEdit* EditOf(Control control) const;

  std::map<Control, QWidget*> widgets_;
  // The preview's size in the window's smallest size, and the band's controls with their tops there.
  QSize previewBase_{320, 240};
  std::vector<std::pair<QWidget*, int>> band_;
  bool running_ = false;
  bool shown_ = false;
  WindowModel model_;
};

}  // namespace vantelor
