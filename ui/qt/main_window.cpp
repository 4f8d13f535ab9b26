/*
 * Builds the conversion window from widgets at fixed pixel places and acts as the view of the
 * model it holds. A click goes to model_.Clicked; the accessors that take a Control find its
 * widget in widgets_, so CreateControls has to run before any of them is called. During a run,
 * running_ and an event filter on the whole application hold back this window's input, and a
 * queued call lifts both after the end. With Unattended set, messages go to standard error and the
 * overwrite question is answered without a box.
 */
#include "ui/qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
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
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QAbstractButton>
#include <QMetaObject>
#include <cstdio>
#include <initializer_list>

#include "ui/model/app_texts.h"
#include "ui/qt/dialog_boxes.h"
#include "ui/qt/help_viewer.h"
#include "ui/qt/mnemonics.h"
#include "ui/qt/shown_text.h"
#include "ui/qt/typed_length_limit.h"

namespace vantelor {
namespace {

// The layout is in fixed pixels, so the fonts are too: sizes at which every text fits its box.
constexpr int kFontPixels = 10;
constexpr int kLabelPixels = 12;
constexpr int kTitlePixels = 17;
constexpr int kObservationTextLimit = 65;
// The design's 480 rows and two more rows of the free band: the frames converted and the FITS sequence,
// the name template and the capture report.
constexpr QSize kWindowSize{639, 528};
// These two rectangles repeat the places CreateControls gives DirectoryListBox1 and Image1. Change
// both together: PlaceGrowingControls puts the tree back on its rectangle at each resize and
// scales the preview from the other one.
constexpr QRect kTreePlace{8, 248, 273, 201};
constexpr QRect kPreviewPlace{304, 208, 320, 240};
// Seconds as typed: digits with "," or "." before the fraction.
constexpr const char* kSecondsPattern = "[0-9]*([.,][0-9]*)?";

// Only the family name is taken from the desktop's general font; its size is left out, since the
// boxes do not grow with it. The style hint matters when that family cannot be matched.
QFont SansFont(int pixels, bool bold) {
  QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  font.setStyleHint(QFont::SansSerif);
  // The boxes were laid out for a narrow face; a condensed one keeps the texts inside them.
  font.setStretch(QFont::Condensed);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Names and places a widget, and returns it with its own type so that creation and assignment fit
// in one line. The position is relative to the parent: CheckBox1 at (8, 11) inside GroupBox1 at
// (8, 32) stands at (16, 43) in the window. The object name is also the key WithMnemonic is given.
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

// The colour is set without naming a colour group, so it holds for the active, inactive and
// disabled states alike: a box keeps the colour given here when it is disabled.
void PaintBox(QWidget* box, bool windowColour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, windowColour ? TForm1::WindowColour() : TForm1::ButtonFaceColour());
  box->setPalette(palette);
}

// The system's short date format, with the month as a number so that it fits the picker.
QString ShortDateFormat() {
  // A format with a month name, such as "d MMM yyyy", is replaced whole by "dd/MM/yyyy";
  // "dd/MM/yy" only gets its year widened to "dd/MM/yyyy". The test for "yyyy" comes first because
  // replacing "yy" in a four-digit year would double it to eight letters.
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (format.contains("MMM")) format = "dd/MM/yyyy";
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return format;
}

// Reads the bytes as UTF-8, the counterpart of the toStdString calls in the accessors.
QString Q(const std::string& text) { return QString::fromStdString(text); }


}  // namespace

// The model is given the window before any control exists, so its constructor must not use the
// view. Only options.Store is moved from; options.FilmFolder is still whole when Start takes it
// below.
TForm1::TForm1(StartOptions options, QWidget* parent)
    : QWidget(parent), model_(*this, std::move(options.Store)) {
  setObjectName("Form1");
  setWindowTitle("Conversion QuickCam version 1.3");
  setWindowIcon(QIcon(":/icons/vantelor.png"));
  setFont(SansFont(kFontPixels, false));
  // The design's size is the smallest that shows every control; a larger window grows the tree and
  // the preview.
  setMinimumSize(kWindowSize);
  // The widgets do not exist yet here. Qt holds back the resize event of a hidden widget until it
  // is shown, so resizeEvent finds the controls created.
  resize(kWindowSize);
  CreateControls();
  SetTabOrder();
  SetKeyboardAccess();
  // Last, because from here on the model may read and set controls, which needs widgets_ filled,
  // and the texts and tab order settled.
  model_.Start(options.FilmFolder);
}

TForm1::~TForm1() = default;

// Both colours are read from the application's palette at each call, not from a box's own palette,
// which PaintBox overwrites.
QColor TForm1::WindowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor TForm1::ButtonFaceColour() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

// Creates the controls, then connects the clicks, then fills widgets_. A new control needs its
// line in widgets_, and a new button also one in the list of connections. Nothing in here may call
// an accessor such as SetText, since the map is filled at the very end.
void TForm1::CreateControls() {
  Label1 = Place(new QLabel("Conversion des fichiers QuickCam", this), "Label1", 8, 8, 322, 24);
  Label1->setFont(SansFont(kTitlePixels, true));

  Button1 = Place(new QPushButton("Conversion", this), "Button1", 336, 8, 70, 25);
  Button3 = Place(new QPushButton("Rafraichir", this), "Button3", 408, 8, 70, 25);
  SpeedButton2 = Place(new QToolButton(this), "SpeedButton2", 480, 8, 70, 25);
  SpeedButton2->setText("Aide");
  // A tool button takes the focus by Tab alone by default; this adds the click, as for the push
  // buttons beside it, and keyPressEvent can then press it on Enter.
  SpeedButton2->setFocusPolicy(Qt::StrongFocus);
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
    // The validator is a child of its edit and is deleted with it.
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
  // The status line can be neither clicked into nor reached by Tab; SetStatus and AppendStatus
  // write to it.
  Edit2->setFocusPolicy(Qt::NoFocus);
  PaintBox(Edit2, false);
  ProgressBar1 = Place(new QProgressBar(this), "ProgressBar1", 304, 192, 321, 13);
  ProgressBar1->setMinimum(0);
  ProgressBar1->setTextVisible(false);

  CheckBox5 = Place(new QCheckBox("Date-Obs(UT)", this), "CheckBox5", 8, 192, 129, 17);
  CheckBox5->setFont(SansFont(kLabelPixels, true));
  DateTimePicker1 = Place(new QDateEdit(this), "DateTimePicker1", 136, 190, 81, 21);
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(ShortDateFormat());
  DateTimePicker1->setEnabled(false);
  PaintBox(DateTimePicker1, false);
  DateTimePicker2 = Place(new QTimeEdit(this), "DateTimePicker2", 216, 190, 73, 21);
  DateTimePicker2->setDisplayFormat("HH:mm:ss");
  DateTimePicker2->setEnabled(false);
  PaintBox(DateTimePicker2, false);

  Label3 = MakeLabel(this, "Label3", "Répertoire de sortie", 8, 220, 140, 16);
  SpeedButton1 = Place(new QToolButton(this), "SpeedButton1", 168, 214, 26, 26);
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  SpeedButton1->setToolTip("Nouveau répertoire");
  SpeedButton1->setFocusPolicy(Qt::StrongFocus);

  Image1 = Place(new PreviewImage(this), "Image1", 304, 208, 320, 240);
  DirectoryListBox1 = Place(new FolderTree(this), "DirectoryListBox1", 8, 248, 273, 201);

  // The free band under the tree and the preview. The exposure goes with precise time (its cards are
  // written then), the interval with the typed time, as the pickers do.
  CheckBox6 = Place(new QCheckBox("Horodatage précis", this), "CheckBox6", 8, 456, 113, 17);
  Label11 = MakeLabel(this, "Label11", "Pose (s)", 128, 456, 50, 16);
  Edit12 = Place(new QLineEdit(this), "Edit12", 180, 454, 49, 21);
  // The pattern lets through "30", "0,5", ".5" and an empty box, but no sign and no second
  // separator. Both "," and "." pass, so whoever reads the text has to take either.
  Edit12->setValidator(new QRegularExpressionValidator(QRegularExpression(kSecondsPattern), Edit12));
  Edit12->setEnabled(false);
  PaintBox(Edit12, false);
  Label12 = MakeLabel(this, "Label12", "Intervalle (s)", 236, 456, 82, 16);
  Edit13 = Place(new QLineEdit(this), "Edit13", 320, 454, 57, 21);
  // An optional "1/" may come before the seconds: "1/25" and "2,5" can be typed, "2/25" cannot.
  Edit13->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QString("(1/)?") + kSecondsPattern), Edit13));
  Edit13->setEnabled(false);
  PaintBox(Edit13, false);
  CheckBox7 = Place(new QCheckBox("format SER", this), "CheckBox7", 392, 456, 81, 17);
  CheckBox8 = Place(new QCheckBox("sommes de contrôle", this), "CheckBox8", 480, 456, 150, 17);
  // Frame numbers from 1; an empty box is the film's first frame, its last, a step of 1.
  const auto frameNumberBox = [this](const char* name, int left) {
    QLineEdit* box = Place(new QLineEdit(this), name, left, 478, 49, 21);
    // Nine digits at most, so the largest entry, 999999999, still fits a 32-bit signed integer.
    // Zero and an empty box pass the validator.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), box));
    return box;
  };
  Label13 = MakeLabel(this, "Label13", "Images : de", 8, 480, 70, 16);
  Edit14 = frameNumberBox("Edit14", 80);
  Label14 = MakeLabel(this, "Label14", "à", 134, 480, 12, 16);
  Edit15 = frameNumberBox("Edit15", 148);
  Label15 = MakeLabel(this, "Label15", "pas", 204, 480, 24, 16);
  Edit16 = frameNumberBox("Edit16", 230);
  // The outputs of the whole film in a column under "format SER"; the template under the frames.
  CheckBox10 = Place(new QCheckBox("format FITS séquence", this), "CheckBox10", 392, 480, 137, 17);
  Label16 = MakeLabel(this, "Label16", "Modèle de nom", 8, 504, 100, 16);
  Edit17 = Place(new QLineEdit(this), "Edit17", 112, 502, 177, 21);
  Edit17->setToolTip("{prefix} {number} {number:N} {stem} {layer} {date} {hhmm} {t} {ss} {object} {filter}, "
                     "ou winjupos ; vide : les noms habituels");
  CheckBox9 = Place(new QCheckBox("Rapport de capture", this), "CheckBox9", 392, 504, 137, 17);

  // Each click goes to the model, after the widget's own change of state.
  for (const auto& [control, widget] : std::initializer_list<std::pair<Control, QAbstractButton*>>{
           {Control::Button1, Button1},           {Control::Button2, Button2},
           {Control::Button3, Button3},           {Control::SpeedButton1, SpeedButton1},
           {Control::SpeedButton2, SpeedButton2}, {Control::CheckBox1, CheckBox1},
           {Control::CheckBox2, CheckBox2},       {Control::CheckBox3, CheckBox3},
           {Control::CheckBox4, CheckBox4},       {Control::CheckBox5, CheckBox5},
           {Control::CheckBox6, CheckBox6},       {Control::CheckBox7, CheckBox7},
           {Control::CheckBox8, CheckBox8},       {Control::CheckBox9, CheckBox9},
           {Control::CheckBox10, CheckBox10},
           {Control::RadioButton1, RadioButton1}, {Control::RadioButton2, RadioButton2}}) {
    // The signal is clicked, not toggled: it comes from the user or from click(), and not from
    // setChecked, so a state set by SetChecked does not come back to the model as a click. The
    // control is copied into the lambda because the loop's variables are gone when it runs.
    connect(widget, &QAbstractButton::clicked, this, [this, c = control] { model_.Clicked(c); });
  }

  // The accessors look controls up here with at(), which throws std::out_of_range for a Control
  // that has no entry. Labels have none, as no Control value is used for them here.
  widgets_ = {{Control::Button1, Button1},
              {Control::Button3, Button3},
              {Control::SpeedButton2, SpeedButton2},
              {Control::Button2, Button2},
              {Control::CheckBox1, CheckBox1},
              {Control::CheckBox2, CheckBox2},
              {Control::RadioButton1, RadioButton1},
              {Control::RadioButton2, RadioButton2},
              {Control::RadioGroup1, RadioGroup1},
              {Control::Edit4, Edit4},
              {Control::Edit5, Edit5},
              {Control::Edit6, Edit6},
              {Control::Edit7, Edit7},
              {Control::Edit3, Edit3},
              {Control::DirectoryEdit1, DirectoryEdit1},
              {Control::Edit9, Edit9},
              {Control::CheckBox3, CheckBox3},
              {Control::Edit8, Edit8},
              {Control::CheckBox4, CheckBox4},
              {Control::Edit11, Edit11},
              {Control::Edit2, Edit2},
              {Control::ProgressBar1, ProgressBar1},
              {Control::CheckBox5, CheckBox5},
              {Control::DateTimePicker1, DateTimePicker1},
              {Control::DateTimePicker2, DateTimePicker2},
              {Control::SpeedButton1, SpeedButton1},
              {Control::Image1, Image1},
              {Control::DirectoryListBox1, DirectoryListBox1},
              {Control::CheckBox6, CheckBox6},
              {Control::Edit12, Edit12},
              {Control::Edit13, Edit13},
              {Control::CheckBox7, CheckBox7},
              {Control::CheckBox8, CheckBox8},
              {Control::Edit14, Edit14},
              {Control::Edit15, Edit15},
              {Control::Edit16, Edit16},
              {Control::CheckBox9, CheckBox9},
              {Control::CheckBox10, CheckBox10},
              {Control::Edit17, Edit17}};
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceGrowingControls();
}

