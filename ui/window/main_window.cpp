/*
 * Builds the conversion window at fixed pixel places and turns its clicks into commands on the
 * film. The constructor makes the controls, fills in the defaults, then lets FormCreate load the
 * stored settings and show the first frame. A run is carried out inside the click, on the window's
 * own thread: Button1Click sets running_, RunConversion is handed frame_ and runHost_, and
 * RepaintNow draws the progress and lets events through. The run and the refresh go through
 * Guarded, which turns exceptions into boxes. A close asked for during a run is put off until it
 * ends.
 */
#include "ui/window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/film_scan.h"
#include "engine/path_text.h"
#include "frames/frame_loader.h"
#include "platform/errors.h"
#include "settings/settings_options.h"
#include "ui/window/app_texts.h"
#include "ui/window/dialog_boxes.h"
#include "ui/window/help_file.h"
#include "ui/window/help_viewer.h"
#include "ui/window/shown_text.h"
#include "ui/window/typed_length_limit.h"

namespace vantelor {
namespace {

// The layout is in fixed pixels, so the fonts are too: sizes at which every text fits its box.
constexpr int kFontPixels = 10;
constexpr int kLabelPixels = 12;
constexpr int kTitlePixels = 17;
constexpr int kObservationTextLimit = 65;
// Seconds as typed: digits with "," or "." before the fraction.
constexpr const char* kSecondsPattern = "[0-9]*([.,][0-9]*)?";

// The size is in pixels, not points, so the text does not grow with the screen's DPI while the
// boxes stay as they are.
QFont SansFont(int pixels, bool bold) {
  QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  font.setStyleHint(QFont::SansSerif);
  // The boxes were laid out for a narrow face; a condensed one keeps the texts inside them.
  font.setStretch(QFont::Condensed);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Hands back the widget with its own type, so that creating, naming and placing fit in one
// assignment. Left and top count from the parent: CheckBox1 at 8, 11 in GroupBox1 at 8, 32 lies at
// 16, 43 in the window.
template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Bold labels in black, as the form's labels are.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height) {
  auto* label = Place(new QLabel(text, parent), name, left, top, width, height);
  label->setFont(SansFont(kLabelPixels, true));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

void SetBoxColour(QWidget* box, bool windowColour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, windowColour ? TForm1::WindowColour() : TForm1::ButtonFaceColour());
  box->setPalette(palette);
}

// The system's short date format, with the month as a number so that it fits the picker.
QString ShortDateFormat() {
  // A format with a month name, such as "d MMM yyyy", is replaced whole. A two-digit year is
  // widened, "dd/MM/yy" to "dd/MM/yyyy"; the test for "yyyy" is needed because replacing "yy" in
  // it would double it to eight letters.
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (format.contains("MMM")) format = "dd/MM/yyyy";
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return format;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

DateTime DateTimeOf(const QDate& date, const QTime& time) {
  return EncodeDateTime({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()});
}

}  // namespace

// Only Store is moved out of options here, so FormCreate can still read FilmFolder from it. The
// order below matters: the controls must exist before anything touches them, and the defaults go
// in before the stored settings, which they would otherwise overwrite.
TForm1::TForm1(StartOptions options, QWidget* parent) : QWidget(parent), store_(std::move(options.Store)) {
  setObjectName("Form1");
  setWindowTitle("Conversion QuickCam version 1.3");
  setWindowIcon(QIcon(":/icons/vantelor.png"));
  setFont(SansFont(kFontPixels, false));
  // The design's 480 rows and one more row of the free band, for the frames converted.
  resize(639, 504);
  CreateControls();
  // The design-time values are the conversion's defaults.
  ControlsFromOptions(ConversionOptions{}, settings_);
  SetTabOrder();
  FormCreate(options);
}

TForm1::~TForm1() = default;

QColor TForm1::WindowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor TForm1::ButtonFaceColour() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

// Each widget gets a parent, which owns and deletes it; the members only give access. The boxes
// disabled here start in the state that their unticked check box calls for.
void TForm1::CreateControls() {
  Label1 = Place(new QLabel("Conversion des fichiers QuickCam", this), "Label1", 8, 8, 322, 24);
  Label1->setFont(SansFont(kTitlePixels, true));

  Button1 = Place(new QPushButton("Conversion", this), "Button1", 336, 8, 70, 25);
  Button3 = Place(new QPushButton("Rafraichir", this), "Button3", 408, 8, 70, 25);
  SpeedButton2 = Place(new QToolButton(this), "SpeedButton2", 480, 8, 70, 25);
  SpeedButton2->setText("Aide");
  SpeedButton2->setFocusPolicy(Qt::NoFocus);
  Button2 = Place(new QPushButton("Sortie", this), "Button2", 552, 8, 70, 25);

  GroupBox1 = Place(new QGroupBox(this), "GroupBox1", 8, 32, 281, 33);
  CheckBox1 = Place(new QCheckBox("format PIC", GroupBox1), "CheckBox1", 8, 11, 73, 17);
  CheckBox2 = Place(new QCheckBox("format FITS", GroupBox1), "CheckBox2", 104, 11, 73, 17);
  RadioButton1 = Place(new RadioButton("8", GroupBox1), "RadioButton1", 184, 11, 33, 17);
  RadioButton2 = Place(new RadioButton("16 Bits", GroupBox1), "RadioButton2", 216, 11, 57, 17);
  // The two buttons keep each other complementary in their click rules, as the settings store expects.
  RadioButton1->setAutoExclusive(false);
  RadioButton2->setAutoExclusive(false);

  RadioGroup1 = Place(new RadioGroup({"QuickPict N/B", "Moyenne RVB", "Séparation RVB"}, 3, this), "RadioGroup1", 304,
                      32, 321, 33);

  const auto observationEdit = [this](const char* name, int top, const QString& text) {
    auto* edit = Place(new QLineEdit(text, this), name, 112, top, 177, 21);
    edit->setValidator(new TypedLengthLimit(kObservationTextLimit, edit));
    return edit;
  };
  Label5 = MakeLabel(this, "Label5", "Objet", 8, 72, 38, 16);
  Edit4 = observationEdit("Edit4", 70, "");
  Label6 = MakeLabel(this, "Label6", "Telescope", 8, 96, 76, 16);
  Edit5 = observationEdit("Edit5", 94, "");
  Label7 = MakeLabel(this, "Label7", "Instrument", 8, 120, 71, 16);
  Edit6 = observationEdit("Edit6", 118, "");
  Label8 = MakeLabel(this, "Label8", "Observateur", 8, 144, 86, 16);
  Edit7 = observationEdit("Edit7", 142, "");
  Label4 = MakeLabel(this, "Label4", "Commentaire ", 8, 168, 96, 16);
  Edit3 = observationEdit("Edit3", 166, "");

  Label2 = MakeLabel(this, "Label2", "Répertoire d'entrée ou \"film\"  QuickCam:", 304, 72, 279, 16);
  DirectoryEdit1 = Place(new DirectoryEdit(this), "DirectoryEdit1", 304, 96, 321, 21);
  Label10 = MakeLabel(this, "Label10", "Préfixe d'entrée", 304, 120, 110, 16);
  Edit9 = Place(new QLineEdit(this), "Edit9", 420, 118, 69, 21);
  CheckBox3 = Place(new QCheckBox("Conserver le nom", this), "CheckBox3", 496, 120, 113, 17);
  Label9 = MakeLabel(this, "Label9", "Préfixe de sortie", 304, 144, 114, 16);
  Edit8 = Place(new QLineEdit(this), "Edit8", 420, 142, 41, 21);
  CheckBox4 = Place(new QCheckBox("Séquence longueur fixe :", this), "CheckBox4", 464, 144, 137, 17);
  Edit11 = Place(new QLineEdit(this), "Edit11", 600, 142, 25, 21);
  Edit11->setEnabled(false);

  Edit2 = Place(new QLineEdit(this), "Edit2", 304, 166, 321, 21);
  Edit2->setReadOnly(true);
  Edit2->setFocusPolicy(Qt::NoFocus);
  SetBoxColour(Edit2, false);
  ProgressBar1 = Place(new QProgressBar(this), "ProgressBar1", 304, 192, 321, 13);
  ProgressBar1->setMinimum(0);
  ProgressBar1->setTextVisible(false);

  CheckBox5 = Place(new QCheckBox("Date-Obs(UT)", this), "CheckBox5", 8, 192, 129, 17);
  CheckBox5->setFont(SansFont(kLabelPixels, true));
  DateTimePicker1 = Place(new QDateEdit(this), "DateTimePicker1", 136, 190, 81, 21);
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(ShortDateFormat());
  DateTimePicker1->setEnabled(false);
  SetBoxColour(DateTimePicker1, false);
  DateTimePicker2 = Place(new QTimeEdit(this), "DateTimePicker2", 216, 190, 73, 21);
  DateTimePicker2->setDisplayFormat("HH:mm:ss");
  DateTimePicker2->setEnabled(false);
  SetBoxColour(DateTimePicker2, false);

  Label3 = MakeLabel(this, "Label3", "Répertoire de sortie", 8, 220, 140, 16);
  SpeedButton1 = Place(new QToolButton(this), "SpeedButton1", 168, 214, 26, 26);
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  SpeedButton1->setToolTip("Nouveau répertoire");
  SpeedButton1->setFocusPolicy(Qt::NoFocus);

  Image1 = Place(new PreviewImage(this), "Image1", 304, 208, 320, 240);
  DirectoryListBox1 = Place(new FolderTree(this), "DirectoryListBox1", 8, 248, 273, 201);

  // The free band under the tree and the preview. The exposure goes with precise time (its cards are
  // written then), the interval with the typed time, as the pickers do.
  CheckBox6 = Place(new QCheckBox("Horodatage précis", this), "CheckBox6", 8, 456, 113, 17);
  Label11 = MakeLabel(this, "Label11", "Pose (s)", 128, 456, 50, 16);
  Edit12 = Place(new QLineEdit(this), "Edit12", 180, 454, 49, 21);
  // The pattern takes "12", "0,5" and "0.5" as well as an empty box, and refuses letters and signs
  // as they are typed. A validator does not check text set by the program.
  Edit12->setValidator(new QRegularExpressionValidator(QRegularExpression(kSecondsPattern), Edit12));
  Edit12->setEnabled(false);
  SetBoxColour(Edit12, false);
  Label12 = MakeLabel(this, "Label12", "Intervalle (s)", 236, 456, 82, 16);
  Edit13 = Place(new QLineEdit(this), "Edit13", 320, 454, 57, 21);
  // As for the exposure, with an optional "1/" in front: both "0,04" and "1/25" pass.
  Edit13->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QString("(1/)?") + kSecondsPattern), Edit13));
  Edit13->setEnabled(false);
  SetBoxColour(Edit13, false);
  CheckBox7 = Place(new QCheckBox("format SER", this), "CheckBox7", 392, 456, 81, 17);
  // Frame numbers from 1; an empty box is the film's first frame, its last, a step of 1.
  const auto frameNumberBox = [this](const char* name, int left) {
    QLineEdit* box = Place(new QLineEdit(this), name, left, 478, 49, 21);
    // Nine digits at most keep the number at 999999999 or below, which fits a 32-bit int.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), box));
    return box;
  };
  Label13 = MakeLabel(this, "Label13", "Images : de", 8, 480, 70, 16);
  Edit14 = frameNumberBox("Edit14", 80);
  Label14 = MakeLabel(this, "Label14", "à", 134, 480, 12, 16);
  Edit15 = frameNumberBox("Edit15", 148);
  Label15 = MakeLabel(this, "Label15", "pas", 204, 480, 24, 16);
  Edit16 = frameNumberBox("Edit16", 230);

  // The clicked signal comes from a click and not from setChecked, so ticking a box from code runs
  // none of these rules. That is why FormCreate brings the FITS controls and Edit11 into line
  // itself.
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
  connect(CheckBox3, &QCheckBox::clicked, this, &TForm1::CheckBox3Click);
  connect(CheckBox4, &QCheckBox::clicked, this, &TForm1::CheckBox4Click);
  connect(CheckBox5, &QCheckBox::clicked, this, &TForm1::CheckBox5Click);
  connect(CheckBox6, &QCheckBox::clicked, this, &TForm1::CheckBox6Click);
  connect(RadioButton1, &QRadioButton::clicked, this, &TForm1::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &TForm1::RadioButton2Click);
}