// Lays out what depends on the window's size, from the design's places and not from the current
// ones, so repeated resizes do not add up. At 839 x 628 the window is 200 wider and 100 taller:
// the tree goes from 201 to 301 high, CheckBox6 from y 456 to 556.
void TForm1::PlaceGrowingControls() {
  if (band_.empty()) {
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox6, Label11, Edit12, Label12, Edit13, CheckBox7, CheckBox8,
                                                      Label13, Edit14, Label14, Edit15, Label15, Edit16, CheckBox10,
                                                      Label16, Edit17, CheckBox9}) {
      // The design's tops are noted once, at the first call, before any of these widgets has been
      // moved. A widget added to the band under the tree has to join this list, or the growing
      // tree will cover it.
      band_.emplace_back(w, w->y());
    }
  }
  // Never below zero, so a window smaller than the design leaves the controls at their design
  // places.
  const int wider = std::max(0, width() - kWindowSize.width());
  const int taller = std::max(0, height() - kWindowSize.height());
  DirectoryListBox1->setGeometry(kTreePlace.adjusted(0, 0, 0, taller));
  for (const auto& [w, top] : band_) w->move(w->x(), top + taller);
  // The frame keeps its proportions in the larger room.
  const double scale = std::min(static_cast<double>(kPreviewPlace.width() + wider) / kPreviewPlace.width(),
                                static_cast<double>(kPreviewPlace.height() + taller) / kPreviewPlace.height());
  // The smaller of the two scales applies to both sides of the last picture shown, and adding 0.5
  // rounds to the nearest pixel. With 200 more in width and 100 in height the scales are 1.625 and
  // 1.417, so a 320 x 240 picture is shown at 453 x 340.
  Image1->resize(static_cast<int>(previewBase_.width() * scale + 0.5), static_cast<int>(previewBase_.height() * scale + 0.5));
}