void TForm1::SetTabOrder() {
  // Each entry is chained to the one before, so a new control belongs in this list at its place in
  // the Tab order. The folder box enters with its inner Edit, the widget that takes the focus; the
  // controls set to NoFocus are left out.
  const QWidget* const order[] = {Button1,   Button3,         Button2,         CheckBox1,        CheckBox2,
                                  RadioButton1, RadioButton2, RadioGroup1->Item(0), RadioGroup1->Item(1),
                                  RadioGroup1->Item(2), Edit4, Edit5, Edit6, Edit7, Edit3, DirectoryEdit1->Edit,
                                  Edit9, Edit8, CheckBox4, Edit11, CheckBox3, DateTimePicker1, DateTimePicker2,
                                  CheckBox5, DirectoryListBox1, CheckBox6, Edit12, Edit13, CheckBox7,
                                  Edit14, Edit15, Edit16};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
  }
}

// Brings the window into its starting state in a fixed order: stored settings, then the film
// folder of the start options, then the enabled states, and only then the first frame, which is
// read with the options the window now holds.
void TForm1::FormCreate(const StartOptions& options) {
  StartDir = QDir::toNativeSeparators(QDir::currentPath()).toStdString();
  HelpFile = AddBackslash(StartDir) + "vantelor.hlp";

  // A failure in one step is shown once the window is up; the others run all the same, since every
  // command relies on them.
  std::vector<std::string>& startErrors = startErrors_;
  std::string storedOutputFolder;
  try {
    storedOutputFolder = store_.Load(settings_);
  } catch (const UnreadSettings& unread) {
    // The values that could be read are in; the folder too.
    storedOutputFolder = unread.OutputFolder;
    startErrors.push_back(unread.what());
  } catch (const Error& error) {
    startErrors.push_back(error.what());
  }
  if (!options.FilmFolder.empty()) DirectoryEdit1->SetText(Q(options.FilmFolder));
  UpdateFitsControls();
  // With both boxes ticked Edit11 stays disabled: keeping the names overrides the fixed length.
  const bool widthEnabled = CheckBox4->isChecked() && !CheckBox3->isChecked();
  Edit11->setEnabled(widthEnabled);
  SetBoxColour(Edit11, widthEnabled);

  frame_ = FrameState{};
  ClearPreview();
  try {
    const ConversionOptions current = Options();
    ScanFilm(current, frame_, runHost_)->ShowFirstFrame(frame_, current.ColourMode, runHost_);
  } catch (const Error& error) {
    startErrors.push_back(error.what());
  }

  // SelectFolder returns false for a folder that is gone, such as one deleted since the last
  // session; the tree then falls back to the current folder.
  if (storedOutputFolder.empty() || !DirectoryListBox1->SelectFolder(Q(storedOutputFolder))) {
    DirectoryListBox1->SelectFolder(QDir::currentPath());
  }
  // The tree shows the chosen folder from the first moment, not the root while it loads.
  DirectoryListBox1->LoadUpToSelection();

  // UtOffset is what must be added to local time to get UTC: at 14:00 local and 12:00 UTC it is
  // minus two hours, and the pickers then show 12:00. The date comes from a shifted value too, so
  // near midnight it can differ from the local one.
  const DateTime local = EncodeDateTime(LocalNow());
  UtOffset = EncodeDateTime(UtcNow()) - local;
  const CivilTime dateNow = DecodeDateTime(EncodeDateTime(LocalNow()) + UtOffset);
  DateTimePicker1->setDate(QDate(dateNow.Year, dateNow.Month, dateNow.Day));
  const CivilTime timeNow = DecodeDateTime(EncodeDateTime(LocalNow()) + UtOffset);
  DateTimePicker2->setTime(QTime(timeNow.Hour, timeNow.Minute, timeNow.Second, timeNow.Millisecond));

}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again, for instance when the window is restored after being minimised, and
  // the start errors are to appear once.
  if (shown_) return;
  shown_ = true;
  // Once the window is placed and drawn, so that the boxes open over it.
  QTimer::singleShot(0, this, &TForm1::ShowStartErrors);
}

void TForm1::ShowStartErrors() {
  // The list is taken over before the first box opens, since each box runs its own event loop and
  // other code of the window can run meanwhile.
  const std::vector<std::string> errors = std::move(startErrors_);
  startErrors_.clear();
  for (const std::string& message : errors) ShowError(message);
}

// Called by closeEvent once no run is under way, so the frame cleared here is not in use by a
// conversion.
void TForm1::FormClose() {
  try {
    store_.Save(settings_);
  } catch (const Error& error) {
    // The window closes all the same; what could not be stored is lost.
    ShowError(error.what());
  }
  frame_.CurrentFrame.Clear();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A run lets events through in RepaintNow, so a close can arrive in the middle of it, while
  // RunConversion still works with frame_. Button1Click calls close again when the run is over.
  if (running_) {
    // The run ends first; the window closes then.
    closePending_ = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// Put together afresh at each call, so a run or a refresh sees what the window holds at that
// moment. ManualDate is midnight of the picked day. ManualTime is the picked time on 30 December
// 1899, day zero of OLE dates; in that count 06:00 is 0.25, a fraction with no whole days.
ConversionOptions TForm1::Options() const {
  ConversionOptions options;
  OptionsFromControls(settings_, options);
  options.ManualDate = DateTimeOf(DateTimePicker1->date(), QTime(0, 0));
  options.ManualTime = DateTimeOf(QDate(1899, 12, 30), DateTimePicker2->time());
  options.MoreFilms = DirectoryEdit1->MoreFilms();
  return options;
}

// Exceptions must not leave a slot, as Qt's event loop does not carry them. An Error or a
// std::exception thrown by the command ends here as a box, and the caller goes on after the call,
// which Button1Click needs to undo its running state.
void TForm1::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const Error& error) {
    ShowError(error.what());
  } catch (const std::exception& error) {
    // Not one of ours (memory exhausted, a fault of the program): still no crash.
    ShowError(error.what());
  }
}