// Turns the list from TabOrder() into real widgets: the radio group stands for its items and the
// directory box for its edit and its button, since the focus goes to these inner widgets.
void TForm1::SetTabOrder() {
  QList<QWidget*> order;
  for (const Control control : TabOrder()) {
    if (control == Control::RadioGroup1) {
      for (int i = 0; i < RadioGroup1->Count(); ++i) order << RadioGroup1->Item(i);
    } else if (control == Control::DirectoryEdit1) {
      order << DirectoryEdit1->Edit << DirectoryEdit1->Button;
    } else {
      order << WidgetOf(control);
    }
  }
  // Qt takes the order in pairs, so the chain has to be linked from front to back: first to
  // second, then second to third. Starting at 1 leaves an empty or one-item list alone.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Runs after CreateControls, as it searches the finished window. The search goes down through all
// levels, so the buttons inside GroupBox1 are found too.
void TForm1::SetKeyboardAccess() {
  for (QLabel* label : findChildren<QLabel*>()) label->setText(WithMnemonic(label->objectName(), label->text()));
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    button->setText(WithMnemonic(button->objectName(), button->text()));
  }
  // Alt+letter on a label goes to the box it names.
  for (const auto& [label, box] : std::initializer_list<std::pair<QLabel*, QWidget*>>{
           {Label5, Edit4}, {Label6, Edit5}, {Label7, Edit6}, {Label8, Edit7}, {Label4, Edit3},
           {Label2, DirectoryEdit1->Edit}, {Label10, Edit9}, {Label9, Edit8}, {Label3, DirectoryListBox1},
           {Label11, Edit12}, {Label12, Edit13}, {Label13, Edit14}, {Label14, Edit15}, {Label15, Edit16},
           {Label16, Edit17}}) {
    label->setBuddy(box);
  }
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] {
    // A shortcut is delivered as a QShortcutEvent, which is no input event and so passes
    // eventFilter; the run has to be checked for here.
    if (!running_) model_.Clicked(Control::SpeedButton2);
  });
}