// --- Commands -------------------------------------------------------------------------------------

void TForm1::RunFilm() {
  CheckRunSettings(settings_);
  RunConversion(Options(), frame_, runHost_, writers_);
}

void TForm1::Button1Click() {
  // Events let through by RepaintNow could bring in a second start while the first is still on the
  // stack; it is turned away.
  if (running_) return;
  running_ = true;
  // Until the end of the run the window takes no input: what the user clicks or types meanwhile is
  // dropped, not kept for later.
  qApp->installEventFilter(this);
  Guarded([this] { RunFilm(); });
  qApp->removeEventFilter(this);
  // Cleared before the pending close is carried out, because closeEvent would put the close off
  // again if running_ were still set.
  running_ = false;
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

// Returning true swallows the event. Input is dropped only for widgets of this window: a dialog
// opened during the run, such as the overwrite question, is a window of its own, so its window()
// is not this one and it can still be answered. A close request is no input event and still
// reaches closeEvent.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (running_ && event->isInputEvent() && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::Button2Click() { close(); }

void TForm1::Button3Click() {
  Guarded([this] {
    const ConversionOptions options = Options();
    ScanFilm(options, frame_, runHost_)->ShowFirstFrame(frame_, options.ColourMode, runHost_);
  });
}

void TForm1::SpeedButton1Click() {
  const std::optional<QString> name = AskNewFolderName();
  if (!name) return;
  const QString path = DirectoryListBox1->SelectedPath() + QDir::separator() + *name;
  // mkdir makes a single level and returns false if the folder exists already, so a name already
  // taken ends in the warning too.
  if (!QDir().mkdir(path)) {
    ShowWarning("Impossible de créer le répertoire");
    return;
  }
  // Selecting the new folder also makes it the output folder, since OutputFolder reads the tree's
  // selection.
  DirectoryListBox1->SelectFolder(path);
}

void TForm1::SpeedButton2Click() {
  const QString path = FindHelpFile(Q(StartDir), QCoreApplication::applicationDirPath());
  if (path.isEmpty()) {
    ShowMessage("Fichier d'aide introuvable : " + HelpFile);
    return;
  }
  // The guide is HTML; the viewer cannot show the old help file, the desktop may.
  if (!OpenHelp(path) && path.endsWith(".html")) ShowHelpViewer(path);
}

void TForm1::ShowHelpViewer(const QString& path) {
  auto* viewer = new HelpViewer(path, this);
  // Each call makes a new viewer, and no pointer to it is kept here, so it must delete itself when
  // closed.
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
}

// --- Rules ----------------------------------------------------------------------------------------

void TForm1::CheckBox1Click() { UpdateFitsControls(); }
void TForm1::CheckBox2Click() { UpdateFitsControls(); }

// Without FITS output the four text boxes are read-only in the button-face colour rather than
// disabled, so their text can still be selected and copied. Edit3 is not in the list and stays as
// it is.
void TForm1::UpdateFitsControls() {
  const bool fits = CheckBox2->isChecked();
  for (QLineEdit* edit : {Edit4, Edit5, Edit6, Edit7}) {
    edit->setReadOnly(!fits);
    SetBoxColour(edit, fits);
  }
  RadioButton1->setEnabled(fits);
  RadioButton2->setEnabled(fits);
}

// Keeping the names rules out both the prefix and the fixed length. CheckBox4 is disabled but
// keeps its tick, so leaving this option brings the former state back: with the tick set Edit11 is
// enabled again, without it Edit11 stays off.
void TForm1::CheckBox3Click() {
  const bool keep = CheckBox3->isChecked();
  const bool fixed = CheckBox4->isChecked();
  Edit8->setEnabled(!keep);
  Edit11->setEnabled(!keep && fixed);
  CheckBox4->setEnabled(!keep);
  SetBoxColour(Edit11, Edit11->isEnabled());
  SetBoxColour(Edit8, Edit8->isEnabled());
}

void TForm1::CheckBox4Click() {
  const bool fixed = CheckBox4->isChecked();
  Edit11->setEnabled(fixed);
  SetBoxColour(Edit11, fixed);
}

void TForm1::CheckBox5Click() {
  const bool manual = CheckBox5->isChecked();
  // The casts give the list one element type, which cannot be deduced from three different widget
  // classes.
  for (QWidget* picker : {static_cast<QWidget*>(DateTimePicker1), static_cast<QWidget*>(DateTimePicker2),
                          static_cast<QWidget*>(Edit13)}) {
    picker->setEnabled(manual);
    SetBoxColour(picker, manual);
  }
}

void TForm1::CheckBox6Click() {
  const bool precise = CheckBox6->isChecked();
  Edit12->setEnabled(precise);
  SetBoxColour(Edit12, precise);
}

// With auto-exclusion off, a click on the ticked button unticks it and the other must take over:
// with "8" ticked, one click on it leaves "16 Bits" ticked. The blocker keeps that change from
// sending signals of its own.
void TForm1::RadioButton1Click() {
  const QSignalBlocker blocker(RadioButton2);
  RadioButton2->setChecked(!RadioButton1->isChecked());
}

void TForm1::RadioButton2Click() {
  const QSignalBlocker blocker(RadioButton1);
  RadioButton1->setChecked(!RadioButton2->isChecked());
}

// --- What the run shows ---------------------------------------------------------------------------

void TForm1::SetStatus(const std::string& text) { SetTextShowingItsStart(*Edit2, Q(text)); }
void TForm1::AppendStatus(const std::string& text) { SetTextShowingItsStart(*Edit2, Edit2->text() + Q(text)); }

void TForm1::SetProgressMax(int maximum) {
  // A maximum of 0 is the bar's busy mode, which would run on after a film without frames.
  ProgressBar1->setMaximum(std::max(maximum, 1));
  // Without frames the range is 0 to 1, and a value of 1 left from before would show as a full
  // bar.
  if (maximum <= 0) ProgressBar1->setValue(0);
}
// QProgressBar ignores a value outside its range, so SetProgressMax has to come first.
void TForm1::SetProgressPosition(int position) { ProgressBar1->setValue(position); }
void TForm1::ClearPreview() { Image1->Clear(); }
void TForm1::ShowPreview(const Bitmap& frame, int width, int height) { Image1->Show(frame, width, height); }

// The run holds the thread, so ordinary updates would wait for the event loop; repaint draws at
// once.
void TForm1::RepaintNow() {
  Edit2->repaint();
  Image1->repaint();
  ProgressBar1->repaint();
  // The user's input is let through to be dropped (see eventFilter), so that none waits for the end.
  QCoreApplication::processEvents();
}

void TForm1::ShowMessage(const std::string& text) {
  // An unattended run has nobody to close a modal box, so the text goes to standard error and the
  // call returns.
  if (Unattended) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, Q(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())),
                  Q(text), QMessageBox::Ok, this);
  FitMessageBoxToCaption(box);
  CentreOver(box, *this);
  box.exec();
}

OverwriteAnswer TForm1::AskOverwrite(const std::string& path) {
  if (Unattended) return OverwriteAnswer::All;
  QMessageBox box(QMessageBox::Warning, "Warning", Q("Remplacer le fichier " + path), QMessageBox::NoButton, this);
  // One role for all three keeps them in this order whatever the platform's button layout.
  QPushButton* yes = box.addButton("&Yes", QMessageBox::AcceptRole);
  QPushButton* no = box.addButton("&No", QMessageBox::AcceptRole);
  QPushButton* all = box.addButton("&All", QMessageBox::AcceptRole);
  // Enter answers Yes. Escape or closing the box counts as No, so leaving it without a choice does
  // not agree to overwriting.
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // All three buttons share one role, so the answer is found by comparing the buttons themselves.
  if (box.clickedButton() == yes) return OverwriteAnswer::Yes;
  if (box.clickedButton() == all) return OverwriteAnswer::All;
  return OverwriteAnswer::No;
}

// No value means the dialog was cancelled, which the caller takes as a silent end; an accepted
// dialog gives its text as typed.
std::optional<QString> TForm1::AskNewFolderName() {
  QInputDialog dialog(this);
  dialog.setWindowTitle("Nouveau répertoire");
  dialog.setLabelText(QString());
  dialog.setTextValue(QString());
  dialog.setOkButtonText("OK");
  dialog.setCancelButtonText("Cancel");
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(255);
  FitToCaption(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

void TForm1::ShowWarning(const std::string& text) {
  if (Unattended) {
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
    return;
  }
  QMessageBox box(QMessageBox::Warning, "Warning", Q(text), QMessageBox::Ok, this);
  FitMessageBoxToCaption(box);
  box.exec();
}

void TForm1::ShowError(const std::string& message) {
  const std::string text = ErrorBoxText(message);
  if (Unattended) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  QMessageBox box(QMessageBox::Critical, Q(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())),
                  Q(text), QMessageBox::Ok, this);
  FitMessageBoxToCaption(box);
  CentreOver(box, *this);
  box.exec();
}

// fromLocalFile treats the whole string as a path, so a "#" in a folder name is not read as the
// start of a URL fragment. The result only tells whether the desktop took the request, not whether
// the document was shown.
bool TForm1::OpenHelp(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// Asks the tree at each call, so there is no stored copy to keep in step; empty when nothing is
// selected.
std::string TForm1::OutputFolder() const { return DirectoryListBox1->SelectedPath().toStdString(); }

}  // namespace vantelor