// Gets the keys that the focused widget has ignored and passed up to its parent.
void TForm1::keyPressEvent(QKeyEvent* event) {
  // Enter on a focused button presses it; the buttons themselves take only the space bar.
  auto* button = qobject_cast<QAbstractButton*>(focusWidget());
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Check boxes and radio buttons are checkable and are left out: Enter does not change a setting.
  // The cast gives null when nothing, or something other than a button, has the focus.
  if (enter && button != nullptr && !button->isCheckable() && button->isEnabled()) {
    button->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window gets a show event again after it was hidden or minimised; the start errors are shown
  // for the first one only.
  if (shown_) return;
  shown_ = true;
  // Once the window is placed and drawn, so that the boxes open over it.
  QTimer::singleShot(0, this, [this] { model_.ShowStartErrors(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  // During a run the window closes when it ends.
  if (!model_.CloseRequested()) {
    // An ignored close event leaves the window open; without this Qt would hide it.
    event->ignore();
    return;
  }
  event->accept();
}

// Installed on the application, so it sees the events of every widget, and picks out those whose
// window is this one. A message box with this window as parent is a window of its own and still
// takes its answer during a run. Paint, resize and close events are not input events and pass as
// well.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Until the end of the run the window takes no input: what the user clicks or types meanwhile is
  // dropped, not kept for later; "Arrêter" (the "Conversion" button), "Sortie" and Esc stop the run.
  if (running_ && event->isInputEvent() && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    // Only while the run goes on: a click that comes after its end is no stop, and no new run.
    const bool stopping = model_.Running();
    // Both conditions are needed: running_ stays set until the queued call in RunStateChanged,
    // while model_.Running() already tells that the run is over. In between, even these two
    // buttons get nothing.
    if (stopping && (watched == Button1 || watched == Button2)) return QWidget::eventFilter(watched, event);
    if (stopping && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      model_.EscapePressed();
    }
    // True means handled: the event goes no further. Esc ends here too, after the model has been
    // told.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// --- The view's controls --------------------------------------------------------------------------

QWidget* TForm1::WidgetOf(Control control) const { return widgets_.at(control); }

// Null for a control that is no line edit, which the callers test for. DirectoryEdit1 is a
// compound widget, so its inner edit is returned.
QLineEdit* TForm1::EditOf(Control control) const {
  if (control == Control::DirectoryEdit1) return DirectoryEdit1->Edit;
  return qobject_cast<QLineEdit*>(WidgetOf(control));
}

// A control without a line edit gives an empty string, the same as an empty box.
std::string TForm1::Text(Control control) const {
  const QLineEdit* edit = EditOf(control);
  return edit == nullptr ? std::string() : edit->text().toStdString();
}

void TForm1::SetText(Control control, const std::string& text) {
  if (QLineEdit* edit = EditOf(control)) SetTextShowingItsStart(*edit, Q(text));
  // A new text replaces the old one with its access key, so the key is worked out again from the
  // button's name.
  if (auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control))) {
    button->setText(WithMnemonic(button->objectName(), Q(text)));
  }
}

bool TForm1::Checked(Control control) const {
  const auto* button = qobject_cast<const QAbstractButton*>(WidgetOf(control));
  return button != nullptr && button->isChecked();
}

void TForm1::SetChecked(Control control, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control));
  if (button == nullptr) return;
  // Keeps the change from reaching listeners of toggled. The two bit-depth buttons are not
  // auto-exclusive, so setting one does not clear the other; the caller sets both.
  const QSignalBlocker blocker(button);
  button->setChecked(checked);
}

void TForm1::SetEnabled(Control control, bool enabled) { WidgetOf(control)->setEnabled(enabled); }

void TForm1::SetReadOnly(Control control, bool readOnly) {
  if (QLineEdit* edit = EditOf(control)) edit->setReadOnly(readOnly);
}

void TForm1::SetBoxColour(Control control, bool windowColour) { PaintBox(WidgetOf(control), windowColour); }

int TForm1::ColourIndex() const { return RadioGroup1->ItemIndex(); }
void TForm1::SetColourIndex(int index) { RadioGroup1->SetItemIndex(index); }

// The pickers are read as two separate values. This one is the chosen day at midnight: 21 June
// 2004 gives {2004, 6, 21, 0, 0, 0, 0}.
DateTime TForm1::PickedDate() const {
  const QDate date = DateTimePicker1->date();
  return EncodeDateTime({date.year(), date.month(), date.day(), 0, 0, 0, 0});
}

// The time is put on 30 December 1899, the day that counts as zero in OLE automation dates:
// 14:30:05 becomes that day at 14:30:05.
DateTime TForm1::PickedTime() const {
  const QTime time = DateTimePicker2->time();
  return EncodeDateTime({1899, 12, 30, time.hour(), time.minute(), time.second(), time.msec()});
}

void TForm1::SetPickers(const CivilTime& date, const CivilTime& time) {
  // An impossible date or time makes an invalid QDate or QTime, which the picker ignores, keeping
  // its former value.
  DateTimePicker1->setDate(QDate(date.Year, date.Month, date.Day));
  DateTimePicker2->setTime(QTime(time.Hour, time.Minute, time.Second, time.Millisecond));
}

std::string TForm1::SelectedFolder() const { return DirectoryListBox1->SelectedPath().toStdString(); }
bool TForm1::SelectFolder(const std::string& path) { return DirectoryListBox1->SelectFolder(Q(path)); }

// --- What the run shows ---------------------------------------------------------------------------

void TForm1::SetStatus(const std::string& text) { SetTextShowingItsStart(*Edit2, Q(text)); }
// The box itself holds the status, so the text so far is read back from it.
void TForm1::AppendStatus(const std::string& text) { SetTextShowingItsStart(*Edit2, Edit2->text() + Q(text)); }

void TForm1::SetProgressMax(int maximum) {
  // A maximum of 0 is the bar's busy mode, which would run on after a film without frames.
  ProgressBar1->setMaximum(std::max(maximum, 1));
  // With no frames the range is 0 to 1 and the position 0, which shows an empty bar.
  if (maximum <= 0) ProgressBar1->setValue(0);
}
void TForm1::SetProgressPosition(int position) { ProgressBar1->setValue(position); }
void TForm1::ClearPreview() { Image1->Clear(); }
void TForm1::ShowPreview(const PreviewPicture& picture) {
  Image1->Show(picture);
  previewBase_ = QSize(picture.Width, picture.Height);
  // After previewBase_ is set, since the new size of Image1 is worked out from it; this fits the
  // picture to a window that has already been enlarged.
  PlaceGrowingControls();
}

// Unlike update(), repaint() draws before it returns, so the progress shows even if the window's
// thread does not get back to its event loop for a while. Like all widget calls it belongs on that
// thread.
void TForm1::RepaintNow() {
  Edit2->repaint();
  Image1->repaint();
  ProgressBar1->repaint();
}

// --- The window -----------------------------------------------------------------------------------

// A queued call: from the run's thread it waits in the window's event queue, and from the window's
// thread it comes after what the window is doing now.
void TForm1::Post(std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); }

// The start takes effect at once, so that no input slips in; the end is put in the queue behind
// the input already waiting there.
void TForm1::RunStateChanged(bool running) {
  if (running) {
    running_ = true;
    // Installing the same filter again moves it and does not add a second one, so a single removal
    // is enough after several starts.
    qApp->installEventFilter(this);
    return;
  }
  // Input that came during the run may still wait in the queue behind its end: it is dropped too, and
  // what comes after the end is taken.
  Post([this] {
    // Another run may have started before this call's turn came; its input must stay blocked, and
    // its own end will lift the filter.
    if (model_.Running()) return;
    running_ = false;
    qApp->removeEventFilter(this);
    // Sent last, when the window takes input again. main.cpp waits for this signal before it grabs
    // the window and quits.
    emit RunEnded();
  });
}

std::string TForm1::ProgramFolder() const { return QCoreApplication::applicationDirPath().toStdString(); }

// --- Boxes ----------------------------------------------------------------------------------------

void TForm1::ShowMessage(const std::string& text) {
  // Nobody is there to press OK, and a modal box would hold up the program for good, so the text
  // goes to standard error.
  if (Unattended) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, Q(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())),
                  Q(text), QMessageBox::Ok, this);
  // Fitted first and centred second: a box that changed its width after being centred would no
  // longer be in the middle.
  FitMessageBoxToCaption(box);
  CentreOver(box, *this);
  box.exec();
}

OverwriteAnswer TForm1::AskOverwrite(const std::string& path) {
  // The one answer that needs no further question, so an unattended run replaces files that are
  // already there.
  if (Unattended) return OverwriteAnswer::All;
  QMessageBox box(QMessageBox::Warning, "Warning", Q("Remplacer le fichier " + path), QMessageBox::NoButton, this);
  // One role for all three keeps them in this order whatever the platform's button layout.
  QPushButton* yes = box.addButton("&Yes", QMessageBox::AcceptRole);
  QPushButton* no = box.addButton("&No", QMessageBox::AcceptRole);
  QPushButton* all = box.addButton("&All", QMessageBox::AcceptRole);
  box.setDefaultButton(yes);
  // Esc and the box's close button count as "No", so a dismissed box leaves the file alone, while
  // Enter takes the default, "Yes".
  box.setEscapeButton(no);
  box.exec();
  // The buttons are told apart by their pointers, since they share one role and exec() gives no
  // standard button for added ones.
  if (box.clickedButton() == yes) return OverwriteAnswer::Yes;
  if (box.clickedButton() == all) return OverwriteAnswer::All;
  return OverwriteAnswer::No;
}

// Cancel gives no value, whereas OK on an empty box gives an empty string; the caller has to tell
// the two apart.
std::optional<QString> TForm1::AskNewFolderName() {
  QInputDialog dialog(this);
  dialog.setWindowTitle("Nouveau répertoire");
  dialog.setLabelText(QString());
  dialog.setTextValue(QString());
  dialog.setOkButtonText("OK");
  dialog.setCancelButtonText("Cancel");
  // QInputDialog has no length limit of its own to set, so its inner line edit is looked up; the
  // test covers a dialog that has none.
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
  // Worked out before the branch, so that the box and standard error carry the same words.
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

std::optional<std::string> TForm1::AskFolderName() {
  const std::optional<QString> name = AskNewFolderName();
  if (!name) return std::nullopt;
  return name->toStdString();
}

// False when the desktop could not open the file; ShowHelpViewer is there for that case.
bool TForm1::OpenHelp(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void TForm1::ShowHelpViewer(const QString& path) {
  // show() returns at once, so the viewer has to live on the heap. It is deleted when the user
  // closes it, or with this window, its parent, if that goes first.
  auto* viewer = new HelpViewer(path, this);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
}

}  // namespace vantelor
