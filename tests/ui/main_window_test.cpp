/*
 * Exercises the program's main window through its real widgets, using a subclass that records each
 * dialog and replies from preset answers; a few tests let the real boxes open instead. A typical
 * test writes a small film into its own working folder, builds a form on a store that keeps
 * nothing, clicks, waits for the conversion thread to end, then reads the widgets and the output
 * folder. Several tests also run the batch converter on the same film and compare the two sets of
 * files. The home and current folders must be set before a form is built, because its defaults
 * come from them.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/errors.h"
#include "tests/support/avi_bytes.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/ser_bytes.h"
#include "tests/ui/model/window_rules_table.h"
#include "ui/model/app_texts.h"
#include "ui/model/help_file.h"
#include "ui/qt/dialog_boxes.h"
#include "ui/qt/help_viewer.h"
#include "ui/qt/main_window.h"
#include "ui/qt/mnemonics.h"
#include "ui/qt/qt_translations.h"

using namespace vantelor;

namespace {

// The window with its dialogs answered by the test instead of a user.
class TestForm : public TForm1 {
 public:
  using TForm1::TForm1;

  // The path is recorded before the answer is chosen, so Questions counts the question whatever
  // the reply. Preset answers are used up in order; when none is left the reply is No, so an
  // unexpected question interrupts the run instead of replacing a file.
  OverwriteAnswer AskOverwrite(const std::string& path) override {
    Questions.push_back(path);
    if (Answers.empty()) return OverwriteAnswer::No;
    const OverwriteAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // An empty optional stands for a cancelled dialog. It is not the same as an empty string, which
  // is a confirmed but blank name and leads to a failure message.
  std::optional<QString> AskNewFolderName() override {
    ++NameQuestions;
    return FolderName;
  }
  void ShowWarning(const std::string& text) override { Warnings.push_back(text); }
  void ShowError(const std::string& message) override { Errors.push_back(message); }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  // True tells the window that the desktop has opened the file, so the program's own viewer is not
  // brought up.
  bool OpenHelp(const QString& path) override {
    HelpOpened.push_back(path);
    return true;
  }

  // What the window asked and showed, in order, for the test to compare. Nothing here is reset
  // between two runs of one form, so a test that counts anew has to clear the list first.
  std::vector<std::string> Questions;
  std::deque<OverwriteAnswer> Answers;
  int NameQuestions = 0;
  std::optional<QString> FolderName;
  std::vector<std::string> Warnings, Errors, Messages;
  std::vector<QString> HelpOpened;
};

// A store that keeps nothing, for tests that are not about the settings.
StartOptions NoStore(const std::string& film = "") {
  StartOptions options;
  options.FilmFolder = film;
  // The empty text returned by Load means that no output folder was stored, so the window stays on
  // the test's current folder. The film folder comes in as a start option, not as a stored text.
  options.Store.Load = [](SettingsControls&) { return std::string(); };
  options.Store.Save = [](const SettingsControls&) {};
  return options;
}

// Puts stored check states into the controls as the settings store does: a changed check box runs its
// click rule, a radio button that becomes checked unchecks its partner and runs its click rule.
void StoreChecks(SettingsControls& controls, const std::vector<std::pair<SettingBox, bool>>& values) {
  for (const auto& [box, value] : values) {
    // The old state must be read before the write, because the click rule runs only on a change: a
    // box stored as it already stands is left alone.
    const bool was = controls.Checked(box);
    controls.SetChecked(box, value);
    const bool radio = box == SettingBox::FormatFITS8 || box == SettingBox::FormatFITS16;
    // Unchecking a radio button runs no rule and does not check its partner, so a stored pair can
    // leave both buttons unchecked.
    if (radio) {
      if (value && !was) {
        controls.SetChecked(box == SettingBox::FormatFITS8 ? SettingBox::FormatFITS16 : SettingBox::FormatFITS8, false);
        controls.RunClickRule(box);
      }
    } else if (value != was) {
      controls.RunClickRule(box);
    }
  }
}

void WriteFrames(const QString& folder, const std::vector<std::string>& names, int width, int height) {
  // Each frame gets the same gradient: red is 20 times x, green 20 times y, blue a constant 90.
  // The casts keep the low eight bits, so on wide frames the red starts again: x = 13 gives 260,
  // stored as 4.
  for (const std::string& name : names) {
    testing::WriteFileBytes((folder + "/").toStdString() + name, testing::EncodeBmp24(width, height, [](int x, int y) {
                              return Colour{static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20), 90};
                            }));
  }
}

// Clicks run a conversion on a thread of its own; this waits until the window has shown its end.
void WaitForTheRun(TForm1& form) {
  // The macro runs the event loop while it polls, and the end of the run can only reach the window
  // through that loop. On a timeout the macro returns from this helper alone, with the test marked
  // as failed, and the caller goes on.
  QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 60000);
}

// A written file's bytes as two runs of the same choices into two folders give them: the FITS cards
// of the moment of conversion (the UTC date, the local clock) blanked in every header, and the
// report's line of its output folder left out.
QByteArray WithoutTheRunsOwn(const QString& path, const QString& folder) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  if (path.endsWith(".fit")) {
    // A FITS header is made of cards of 80 bytes, so the scan moves by whole cards, and each card
    // found is replaced by as many blanks, which keeps the length and the position of the rest.
    // The scan goes through the whole file, so that headers after the first are covered too.
    for (qsizetype card = 0; card + 80 <= bytes.size(); card += 80) {
      if (bytes.mid(card, 8) == "DATE    " || bytes.mid(card, 8) == "HISTORY ") bytes.replace(card, 80, QByteArray(80, ' '));
    }
  }
  // The line is looked up with the folder in it, so the caller must pass the folder that this very
  // run wrote to. With another one the line would stay and two equal reports would seem different.
  if (path.endsWith(".rapport.txt")) bytes.replace(("Répertoire de sortie : " + folder + "\n").toUtf8(), "");
  return bytes;
}

// The form shows by the Base colour whether a box can be edited. The Active group is read
// explicitly, so the result does not depend on the window having the focus.
QColor BaseOf(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Base); }

// The window's real widgets under the rules table: clicked with the mouse, read from the widgets.
class QtDriver : public testing::WindowDriver {
 public:
  explicit QtDriver(const std::string& film) : form_(NoStore(film)) {}
  // The form is destroyed right after this body, so a run that a click has started must have ended
  // before that.
  ~QtDriver() override { WaitForTheRun(form_); }

  // Goes through press and release events instead of calling click(), so the widget decides what
  // becomes of them: a disabled control ignores the click as it would a user's.
  void Click(Control c) override { QTest::mouseClick(Widget(c), Qt::LeftButton); }
  bool Enabled(Control c) const override { return Widget(c)->isEnabled(); }
  // A control that is not a line edit counts as not read-only, just as Checked counts one that is
  // not a button as unchecked. The rules table can therefore put the same questions to any
  // control.
  bool ReadOnly(Control c) const override {
    const auto* edit = qobject_cast<const QLineEdit*>(Widget(c));
    return edit != nullptr && edit->isReadOnly();
  }
  bool WindowColoured(Control c) const override { return BaseOf(Widget(c)) == TForm1::WindowColour(); }
  bool Checked(Control c) const override {
    const auto* button = qobject_cast<const QAbstractButton*>(Widget(c));
    return button != nullptr && button->isChecked();
  }
  // Hands the list over and leaves an empty one behind, so each call reports only what has
  // happened since the one before.
  std::vector<std::string> TakeActions() override { return std::exchange(form_.Actions, {}); }

 private:
  // Turns the window's hooks into the short action names that the rules table works with. The
  // hooks pass on to the base class with two exceptions: CloseWindow only records, so the window
  // stays up for the next step, and AskNewFolderName answers as cancelled, so no folder is made.
  class Form : public TestForm {
   public:
    using TestForm::TestForm;
    void RunStateChanged(bool running) override {
      if (running) Actions.push_back("run");
      TestForm::RunStateChanged(running);
    }
    void SetStatus(const std::string& text) override {
      // The count line is written when the film folder is scanned, so its opening words are taken
      // as the sign of a scan. Other status texts pass without being recorded.
      if (text.starts_with("Il y a ")) Actions.push_back("scan");
      TestForm::SetStatus(text);
    }
    void CloseWindow() override { Actions.push_back("close"); }
    void ShowMessage(const std::string& text) override {
      // A click on the help button counts as the same action whether a file is opened or the
      // search ends in this message, so the table does not depend on which help files the machine
      // has.
      if (text.starts_with("Fichier d'aide introuvable")) Actions.push_back("help");
      TestForm::ShowMessage(text);
    }
    bool OpenHelp(const QString& path) override {
      Actions.push_back("help");
      return TestForm::OpenHelp(path);
    }
    std::optional<QString> AskNewFolderName() override {
      Actions.push_back("folder name");
      return std::nullopt;
    }
    std::vector<std::string> Actions;
  };

  // Found by object name, so the name that ControlName gives must be the one the form has set, and
  // each control the table uses must exist there as a widget.
  QWidget* Widget(Control c) const { return form_.findChild<QWidget*>(ControlName(c)); }

  Form form_;
};

}  // namespace

// Qt Test runs the private slots as test cases in the order they are declared. A slot ending in
// _data supplies the rows for the slot of the same name; initTestCase runs once before them all,
// and init before each test and each row.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  QString workDir_;  // the current folder of every test: the output folder on a first start

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    // No stored settings and no camera film in this home: a first start.
    qputenv("HOME", home_.path().toUtf8());
    // Both variables are needed: where XDG_CONFIG_HOME is set it goes before HOME for the
    // configuration folder, so a value inherited from the session would lead the store to the
    // user's own settings.
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
  }

  void init() {
    // The folder is named after the test function, so the rows of a data-driven test share it:
    // init runs again for each row, and mkpath accepts a folder that is already there with its
    // contents. Tests that need a new film for each row therefore put the row's name into their
    // own folder names.
    workDir_ = home_.path() + "/work-" + QTest::currentTestFunction();
    QVERIFY(QDir().mkpath(workDir_));
    // Has to come before the test builds a form, since the window reads the current folder when it
    // starts, both as its default output folder and as the place of its help file.
    QVERIFY(QDir::setCurrent(workDir_));
  }

  // --- Texts of the boxes ------------------------------------------------------------------------

  void applicationTitle_data() {
    // The title is the file name without its folders, cut at the first dot, with the first letter
    // in capitals and the rest in small letters. So /opt/CONVERT.old.exe loses .old.exe, not just
    // .exe, and becomes Convert.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/vantelor" << "Vantelor";
    QTest::newRow("first dot ends it") << "/opt/CONVERT.old.exe" << "Convert";
    QTest::newRow("mixed case") << "QuickCam" << "Quickcam";
  }
  void applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(ApplicationTitle(path.toStdString())), title);
  }

  void errorBoxText_data() {
    // The rows pin down one rule: a dot is added only when the last character sorts after the dot.
    // The marks ! (33) and ' (39) lie below the dot (46) and stay as they are, while the digit 2
    // (50) and the letters get one. An empty text has no last character and stays empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Disk full" << "Disk full.";
    QTest::newRow("already a dot") << "Convertion terminée." << "Convertion terminée.";
    QTest::newRow("sorts before the dot") << "Erreur !" << "Erreur !";
    QTest::newRow("digit sorts after") << "I/O error 32" << "I/O error 32.";
    QTest::newRow("quote sorts before") << "nom 'x'" << "nom 'x'";
    QTest::newRow("accented letter") << "Répertoire créé" << "Répertoire créé.";
    QTest::newRow("empty") << "" << "";
  }
  void errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
  }

  // --- Start-up ----------------------------------------------------------------------------------

  void firstStartShowsTheDesignDefaults() {
    // The form below uses the real store, which reads this file; one left by another run of the
    // tests would take the place of the defaults checked here.
    QFile::remove(home_.path() + "/config/Selvarin/Lumo.reg");
    TestForm form;  // the real store, on an empty configuration folder

    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Conversion QuickCam version 1.3"));
    QCOMPARE(form.size(), QSize(639, 528));

    // Geometry is relative to the widget's own parent, not to the window: CheckBox1 at (8, 11) is
    // counted from the corner of GroupBox1, which itself starts at (8, 32).
    struct Expect {
      const char* Name;
      QRect Geometry;
      QString Text;
    };
    const Expect table[] = {
        {"Label1", {8, 8, 322, 24}, "Conversion des fichiers QuickCam"},
        {"Button1", {336, 8, 70, 25}, "Conversion"},
        {"Button3", {408, 8, 70, 25}, "Rafraichir"},
        {"SpeedButton2", {480, 8, 70, 25}, "Aide"},
        {"Button2", {552, 8, 70, 25}, "Sortie"},
        {"GroupBox1", {8, 32, 281, 33}, ""},
        {"CheckBox1", {8, 11, 73, 17}, "format PIC"},
        {"CheckBox2", {104, 11, 73, 17}, "format FITS"},
        {"RadioButton1", {184, 11, 33, 17}, "8"},
        {"RadioButton2", {216, 11, 57, 17}, "16 Bits"},
        {"RadioGroup1", {304, 32, 321, 33}, ""},
        {"Label5", {8, 72, 38, 16}, "Objet"},
        {"Edit4", {112, 70, 177, 21}, ""},
        {"Label6", {8, 96, 76, 16}, "Telescope"},
        {"Edit5", {112, 94, 177, 21}, ""},
        {"Label7", {8, 120, 71, 16}, "Instrument"},
        {"Edit6", {112, 118, 177, 21}, "QuickCam"},
        {"Label8", {8, 144, 86, 16}, "Observateur"},
        {"Edit7", {112, 142, 177, 21}, ""},
        {"Label4", {8, 168, 96, 16}, "Commentaire "},
        {"Edit3", {112, 166, 177, 21}, ""},
        {"Label2", {304, 72, 279, 16}, "Répertoire d'entrée ou \"film\"  QuickCam:"},
        {"DirectoryEdit1", {304, 96, 321, 21}, ""},
        {"Label10", {304, 120, 110, 16}, "Préfixe d'entrée"},
        {"Edit9", {420, 118, 69, 21}, "img"},
        {"CheckBox3", {496, 120, 113, 17}, "Conserver le nom"},
        {"Label9", {304, 144, 114, 16}, "Préfixe de sortie"},
        {"Edit8", {420, 142, 41, 21}, "i"},
        {"CheckBox4", {464, 144, 137, 17}, "Séquence longueur fixe :"},
        {"Edit11", {600, 142, 25, 21}, "2"},
        {"Edit2", {304, 166, 321, 21}, ""},
        {"ProgressBar1", {304, 192, 321, 13}, ""},
        {"CheckBox5", {8, 192, 129, 17}, "Date-Obs(UT)"},
        {"DateTimePicker1", {136, 190, 81, 21}, ""},
        {"DateTimePicker2", {216, 190, 73, 21}, ""},
        {"Label3", {8, 220, 140, 16}, "Répertoire de sortie"},
        {"SpeedButton1", {168, 214, 26, 26}, ""},
        {"Image1", {304, 208, 320, 240}, ""},
        {"DirectoryListBox1", {8, 248, 273, 201}, ""},
        {"CheckBox10", {392, 480, 137, 17}, "format FITS séquence"},
        {"Label16", {8, 504, 100, 16}, "Modèle de nom"},
        {"Edit17", {112, 502, 177, 21}, ""},
        {"CheckBox9", {392, 504, 137, 17}, "Rapport de capture"},
    };
    for (const Expect& e : table) {
      auto* w = form.findChild<QWidget*>(e.Name);
      QVERIFY2(w != nullptr, e.Name);
      QCOMPARE(w->geometry(), e.Geometry);
      // Texts are compared without their Alt letter marks, so moving a mark to another letter does
      // not break this table; the marks have a test of their own further down.
      if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(WithoutMnemonic(label->text()), e.Text);
      if (auto* button = qobject_cast<QAbstractButton*>(w)) QCOMPARE(WithoutMnemonic(button->text()), e.Text);
      // Edit2 is left out because it holds the film's count line, which is checked separately
      // below. For widgets that are no label, button or line edit only the geometry counts, and
      // the empty text in their row is not compared with anything.
      if (auto* edit = qobject_cast<QLineEdit*>(w); edit && w != form.Edit2) QCOMPARE(edit->text(), e.Text);
    }
    // With neither a stored film folder nor one given at the start, the form falls back to
    // QuickCam/film under the home folder, here the temporary one.
    QCOMPARE(form.DirectoryEdit1->Text().toStdString(), home_.path().toStdString() + "/QuickCam/film");
    QCOMPARE(form.SpeedButton1->toolTip(), QString("Nouveau répertoire"));

    // States.
    QVERIFY(form.CheckBox1->isChecked());
    QVERIFY(!form.CheckBox2->isChecked());
    QVERIFY(form.RadioButton1->isChecked());
    QVERIFY(!form.RadioButton2->isChecked());
    QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
    QCOMPARE(WithoutMnemonic(form.RadioGroup1->Item(1)->text()), QString("Moyenne RVB"));
    QVERIFY(!form.CheckBox3->isChecked());
    QVERIFY(!form.CheckBox4->isChecked());
    QVERIFY(!form.CheckBox5->isChecked());
    QVERIFY(!form.CheckBox9->isChecked() && !form.CheckBox10->isChecked());
    QVERIFY(form.Edit17->isEnabled());  // "format PIC" writes files that it names
    // The observation boxes are read-only instead of disabled while no FITS output is chosen, and
    // the button colour is the sign of it. The comment box Edit3 is not part of this group and
    // stays open.
    for (QLineEdit* edit : {form.Edit4, form.Edit5, form.Edit6, form.Edit7}) {
      QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
      QCOMPARE(BaseOf(edit), TForm1::ButtonFaceColour());
    }
    QVERIFY(!form.Edit3->isReadOnly());
    QVERIFY(!form.RadioButton1->isEnabled() && !form.RadioButton2->isEnabled());
    QVERIFY(!form.Edit11->isEnabled());
    QCOMPARE(BaseOf(form.Edit11), TForm1::ButtonFaceColour());
    QVERIFY(form.Edit8->isEnabled() && form.CheckBox4->isEnabled());
    for (QWidget* picker : {static_cast<QWidget*>(form.DateTimePicker1), static_cast<QWidget*>(form.DateTimePicker2)}) {
      QVERIFY(!picker->isEnabled());
      QCOMPARE(BaseOf(picker), TForm1::ButtonFaceColour());
    }
    QVERIFY(form.Edit2->isReadOnly());
    QCOMPARE(form.Edit2->focusPolicy(), Qt::NoFocus);
    QCOMPARE(BaseOf(form.Edit2), TForm1::ButtonFaceColour());
    QCOMPARE(form.ProgressBar1->minimum(), 0);
    QCOMPARE(form.SpeedButton1->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form.SpeedButton2->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form.DirectoryEdit1->Button->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form.DirectoryListBox1->indentation(), 19);

    // No film in the default folder: the count line with 0 and the label of the empty frame.
    QCOMPARE(form.Edit2->text(), QString("Il y a 0 images dans le film Format: 32 bits"));
    QCOMPARE(form.Image1->size(), QSize(320, 240));
    QCOMPARE(form.Image1->Picture().pixelColor(160, 120), QColor(128, 128, 128));
    QCOMPARE(form.Image1->Picture().size(), QSize(320, 240));

    QCOMPARE(QString::fromStdString(form.OutputFolder()), QDir::currentPath());
    QCOMPARE(form.Model().StartDir, QDir::currentPath().toStdString());
    QCOMPARE(form.Model().HelpFile, QDir::currentPath().toStdString() + "/vantelor.hlp");

    // The pickers hold the start-up moment in UT.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    // The two pickers hold one moment between them, so date and time are joined before the
    // comparison; the time alone would seem a day off if midnight passed in between. Two minutes
    // are allowed because the form was built before the clock is read here.
    const QDateTime shown(form.DateTimePicker1->date(), form.DateTimePicker2->time(), Qt::UTC);
    QVERIFY2(qAbs(shown.secsTo(utc)) < 120, qPrintable(shown.toString(Qt::ISODate) + " / " + utc.toString(Qt::ISODate)));
    const QDateTime localNow = QDateTime::currentDateTime();
    // UtOffset is a fraction of a day, to be added to local time to reach UT, hence the minus
    // sign: two hours ahead of UTC are 7200 s and give 7200 / -86400 = -0.083. The tolerance of 1
    // / 86400 is one second.
    const double offsetDays = localNow.offsetFromUtc() / -86400.0;
    QVERIFY(qAbs(form.Model().UtOffset - offsetDays) < 1.0 / 86400);
    QVERIFY(form.Errors.empty());
  }

  // Reading order, each button included: "Conserver le nom" before the output prefix, the typed date
  // and time after the box that enables them.
  void tabOrderFollowsTheForm() {
    TestForm form(NoStore());
    const QList<QWidget*> expected = {form.Button1,          form.Button3,          form.SpeedButton2,
                                      form.Button2,          form.CheckBox1,        form.CheckBox2,
                                      form.RadioButton1,     form.RadioButton2,     form.RadioGroup1->Item(0),
                                      form.RadioGroup1->Item(1), form.RadioGroup1->Item(2), form.Edit4,
                                      form.Edit5,            form.Edit6,            form.Edit7,
                                      form.Edit3,            form.DirectoryEdit1->Edit, form.DirectoryEdit1->Button,
                                      form.Edit9,            form.CheckBox3,        form.Edit8,
                                      form.CheckBox4,        form.Edit11,           form.CheckBox5,
                                      form.DateTimePicker1,  form.DateTimePicker2,  form.SpeedButton1,
                                      form.DirectoryListBox1, form.CheckBox6,       form.Edit12,
                                      form.Edit13,           form.CheckBox7,        form.CheckBox8,
                                      form.Edit14,           form.Edit15,           form.Edit16,
                                      form.CheckBox10,       form.Edit17,           form.CheckBox9};
    // The focus chain is a ring that also holds labels, frames and inner widgets, so only expected
    // widgets that take the Tab key are kept, in the order met. The walk ends when it is back at
    // the first button or has found enough, so a control missing from the ring gives a shorter
    // list and a failed comparison, not an endless loop.
    QList<QWidget*> chain;
    QWidget* w = form.Button1;
    do {
      if (expected.contains(w) && (w->focusPolicy() & Qt::TabFocus)) chain.push_back(w);
      w = w->nextInFocusChain();
    } while (w != form.Button1 && chain.size() < expected.size());
    QCOMPARE(chain, expected);
  }

  void everyTextFitsItsBox() {
    TestForm form(NoStore());
    // Puts a count line of ordinary length into the status box, whose text is measured against its
    // width near the end of the test.
    form.SetStatus("Il y a 12 images dans le film Format: 24 bits");
    for (QLabel* label : form.findChildren<QLabel*>()) {
      // Keeps to the form's own captions, whose names begin with Label; labels inside composite
      // widgets or without a text have no fixed box to fit.
      if (label->text().isEmpty() || !label->objectName().startsWith("Label")) continue;
      const QFontMetrics metrics(label->font());
      QVERIFY2(metrics.horizontalAdvance(WithoutMnemonic(label->text())) <= label->width(), qPrintable(label->objectName()));
      // Two pixels more than the label's height are let pass, so a label 16 high takes a font of
      // up to 18.
      QVERIFY2(metrics.height() <= label->height() + 2, qPrintable(label->objectName()));
    }
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
      if (button->text().isEmpty() || button->text() == "...") continue;
      // A check box or a radio button also needs room for its indicator, so its own size hint is
      // the measure. For the other buttons the text alone is measured, with 8 pixels added for the
      // frame.
      const int needed = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)
                             ? button->sizeHint().width()
                             : QFontMetrics(button->font()).horizontalAdvance(WithoutMnemonic(button->text())) + 8;
      QVERIFY2(needed <= button->width(), qPrintable(button->objectName() + ": " + QString::number(needed)));
    }
    const QFontMetrics statusMetrics(form.Edit2->font());
    QVERIFY(statusMetrics.horizontalAdvance(form.Edit2->text()) + 8 <= form.Edit2->width());
    const QDateEdit* date = form.DateTimePicker1;
    // The 20 pixels leave room for what the picker draws beside its text, so the date must fit
    // into what remains.
    QVERIFY2(QFontMetrics(date->font()).horizontalAdvance(date->text()) + 20 <= date->width(), qPrintable(date->text()));
    const QTimeEdit* time = form.DateTimePicker2;
    QVERIFY2(QFontMetrics(time->font()).horizontalAdvance(time->text()) + 20 <= time->width(), qPrintable(time->text()));
  }

  void aLargerWindowGrowsTheTreeAndThePreviewAndNoneIsSmaller() {
    const QString film = workDir_ + "/film";
    QVERIFY(QDir().mkdir(film));
    WriteFrames(film, {"img1.bmp"}, 176, 144);
    TestForm form(NoStore(film.toStdString()));
    form.show();
    QCOMPARE(form.minimumSize(), QSize(639, 528));
    form.resize(500, 300);  // no smaller than the design, which shows every control
    QCOMPARE(form.size(), QSize(639, 528));
    // The place of the first control below the tree, kept to see how far the lower controls move
    // when the window grows.
    const QRect band = form.CheckBox6->geometry();
    form.resize(900, 700);
    QCOMPARE(form.size(), QSize(900, 700));
    QCOMPARE(form.Button2->geometry(), QRect(552, 8, 70, 25));  // the rest keep their places
    QCOMPARE(form.Edit2->geometry(), QRect(304, 166, 321, 21));
    // The height has grown by 700 - 528 = 172 pixels, and the tree takes all of it. The preview's
    // 240 become 412 in the same way, and a frame of 176 x 144 then asks for 412 * 176 / 144 =
    // 503.6 pixels of width, cut to 503, which the wider window has room for.
    QCOMPARE(form.DirectoryListBox1->geometry(), QRect(8, 248, 273, 201 + 172));
    // The frame's proportions (293 x 240 at the design's size) in the larger room.
    QCOMPARE(form.Image1->geometry(), QRect(304, 208, 503, 412));
    QCOMPARE(form.CheckBox6->geometry(), band.translated(0, 172));  // the band stays at the bottom
    QCOMPARE(form.CheckBox9->geometry(), QRect(392, 504 + 172, 137, 17));
    // Only direct children are compared, as their geometry is in the form's own coordinates; a
    // deeper widget's would be relative to its parent. Children that are windows are placed on the
    // screen, so they are passed over.
    for (QWidget* w : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!w->isWindow()) QVERIFY2(form.rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    // Going back to the first size must give back the first places exactly, so the layout has to
    // be worked out from the design and not from the size before.
    form.resize(639, 528);
    QCOMPARE(form.Image1->geometry(), QRect(304, 208, 293, 240));
    QCOMPARE(form.DirectoryListBox1->geometry(), QRect(8, 248, 273, 201));
  }

  // --- Enabling rules ----------------------------------------------------------------------------

  void theWindowsRulesTable() {
    const QString film = workDir_ + "/film";
    QVERIFY(QDir().mkdir(film));
    WriteFrames(film, {"img1.bmp"}, 8, 6);
    // The table gets a factory instead of a window, so it can build the windows it needs, all over
    // the same film of one frame. What comes back is a list of differences from the rules: an
    // empty list is a pass.
    const std::vector<std::string> differences =
        testing::CheckWindowRules([&] { return std::make_unique<QtDriver>(film.toStdString()); });
    QCOMPARE(differences, std::vector<std::string>{});
  }

  void fitsCheckBoxEnablesTheFitsBoxes() {
    TestForm form(NoStore());
    // The loop value is the state expected after the click: the box starts unchecked, so the first
    // click must turn FITS on and the second must turn it off and undo all that the first has
    // done.
    for (const bool fits : {true, false}) {
      QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
      QCOMPARE(form.CheckBox2->isChecked(), fits);
      for (QLineEdit* edit : {form.Edit4, form.Edit5, form.Edit6, form.Edit7}) {
        QCOMPARE(edit->isReadOnly(), !fits);
        QCOMPARE(BaseOf(edit), fits ? TForm1::WindowColour() : TForm1::ButtonFaceColour());
      }
      // The depth buttons are disabled outright, while the text boxes above only turn read-only:
      // two ways of locking that have to be checked separately.
      QCOMPARE(form.RadioButton1->isEnabled(), fits);
      QCOMPARE(form.RadioButton2->isEnabled(), fits);
      QVERIFY(!form.Edit3->isReadOnly());
    }
    // "format PIC" runs the same rule: the FITS boxes follow "format FITS", not it.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(form.Edit4->isReadOnly());
  }

  void radioButtonsStayComplementary() {
    TestForm form(NoStore());
    // The depth buttons are disabled until FITS output is chosen, so without this click the ones
    // that follow would have no effect.
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    QVERIFY(form.RadioButton2->isChecked() && !form.RadioButton1->isChecked());
    QCOMPARE(form.Options().FitsDepth, 16);
    QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
    QVERIFY(form.RadioButton1->isChecked() && !form.RadioButton2->isChecked());
    // A click on the checked "8" leaves it checked.
    QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
    QVERIFY(form.RadioButton1->isChecked() && !form.RadioButton2->isChecked());
    QCOMPARE(form.Options().FitsDepth, 8);
  }

  void keepNameAndWidthRules() {
    TestForm form(NoStore());
    // The width box is open only when the fixed length is ticked and the input name is not kept.
    // The clicks below pass through the combinations of the two, and the colour has to follow the
    // state each time.
    const auto expectEdit11 = [&](bool enabled) {
      QCOMPARE(form.Edit11->isEnabled(), enabled);
      QCOMPARE(BaseOf(form.Edit11), enabled ? TForm1::WindowColour() : TForm1::ButtonFaceColour());
    };
    QTest::mouseClick(form.CheckBox4, Qt::LeftButton);  // fixed width on
    expectEdit11(true);
    QTest::mouseClick(form.CheckBox3, Qt::LeftButton);  // keep the name
    expectEdit11(false);
    QVERIFY(!form.Edit8->isEnabled());
    QCOMPARE(BaseOf(form.Edit8), TForm1::ButtonFaceColour());
    QVERIFY(!form.CheckBox4->isEnabled());
    // The tick survives while the box is disabled. That is what brings the width box back at once
    // when the name is no longer kept, with no second click on the fixed length.
    QVERIFY(form.CheckBox4->isChecked());
    QTest::mouseClick(form.CheckBox4, Qt::LeftButton);  // disabled: no effect
    QVERIFY(form.CheckBox4->isChecked());
    QTest::mouseClick(form.CheckBox3, Qt::LeftButton);  // names from the prefix again, width still asked for
    expectEdit11(true);
    QVERIFY(form.Edit8->isEnabled() && form.CheckBox4->isEnabled());
    QCOMPARE(BaseOf(form.Edit8), TForm1::WindowColour());
    QTest::mouseClick(form.CheckBox4, Qt::LeftButton);
    expectEdit11(false);
  }

  void pickersRule() {
    TestForm form(NoStore());
    // The pickers start disabled, so the first click must open both and the second must close both
    // again, each with its colour.
    for (const bool manual : {true, false}) {
      QTest::mouseClick(form.CheckBox5, Qt::LeftButton);
      // The casts give the list one element type, as the date picker and the time picker are of
      // different classes.
      for (QWidget* picker : {static_cast<QWidget*>(form.DateTimePicker1), static_cast<QWidget*>(form.DateTimePicker2)}) {
        QCOMPARE(picker->isEnabled(), manual);
        QCOMPARE(BaseOf(picker), manual ? TForm1::WindowColour() : TForm1::ButtonFaceColour());
      }
    }
  }

  void optionsComeFromTheControls() {
    TestForm form(NoStore());
    QTest::mouseClick(form.CheckBox5, Qt::LeftButton);
    form.DateTimePicker1->setDate(QDate(2001, 3, 4));
    form.DateTimePicker2->setTime(QTime(21, 5, 12));
    // The spaces are there on purpose: the options must carry the prefix exactly as typed, without
    // trimming.
    form.Edit9->setText(" img ");
    form.RadioGroup1->SetItemIndex(2);
    const ConversionOptions options = form.Options();
    QVERIFY(options.ManualObsTime);
    QCOMPARE(FormatDate(options.ManualDate), std::string("2001-03-04"));
    QCOMPARE(FormatTime(options.ManualTime), std::string("21:05:12"));
    // Joins the whole part of one value with the fraction of the other, which must still fall on 4
    // March. 21:05:12 is 75912 s, or 0.8786 of a day, so a date that was rounded to the nearest
    // day, not cut, would come out as the 5th.
    QCOMPARE(FormatDate(static_cast<DateTime>(static_cast<long long>(options.ManualDate)) +
                        (options.ManualTime - static_cast<long long>(options.ManualTime))),
             std::string("2001-03-04"));
    QCOMPARE(options.InputPrefix, std::string(" img "));
    QCOMPARE(options.ColourMode, 2);
    QCOMPARE(options.OutputFolder, QDir::currentPath().toStdString());
  }

  void observationTextsLimitTypingOnly() {
    TestForm form(NoStore());
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    const QString seventy(70, 'a');
    form.Settings().SetText(SettingText::Object, seventy.toStdString());
    QCOMPARE(form.Edit4->text(), seventy);  // a stored text is taken whole
    // Set from code to leave room for a single character: of the keys c, d and e only the first
    // gets in, so typing ends at 65.
    form.Edit5->setText(QString(64, 'b'));
    form.Edit5->setFocus();
    form.Edit5->end(false);
    QTest::keyClicks(form.Edit5, "cde");
    QCOMPARE(form.Edit5->text(), QString(64, 'b') + "c");
    // A text over the typing limit can still be shortened by hand, and only by what is deleted:
    // one Backspace makes 69 of 70, without cutting the rest down to the limit.
    form.Edit4->end(false);
    QTest::keyClick(form.Edit4, Qt::Key_Backspace);
    QCOMPARE(form.Edit4->text().size(), 69);
  }

  // --- The store's view of the window ------------------------------------------------------------

  void storedChecksRunTheClickRules() {
    StartOptions options = NoStore();
    options.Store.Load = [](SettingsControls& controls) {
      // The three values differ from the start values, so each one runs its click rule. The order
      // matters for the result: the second opens the width box, and the third, which keeps the
      // input name, must close it again together with the prefix box.
      StoreChecks(controls, {{SettingBox::FormatFITS, true}, {SettingBox::Suffixe2, true}, {SettingBox::NomFixe, true}});
      return std::string();
    };
    TestForm form(std::move(options));
    QVERIFY(form.CheckBox3->isChecked() && form.CheckBox4->isChecked());
    QVERIFY(!form.CheckBox4->isEnabled());
    QVERIFY(!form.Edit8->isEnabled() && !form.Edit11->isEnabled());
    QCOMPARE(BaseOf(form.Edit8), TForm1::ButtonFaceColour());
    QCOMPARE(BaseOf(form.Edit11), TForm1::ButtonFaceColour());
    QVERIFY(!form.Edit4->isReadOnly() && form.RadioButton2->isEnabled());
  }

  void storedDepthPairs_data() {
    QTest::addColumn<bool>("fits8");
    QTest::addColumn<bool>("fits16");
    QTest::addColumn<bool>("checked8");
    QTest::addColumn<bool>("checked16");
    QTest::newRow("1 0") << true << false << true << false;
    QTest::newRow("0 1") << false << true << false << true;
    // The window starts with 8 bits checked. Storing 1 for it changes nothing, then 16 becomes
    // checked and clears it, so the later button wins. In the next row 8 is cleared and 16 stays
    // as it was, which leaves neither checked.
    QTest::newRow("1 1") << true << true << false << true;
    QTest::newRow("0 0") << false << false << false << false;
  }
  void storedDepthPairs() {
    QFETCH(bool, fits8);
    QFETCH(bool, fits16);
    StartOptions options = NoStore();
    options.Store.Load = [=](SettingsControls& controls) {
      StoreChecks(controls, {{SettingBox::FormatFITS8, fits8}, {SettingBox::FormatFITS16, fits16}});
      return std::string();
    };
    TestForm form(std::move(options));
    // QTEST compares with the column of the given name in the current row, so the two expected
    // states need no QFETCH.
    QTEST(form.RadioButton1->isChecked(), "checked8");
    QTEST(form.RadioButton2->isChecked(), "checked16");
  }

  void storedColourIndexIsKeptWithinTheItems_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    // An index of -1 means that no item is chosen. Lower values are raised to it, and values past
    // the end come down to 2, the last of the three items, so -7 gives -1 and 5 gives 2.
    QTest::newRow("none") << -1 << -1;
    QTest::newRow("below") << -7 << -1;
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("above") << 5 << 2;
  }
  void storedColourIndexIsKeptWithinTheItems() {
    QFETCH(int, stored);
    TestForm form(NoStore());
    form.Settings().SetColourIndex(stored);
    QTEST(form.Settings().ColourIndex(), "index");
    QTEST(form.Options().ColourMode, "index");
  }

  void storedOutputFolderIsSelectedWhenItExists() {
    const QString stored = workDir_ + "/out";
    QVERIFY(QDir().mkdir(stored));
    // The first folder exists and must be selected; the second does not, and then the window must
    // stay on the current folder without failing to start.
    for (const QString& picDir : {stored, workDir_ + "/gone"}) {
      StartOptions options = NoStore();
      options.Store.Load = [picDir](SettingsControls&) { return picDir.toStdString(); };
      TestForm form(std::move(options));
      QCOMPARE(QString::fromStdString(form.OutputFolder()), picDir == stored ? stored : workDir_);
    }
  }

  void failedLoadStillStartsTheWindow() {
    StartOptions options = NoStore();
    options.Store.Load = [](SettingsControls& controls) -> std::string {
      controls.SetText(SettingText::FilmDir, "/nowhere");
      // Thrown after one text has been set, so the load ends halfway. The window still has to
      // complete its start: count the film's images, select an output folder and set the pickers.
      throw RegistryError("Invalid data type for 'Comment'");
    };
    TestForm form(std::move(options));
    // Runs the work queued so far. The error must still be held back after it, because the window
    // has not been shown.
    QCoreApplication::processEvents();
    QVERIFY(form.Errors.empty());  // shown once the window is up, over it
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QCOMPARE(form.Errors, std::vector<std::string>{"Invalid data type for 'Comment'"});
    QVERIFY(form.Edit2->text().startsWith("Il y a 0 images dans le film Format: "));
    QCOMPARE(QString::fromStdString(form.OutputFolder()), workDir_);
    QVERIFY(form.DateTimePicker1->date().isValid());
  }

  // --- Close -------------------------------------------------------------------------------------

  void closeSavesTheControls() {
    std::map<std::string, std::string> saved;
    int saves = 0;
    StartOptions options = NoStore();
    // Takes the place of the real save and copies what it can read through the store's interface,
    // so the test compares what the store would be handed and needs no file.
    options.Store.Save = [&](const SettingsControls& c) {
      ++saves;
      saved["FilmDir"] = c.Text(SettingText::FilmDir);
      saved["Comment"] = c.Text(SettingText::Comment);
      saved["Prefixe2"] = c.Text(SettingText::Prefixe2);
      saved["Longueur2"] = c.Text(SettingText::Longueur2);
      saved["FormatFITS"] = c.Checked(SettingBox::FormatFITS) ? "1" : "0";
      saved["FormatFITS16"] = c.Checked(SettingBox::FormatFITS16) ? "1" : "0";
      saved["NomFixe"] = c.Checked(SettingBox::NomFixe) ? "1" : "0";
      saved["Couleur"] = std::to_string(c.ColourIndex());
      saved["PICdir"] = c.OutputFolder();
    };
    TestForm window(std::move(options));
    TestForm* form = &window;
    form->show();
    form->DirectoryEdit1->SetText("/films/m42");
    // The spaces around the words must reach the store too, since observation texts are saved as
    // typed.
    form->Edit3->setText("  ciel clair  ");
    form->Edit8->setText("m");
    form->Edit11->setText("4");
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
    QTest::mouseClick(form->CheckBox3, Qt::LeftButton);
    form->RadioGroup1->SetItemIndex(0);
    QTest::mouseClick(form->Button2, Qt::LeftButton);  // "Sortie"
    // The button closes the window, and the close is what saves: the count shows that the two
    // steps together save once, not twice.
    QCOMPARE(saves, 1);
    // Values are saved whether or not their control is enabled: the width 4 is there although the
    // fixed length was never ticked, and the prefix m although keeping the name has closed its
    // box.
    const std::map<std::string, std::string> expected = {
        {"FilmDir", "/films/m42"}, {"Comment", "  ciel clair  "}, {"Prefixe2", "m"},  {"Longueur2", "4"},
        {"FormatFITS", "1"},       {"FormatFITS16", "1"},        {"NomFixe", "1"},   {"Couleur", "0"},
        {"PICdir", workDir_.toStdString()}};
    QCOMPARE(saved, expected);
    QVERIFY(!form->isVisible());
  }

  void failedSaveIsShownAndTheWindowClosesAnyway() {
    StartOptions options = NoStore();
    options.Store.Save = [](const SettingsControls&) { throw RegistryError("Failed to set data for 'PICdir'"); };
    TestForm form(std::move(options));
    form.show();
    // close() is true only when the window has accepted the request, so the failed save may be
    // reported but must not hold the window back.
    QVERIFY(form.close());
    QCOMPARE(form.Errors, std::vector<std::string>{"Failed to set data for 'PICdir'"});
    QVERIFY(!form.isVisible());
  }

  void settingsSurviveARestart() {
    const QString store = home_.path() + "/config/Selvarin/Lumo.reg";
    QFile::remove(store);
    {
      // The block ends the life of this window before the next one is built, so the second window
      // can have the values from the stored file only.
      TestForm form;
      form.show();
      form.Edit9->setText("cap");
      QTest::mouseClick(form.CheckBox5, Qt::LeftButton);
      form.Edit17->setText("{stem}_{number:4}");
      QTest::mouseClick(form.CheckBox9, Qt::LeftButton);
      // Must come before the click on the depth: the depth buttons are enabled by the FITS files
      // or by the FITS sequence, and the FITS files stay off in this test.
      QTest::mouseClick(form.CheckBox10, Qt::LeftButton);
      QTest::mouseClick(form.RadioButton2, Qt::LeftButton);  // the sequence's depth
      form.close();
    }
    QVERIFY(QFile::exists(store));
    TestForm again;
    QCOMPARE(again.Edit9->text(), QString("cap"));
    QVERIFY(again.CheckBox5->isChecked());
    QVERIFY(again.DateTimePicker1->isEnabled());
    QCOMPARE(again.Edit17->text(), QString("{stem}_{number:4}"));
    QVERIFY(again.CheckBox9->isChecked() && again.CheckBox10->isChecked());
    QVERIFY(again.RadioButton2->isChecked() && again.RadioButton2->isEnabled());
    const ConversionOptions options = again.Options();
    QVERIFY(options.Report && options.FitsSequenceOutput && !options.FitsOutput);
    QCOMPARE(options.FitsDepth, 16);
    QCOMPARE(options.NameTemplate, std::string("{stem}_{number:4}"));
    QCOMPARE(QString::fromStdString(again.OutputFolder()), workDir_);
    // Later starts in the same home would read this file, those of the batch command included, so
    // it is not left behind.
    QFile::remove(store);
  }

  // --- Commands ----------------------------------------------------------------------------------

  void newFolderIsCreatedAndSelected() {
    TestForm form(NoStore());
    form.FolderName = QString("nuit du 4");
    // The click goes through to the end at once, as the question for the name is answered from
    // FolderName. The name has spaces in it, which must be kept as they are.
    form.SpeedButton1->click();
    QCOMPARE(form.NameQuestions, 1);
    QVERIFY(QFileInfo(workDir_ + "/nuit du 4").isDir());
    QCOMPARE(QString::fromStdString(form.OutputFolder()), workDir_ + "/nuit du 4");
    QVERIFY(form.Warnings.empty());
  }

  void theTreeShowsNoHiddenFolderAndANewOneInItsPlace() {
    for (const char* name : {".cache", "bbb", "ccc"}) QVERIFY(QDir(workDir_).mkdir(name));
    TestForm form(NoStore());
    FolderTree* tree = form.DirectoryListBox1;
    // Reads the names from the model in row order, so a comparison covers the sorting as well as
    // the filter that leaves .cache out.
    const auto listed = [&] {
      QStringList names;
      const QModelIndex parent = tree->Model->index(workDir_);
      for (int row = 0; row < tree->Model->rowCount(parent); ++row) names << tree->Model->index(row, 0, parent).data().toString();
      return names;
    };
    // The spy has to exist before the listing is asked for, or the signal that tells of its end
    // could be missed.
    const QSignalSpy loaded(tree->Model, &QFileSystemModel::directoryLoaded);
    tree->Model->fetchMore(tree->Model->index(workDir_));
    // The model lists folders on a thread of its own, slow in the sanitizer build on a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"bbb", "ccc"}), 30000);
    // The whole listing in, not only its first rows: a listing made before the new folder and taken in
    // after it would drop that folder until the next one.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(loaded.begin(), loaded.end(),
                                         [&](const QList<QVariant>& signal) { return signal.value(0).toString() == workDir_; }),
                             30000);
    form.FolderName = QString("aaa");
    form.SpeedButton1->click();
    // The new folder must appear in its sorted place, above bbb, and not at the end where a plain
    // insertion would put it. The wait is needed because the model takes note of it in its own
    // time.
    QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"aaa", "bbb", "ccc"}), 30000);
    QCOMPARE(tree->Model->filePath(tree->currentIndex()), workDir_ + "/aaa");
    QCOMPARE(QString::fromStdString(form.OutputFolder()), workDir_ + "/aaa");
  }

  void newFolderFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("exists already") << "taken";
    QTest::newRow("empty name: the selected folder itself") << "";
    // Only the last level is created, so a missing parent is a failure, and the check at the end
    // makes sure that no half of the path has been left behind.
    QTest::newRow("parent missing") << "absent/child";
  }
  void newFolderFailures() {
    QFETCH(QString, name);
    // The rows share this working folder, so from the second row on the call finds the folder
    // already there and simply returns false.
    QDir(workDir_).mkdir("taken");
    TestForm form(NoStore());
    form.FolderName = name;
    form.SpeedButton1->click();
    QCOMPARE(form.Warnings, std::vector<std::string>{"Impossible de créer le répertoire"});
    QCOMPARE(QString::fromStdString(form.OutputFolder()), workDir_);
    QVERIFY(!QFileInfo(workDir_ + "/absent").exists());
  }

  void newFolderCancelledDoesNothing() {
    TestForm form(NoStore());
    form.FolderName = std::nullopt;
    form.SpeedButton1->click();
    QVERIFY(form.Warnings.empty());
    // A cancelled question must leave no trace on the disk either: neither a folder nor, checked
    // just above, a warning.
    QCOMPARE(QDir(workDir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
  }

  void helpFallsBackToTheGuideAndToOurOwnViewer() {
    class HelpForm : public TestForm {
     public:
      using TestForm::TestForm;
      // The base class still records the path, but its reply is replaced, so the test decides
      // whether the desktop is able to open the file.
      bool OpenHelp(const QString& path) override {
        TestForm::OpenHelp(path);
        return DesktopOpens;
      }
      // Stands in for the program's own viewer and keeps the path, so no second window opens
      // during the test.
      void ShowHelpViewer(const QString& path) override { Viewed.push_back(path); }
      bool DesktopOpens = true;
      std::vector<QString> Viewed;
    };
    HelpForm form(NoStore());
    QFile guide(workDir_ + "/vantelor.html");
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.write("<html><body><h1>Guide</h1></body></html>");
    guide.close();
    form.SpeedButton2->click();
    QCOMPARE(form.HelpOpened, std::vector<QString>{workDir_ + "/vantelor.html"});
    QVERIFY(form.Viewed.empty() && form.Messages.empty());

    form.DesktopOpens = false;  // a desktop with nothing to open HTML: our own viewer, never nothing
    form.SpeedButton2->click();
    QCOMPARE(form.Viewed, std::vector<QString>{workDir_ + "/vantelor.html"});

    QFile hlp(workDir_ + "/vantelor.hlp");  // the help file of the start folder comes first
    // An empty file will do, since its presence is all that the choice depends on; the file itself
    // is never opened here.
    QVERIFY(hlp.open(QIODevice::WriteOnly));
    hlp.close();
    form.DesktopOpens = true;
    form.SpeedButton2->click();
    QCOMPARE(form.HelpOpened.back(), workDir_ + "/vantelor.hlp");
  }

  void helpFileIsLookedForInstalledThenBesideTheProgram() {
    // The order of the list is the order of the search: the help file of the start folder, the
    // installed guide, the guide beside the program, and last the guide of the start folder. The
    // installed path is found from the program's folder: /opt/v/bin/../share becomes /opt/v/share.
    const std::vector<std::string> candidates = HelpFileCandidates("/start", "/opt/v/bin");
    QCOMPARE(candidates, std::vector<std::string>({"/start/vantelor.hlp", "/opt/v/share/doc/vantelor/vantelor.html",
                                                   "/opt/v/bin/vantelor.html", "/start/vantelor.html"}));
  }

  void helpViewerShowsTheGuide() {
    QFile guide(workDir_ + "/vantelor.html");
    QVERIFY(guide.open(QIODevice::WriteOnly));
    // The accented letter is written as its two UTF-8 bytes and the page declares no character
    // set, so the viewer itself has to take the file as UTF-8 to give the letter back.
    guide.write("<html><body><h1>Premi\xc3\xa8re conversion</h1></body></html>");
    guide.close();
    HelpViewer viewer(workDir_ + "/vantelor.html");
    QVERIFY(viewer.Browser->toPlainText().contains(QString::fromUtf8("Première conversion")));
  }

  void helpOpensTheHelpFileOfTheStartFolder() {
    TestForm form(NoStore());
    form.SpeedButton2->click();
    // What was looked for, and where: the help file, then the guide.
    const std::string program = QCoreApplication::applicationDirPath().toStdString();
    const std::string start = workDir_.toStdString();
    // The four places are named in the order of the search, the installed one with its ".."
    // resolved. The comparison holds only as long as no guide lies beside the test program or in
    // the shared folder next to it.
    QCOMPARE(form.Messages, std::vector<std::string>{"Fichier d'aide introuvable : " + start + "/vantelor.hlp, " +
                                                     QDir::cleanPath(QString::fromStdString(program) +
                                                                     "/../share/doc/vantelor/vantelor.html")
                                                         .toStdString() +
                                                     ", " + program + "/vantelor.html, " + start + "/vantelor.html"});
    QVERIFY(form.HelpOpened.empty());
    QFile help(workDir_ + "/vantelor.hlp");
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    // The search is made again at each click, so a help file added after the start of the window
    // is found.
    form.SpeedButton2->click();
    QCOMPARE(form.HelpOpened, std::vector<QString>{workDir_ + "/vantelor.hlp"});
  }

  void refreshRescansTheFilmFolder() {
    const QString film = workDir_ + "/film";
    QVERIFY(QDir().mkdir(film));
    TestForm form(NoStore(film.toStdString()));
    QVERIFY(form.Edit2->text().startsWith("Il y a 0 images dans le film"));
    // Leaves a value in the bar, so that the zero checked after the refresh cannot be the one from
    // the start.
    form.ProgressBar1->setValue(5);
    // The scan takes the prefix as it stands when the button is pressed: with the default img the
    // file created below would not be counted.
    form.Edit9->setText("cap");
    QFile(film + "/cap1.bmp").open(QIODevice::WriteOnly);  // counted, though not a picture
    form.Button3->click();
    QVERIFY2(form.Edit2->text().startsWith("Il y a 1 images dans le film"), qPrintable(form.Edit2->text()));
    QCOMPARE(form.ProgressBar1->value(), 0);
    // The frame cannot be loaded: the error box, the count line stays.
    QCOMPARE(form.Errors.size(), std::size_t{1});
    // The format is known only from a frame that has been loaded, so here the line ends where
    // "Format: 24 bits" would follow.
    QCOMPARE(form.Edit2->text(), QString("Il y a 1 images dans le film"));
  }

  void aTypedSerFileIsTheFilm() {
    const QString out = workDir_ + "/out";
    QVERIFY(QDir().mkdir(out));
    testing::SerSpec spec;
    spec.ColorId = 100;
    spec.Width = 4;
    spec.Height = 2;
    // A colour frame of 4 x 2 pixels has 4 * 2 * 3 = 24 samples. The colour code 100 is RGB in the
    // SER format, which is where the 24 bits in the count line come from.
    spec.Frames.assign(2, std::vector<std::uint16_t>(24, 90));
    // The extension is in capitals to see that such a file is recognised too; the second film
    // further down has it in small letters.
    const QString film = workDir_ + "/Mars.SER";
    testing::WriteFileBytes(film.toStdString(), testing::EncodeSer(spec));
    TestForm form(NoStore((workDir_ + "/none").toStdString()));
    // The browse button offers a SER and an AVI file beside the folder it browses for, each once, held down or
    // right-clicked.
    QToolButton* browse = form.DirectoryEdit1->Button;
    QCOMPARE(browse->menu()->actions().size(), 2);
    QCOMPARE(browse->menu()->actions().front()->objectName(), QString("DirectoryEdit1SerFile"));
    QStringList offered;
    // The right click sent below does not return while the menu is open, so the code that reads
    // and closes the menu has to be queued before it. Without the close the test would hang there.
    QTimer::singleShot(0, [&] {
      if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : popup->actions()) offered << a->text();
        popup->close();
      }
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, browse->rect().center(), browse->mapToGlobal(browse->rect().center()));
    QApplication::sendEvent(browse, &rightClick);
    QCOMPARE(offered, QStringList({"Fichier SER...", "Fichier AVI..."}));

    form.DirectoryEdit1->Edit->setText(film);
    form.Button3->click();
    QCOMPARE(form.Edit2->text(), QString("Il y a 2 images dans le film Format: 24 bits"));
    // The frame is twice as wide as it is high, so it fills the full width of 320 and needs only
    // 320 * 2 / 4 = 160 of the height.
    QCOMPARE(form.Image1->size(), QSize(320, 160));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    form.Button1->click();
    WaitForTheRun(form);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), QStringList({"i1.pic", "i2.pic"}));

    // Several SER files picked at once: the box shows the first, the run converts them all in turn.
    const QString second = workDir_ + "/Mars2.ser";
    testing::WriteFileBytes(second.toStdString(), testing::EncodeSer(spec));
    form.DirectoryEdit1->ChooseFiles({film, second});
    QCOMPARE(form.DirectoryEdit1->Text(), QDir::toNativeSeparators(film));
    // The box has room for one path, so the films after the first travel in a list of their own,
    // in the same native form.
    QCOMPARE(form.Options().MoreFilms, std::vector<std::string>{QDir::toNativeSeparators(second).toStdString()});
    // A change in another box must not drop the second film; only an edit of the film box itself
    // does, as the end of the test shows.
    form.Edit3->setText("joined");
    // Emptied so that the run has nothing to ask about and the listing holds this run's files
    // alone. The folder was gone for a moment, which is why it is selected again.
    QVERIFY(QDir(out).removeRecursively() && QDir().mkdir(out));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    form.Button1->click();
    WaitForTheRun(form);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    // The numbering goes on from one film to the next: two films of two frames give 1 to 4, so the
    // second film cannot overwrite the first one's files.
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), QStringList({"i1.pic", "i2.pic", "i3.pic", "i4.pic"}));
    // A film typed in the box is that film alone.
    form.DirectoryEdit1->Edit->setText(second);
    QVERIFY(form.Options().MoreFilms.empty());
  }

  void aTypedAviFileIsTheFilm() {
    const QString out = workDir_ + "/out";
    QVERIFY(QDir().mkdir(out));
    testing::AviSpec spec;
    spec.Width = 4;
    spec.Height = 2;
    spec.BitCount = 24;
    // A frame of 4 x 2 pixels with 3 bytes each takes 24 bytes. Its rows of 12 are already a
    // multiple of four, so no padding has to be added to them.
    spec.Frames.assign(3, std::vector<std::uint8_t>(24, 90));
    const QString film = workDir_ + "/Mars.AVI";
    testing::WriteFileBytes(film.toStdString(), testing::EncodeAvi(spec));
    TestForm form(NoStore((workDir_ + "/none").toStdString()));
    // The browse button offers an AVI file beside the folder and the SER file.
    const QList<QAction*> actions = form.DirectoryEdit1->Button->menu()->actions();
    // Looked up by object name, so the place of the entry in the menu plays no part.
    const auto avi = std::find_if(actions.begin(), actions.end(),
                                  [](QAction* a) { return a->objectName() == "DirectoryEdit1AviFile"; });
    QVERIFY(avi != actions.end());
    QCOMPARE((*avi)->text(), QString::fromUtf8("Fichier AVI..."));

    form.DirectoryEdit1->Edit->setText(film);
    form.Button3->click();
    QCOMPARE(form.Edit2->text(), QString("Il y a 3 images dans le film Format: 24 bits"));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    form.Button1->click();
    WaitForTheRun(form);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), QStringList({"i1.pic", "i2.pic", "i3.pic"}));
  }

  void aFilmThatIsNotThereOrHasNoFrameIsSaidSo() {
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out));
    QFile(film + "/cap1.bmp").open(QIODevice::WriteOnly);  // another prefix's frame
    TestForm form(NoStore(film.toStdString()));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    // Kept from before the two attempts, as a run that is refused must leave the status line as it
    // was.
    const QString status = form.Edit2->text();
    form.Button1->click();
    WaitForTheRun(form);
    form.DirectoryEdit1->SetText(workDir_ + "/gone");
    form.Button1->click();
    WaitForTheRun(form);
    // The two cases have messages of their own: the first folder is there but has no file of the
    // prefix, the second is missing. The outer brackets keep the commas of the list from being
    // taken as separate macro arguments.
    QCOMPARE(form.Errors, (std::vector<std::string>{"Le répertoire du film ne contient aucune image img*.bmp : " +
                                                        film.toStdString(),
                                                    "Le répertoire du film n'existe pas : " + workDir_.toStdString() +
                                                        "/gone"}));
    QCOMPARE(form.Edit2->text(), status);  // no run, no "Convertion terminée."
    // An empty, still bar: a maximum of 0 would be the bar's endless busy mode.
    QVERIFY(form.ProgressBar1->maximum() > form.ProgressBar1->minimum());
    QVERIFY(form.ProgressBar1->value() <= form.ProgressBar1->minimum());
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
  }

  void aFilmFolderWhoseNameIsNotUtf8IsConverted() {
    // Qt keeps no such bytes in a QString: the window keeps the name as given until the box is edited.
    const std::string film = workDir_.toStdString() + "/nuit\xff";
    const QString out = workDir_ + "/out";
    QVERIFY(std::filesystem::create_directory(film) && QDir().mkdir(out));
    // QTemporaryDir cannot remove what it cannot name.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> removed(
        &film, [](const std::string* path) { std::filesystem::remove_all(*path); });
    for (const char* name : {"img1.bmp", "img2.bmp"}) {
      // Written through std::string paths, because WriteFrames takes its folder as a QString,
      // which could not hold this name.
      testing::WriteFileBytes(film + "/" + name, testing::EncodeBmp24(4, 2, [](int, int) { return Colour{1, 2, 3}; }));
    }
    TestForm form(NoStore(film));
    // The byte 0xFF can only be shown as the replacement character U+FFFD, and that character
    // cannot be turned back into the byte. A path read from the box would thus lead nowhere, yet
    // the frames are counted.
    QCOMPARE(form.DirectoryEdit1->Text(), workDir_ + "/nuit" + QChar(0xFFFD));
    QCOMPARE(form.Edit2->text(), QString("Il y a 2 images dans le film Format: 24 bits"));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    form.Button1->click();
    WaitForTheRun(form);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), QStringList({"i1.pic", "i2.pic"}));
    QCOMPARE(form.Settings().Text(SettingText::FilmDir), film);  // what is stored
  }

  void runErrorGoesToTheErrorBox() {
    const QString film = workDir_ + "/film";
    QVERIFY(QDir().mkdir(film));
    QFile garbage(film + "/img1.bmp");
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    TestForm form(NoStore(film.toStdString()));
    // The frame is also loaded for the preview when the window starts, and that may report it as
    // broken already. Such errors are let through and cleared, so that the count below is the
    // run's alone.
    QCoreApplication::processEvents();
    form.Errors.clear();
    form.Button1->click();
    WaitForTheRun(form);
    QCOMPARE(form.Errors.size(), std::size_t{1});
    QCOMPARE(form.Errors.front(), std::string("Bitmap image is not valid"));
    QVERIFY(form.Edit2->text().startsWith("Il y a 1 images dans le film"));
    // The refresh loads the broken frame for the preview once more, and its failure is the second
    // error.
    form.Button3->click();  // the window goes on working
    QCOMPARE(form.Errors.size(), std::size_t{2});
  }

  // The run settings are checked before the run: a value the run would read that does not read is the
  // error box, and nothing is written; a good one runs.
  void badRunSettingsAreAnErrorBoxBeforeTheRun_data() {
    // Each row names the check box that makes the run use the value, the edit box, the text put
    // into it and the error expected. An empty error means that the run must go through to its
    // end.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("width") << "CheckBox4" << "Edit11" << "x" << "'x' is not a valid integer value";
    QTest::newRow("good width") << "CheckBox4" << "Edit11" << "3" << "";
    QTest::newRow("zero exposure") << "CheckBox6" << "Edit12" << "0" << "'0' n'est pas une durée valide";
    // A tenth of a nanosecond is a well-formed number above zero, yet it is refused with the same
    // message as zero.
    QTest::newRow("exposure below a nanosecond") << "CheckBox6" << "Edit12" << "0,0000000001"
                                                 << "'0,0000000001' n'est pas une durée valide";
    QTest::newRow("good exposure") << "CheckBox6" << "Edit12" << "0,04" << "";
    // A fraction takes whole numbers on both sides, so 1/2.5 is refused while 1001/30000 further
    // down is accepted.
    QTest::newRow("interval of a decimal denominator") << "CheckBox5" << "Edit13" << "1/2.5"
                                                      << "'1/2.5' n'est pas une durée valide";
    QTest::newRow("good interval") << "CheckBox5" << "Edit13" << "1001/30000" << "";
    // The name template is refused as the batch command refuses it.
    QTest::newRow("unknown field") << "CheckBox1" << "Edit17" << "{stem}-{heure}" << "Modèle de nom : champ inconnu {heure}";
    // The box named in the template rows is ticked from the start, so setting it changes nothing;
    // it only makes sure that the run writes files which need a name.
    QTest::newRow("brace left open") << "CheckBox1" << "Edit17" << "{number"
                                     << "Modèle de nom : accolade non fermée dans \"{number\"";
    QTest::newRow("number of no width") << "CheckBox1" << "Edit17" << "{number:x}" << "Modèle de nom : champ inconnu {number:x}";
    // Spaces alone are not taken for an empty box: a template was given, and it is blank, which is
    // an error of its own.
    QTest::newRow("blank template") << "CheckBox1" << "Edit17" << "  " << "Modèle de nom vide";
    QTest::newRow("good template") << "CheckBox1" << "Edit17" << "{stem}_{number:4}" << "";
    QTest::newRow("WinJUPOS preset") << "CheckBox1" << "Edit17" << "winjupos" << "";
  }
  void badRunSettingsAreAnErrorBoxBeforeTheRun() {
    QFETCH(QString, box);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const QString film = workDir_ + "/film-" + QTest::currentDataTag();
    const QString out = workDir_ + "/out-" + QTest::currentDataTag();
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out));
    WriteFrames(film, {"img1.bmp"}, 4, 3);
    TestForm form(NoStore(film.toStdString()));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    form.findChild<QAbstractButton*>(box)->setChecked(true);
    // Set as the store would: the edit boxes take only what can be typed.
    form.findChild<QLineEdit*>(edit)->setText(text);
    QCoreApplication::processEvents();
    form.Errors.clear();
    form.Button1->click();
    WaitForTheRun(form);
    if (error.isEmpty()) {
      QVERIFY(form.Errors.empty());
      QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    } else {
      QCOMPARE(form.Errors, std::vector<std::string>{error.toStdString()});
      QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
      // No run began: the status still holds the film's count line.
      QVERIFY2(form.Edit2->text().startsWith("Il y a 1 images"), qPrintable(form.Edit2->text()));
    }
    if (edit == "Edit17") {
      // The batch command takes or refuses the same template, with the same message.
      QProcess batch;
      // For a good template the window has already written its files into this same folder, so the
      // batch command is told to replace them and does not stop at a question.
      batch.start(VANTELOR_CONVERT, {film, "-o", out, "-q", "--overwrite", "all", "--name", text});
      QVERIFY(batch.waitForFinished(60000));
      // Both sides must be true or false together: exit code 0 for an accepted template, any other
      // for a refused one.
      QCOMPARE(batch.exitCode() == 0, error.isEmpty());
      if (!error.isEmpty()) QVERIFY2(QString::fromUtf8(batch.readAllStandardError()).contains(error), qPrintable(error));
    }
  }

  // Each stored value is judged alone: the values that could be read are shown, the output folder too.
  void unreadStoredValuesAreShownAndTheOthersKept() {
    const QString out = workDir_ + "/stored";
    QVERIFY(QDir().mkdir(out));
    StartOptions options = NoStore();
    options.Store.Load = [out](SettingsControls& controls) -> std::string {
      controls.SetText(SettingText::Object, "M42");
      // A throw leaves no return value, so the exception itself carries the output folder that
      // could be read, next to the messages for the values that could not.
      throw UnreadSettings({"Invalid data type for 'HeurePrecise'"}, out.toStdString());
    };
    TestForm form(std::move(options));
    form.show();
    // Polled instead of checked at once, because errors of the load are held back until the window
    // is up.
    QTRY_COMPARE(form.Errors, std::vector<std::string>{"Invalid data type for 'HeurePrecise'"});
    QCOMPARE(form.Edit4->text(), QString("M42"));
    QCOMPARE(QDir(form.DirectoryListBox1->SelectedPath()).absolutePath(), QDir(out).absolutePath());
  }

  void runWritesTheFilmAndAsksBeforeReplacing() {
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out));
    // The output takes its number from the name of the input file and not from the place in the
    // film: img10 gives i10, although it is one of three frames.
    WriteFrames(film, {"img1.bmp", "img2.bmp", "img10.bmp"}, 8, 6);
    TestForm form(NoStore(film.toStdString()));
    QCOMPARE(form.Edit2->text(), QString("Il y a 3 images dans le film Format: 24 bits"));
    QCOMPARE(form.Image1->size(), QSize(320, 240));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);  // FITS as well as PIC

    form.Button1->click();

    WaitForTheRun(form);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    QCOMPARE(form.ProgressBar1->maximum(), 3);
    QCOMPARE(form.ProgressBar1->value(), 3);
    const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(written, QStringList({"i1.fit", "i1.pic", "i10.fit", "i10.pic", "i2.fit", "i2.pic"}));
    QVERIFY(form.Questions.empty());

    // Again: No to the first question stops the run before anything is replaced.
    const QDateTime before = QFileInfo(out + "/i1.pic").lastModified();
    form.Answers = {OverwriteAnswer::No};
    form.Button1->click();
    WaitForTheRun(form);
    // The PIC file is the first one written for a frame, so after the No to it neither i1.fit nor
    // a later frame has been asked about.
    QCOMPARE(form.Questions, std::vector<std::string>{(out + "/i1.pic").toStdString()});
    QCOMPARE(form.Edit2->text(), QString("Convertion interrompue."));
    QCOMPARE(form.ProgressBar1->value(), 0);
    QCOMPARE(QFileInfo(out + "/i1.pic").lastModified(), before);

    // All answers every later question of the run.
    form.Questions.clear();
    // One answer is enough for the six files in the folder; if a second question came, the empty
    // list would answer No and the run would end as interrupted.
    form.Answers = {OverwriteAnswer::All};
    form.Button1->click();
    WaitForTheRun(form);
    QCOMPARE(form.Questions.size(), std::size_t{1});
    QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    QCOMPARE(form.ProgressBar1->value(), 3);
  }

  void aLongFilmGivesTheFilesOfTheBatchCommand() {
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    const QString batch = workDir_ + "/batch";
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out) && QDir().mkdir(batch));
    constexpr int kFrames = 2000;
    for (int i = 1; i <= kFrames; ++i) {
      testing::WriteFileBytes((film + "/img" + QString::number(i) + ".bmp").toStdString(),
                              testing::EncodeBmp24(12, 8, [i](int x, int y) {
                                // Red moves with the frame number and blue goes up by one every
                                // eight frames, to 250 at frame 2000, so two neighbouring frames
                                // never have the same pixels and each file has contents of its
                                // own.
                                return Colour{static_cast<std::uint8_t>(x * 20 + i), static_cast<std::uint8_t>(y * 30),
                                              static_cast<std::uint8_t>(i / 8)};
                              }));
    }
    TestForm form(NoStore(film.toStdString()));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);     // FITS
    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);  // 16 bits
    QTest::mouseClick(form.CheckBox7, Qt::LeftButton);     // SER
    form.Button1->click();
    WaitForTheRun(form);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 120000);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    QCOMPARE(form.ProgressBar1->value(), kFrames);

    // The arguments repeat the three clicks above: 16-bit FITS and the SER file, with PIC output
    // left on as it is by default. The batch run has its own folder, so neither run finds files of
    // the other.
    QCOMPARE(QProcess::execute(VANTELOR_CONVERT, {film, "-o", batch, "--fits", "16", "--ser", "-q"}), 0);
    const QStringList names = QDir(out).entryList(QDir::Files, QDir::Name);
    // One FITS and one PIC file for each frame, and a single SER file for the film: 2 * 2000 + 1 =
    // 4001 names.
    QCOMPARE(names.size(), 2 * kFrames + 1);
    QCOMPARE(QDir(batch).entryList(QDir::Files, QDir::Name), names);
    // The FITS cards of the moment of conversion (the UTC date, the local clock) aside, byte for byte.
    const auto withoutClock = [](QByteArray bytes) {
      // The scan ends after 2880 bytes, which is one FITS block of 36 cards, so the pixels behind
      // it are compared as they are.
      for (qsizetype card = 0; card + 80 <= bytes.size() && card < 2880; card += 80) {
        if (bytes.mid(card, 8) == "DATE    " || bytes.mid(card, 8) == "HISTORY ") bytes.replace(card, 80, QByteArray(80, ' '));
      }
      return bytes;
    };
    for (const QString& name : names) {
      QFile mine(out + "/" + name), theirs(batch + "/" + name);
      QVERIFY(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
      const bool fits = name.endsWith(".fit");
      QVERIFY2((fits ? withoutClock(mine.readAll()) : mine.readAll()) == (fits ? withoutClock(theirs.readAll()) : theirs.readAll()),
               qPrintable(name));
    }
  }

  void aTypedTimeIsTheWholeSecondsItShows() {
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    const QString batch = workDir_ + "/batch";
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out) && QDir().mkdir(batch));
    std::vector<std::string> names;
    // Thirty frames at thirty to the second stay within one second, so the fraction of the time
    // stamps has to tell them apart.
    for (int i = 1; i <= 30; ++i) names.push_back("img" + std::to_string(i) + ".bmp");
    WriteFrames(film, names, 4, 2);
    TestForm form(NoStore(film.toStdString()));
    QCOMPARE(form.DateTimePicker2->time().msec(), 0);  // the start-up's time too
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);  // FITS
    QTest::mouseClick(form.CheckBox5, Qt::LeftButton);  // a typed time
    QTest::mouseClick(form.CheckBox6, Qt::LeftButton);  // to the millisecond
    form.DateTimePicker1->setDate(QDate(2001, 3, 4));
    // What the box shows is 21:05:12; the milliseconds behind it are not the user's.
    form.DateTimePicker2->setTime(QTime(21, 5, 12, 136));
    form.Edit13->setText("1/30");
    form.Button1->click();
    WaitForTheRun(form);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    // The batch command is given the time without milliseconds. Equal stamps in all files
    // therefore show that the window has dropped the 136 ms set behind its picker.
    QCOMPARE(QProcess::execute(VANTELOR_CONVERT, {film, "-o", batch, "--fits", "8", "--obs-time", "2001-03-04T21:05:12",
                                                  "--interval", "1/30", "--precise-time", "-q"}),
             0);
    // Reads the first block of the header and returns the 23 characters after the opening quote,
    // as many as 2001-03-04T21:05:12.000 has; the text searched for is 11 long, hence the offset.
    // A file without the card gives an empty result.
    const auto dateObs = [](const QString& path) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) return QByteArray();
      const QByteArray header = file.read(2880);
      const qsizetype at = header.indexOf("DATE-OBS= '");
      return at < 0 ? QByteArray() : header.mid(at + 11, 23);
    };
    QCOMPARE(dateObs(out + "/i1.fit"), QByteArray("2001-03-04T21:05:12.000"));
    // The film is sorted by name as text: img1, img10 to img19, img2, img20 to img29, img3, img30,
    // img4 and so on to img9, which is last. It comes 29 intervals after the first frame, and 29 /
    // 30 s is 0.967 to the millisecond.
    QCOMPARE(dateObs(out + "/i9.fit"), QByteArray("2001-03-04T21:05:12.967"));  // the 30th in film order
    for (int i = 1; i <= 30; ++i) {
      const QString name = "/i" + QString::number(i) + ".fit";
      QCOMPARE(dateObs(out + name), dateObs(batch + name));
    }
  }

  void formatSerWritesTheWholeFilmIntoOneFile() {
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out));
    WriteFrames(film, {"img1.bmp", "img2.bmp", "img10.bmp"}, 8, 6);
    TestForm form(NoStore(film.toStdString()));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    QTest::mouseClick(form.CheckBox7, Qt::LeftButton);  // format SER as well as PIC
    form.Button1->click();
    WaitForTheRun(form);
    QVERIFY2(form.Errors.empty(), form.Errors.empty() ? "" : form.Errors.front().c_str());
    QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
    const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
    // The SER file has the prefix and no number, since it holds the whole film. The default colour
    // mode averages the three colours, so a frame takes one byte for each pixel in it.
    QCOMPARE(written, QStringList({"i.ser", "i1.pic", "i10.pic", "i2.pic"}));
    // Header, three 8 x 6 mono frames, three stamps.
    QCOMPARE(QFileInfo(out + "/i.ser").size(), qint64{178 + 3 * 8 * 6 + 3 * 8});

    // Again: the SER file is asked about first, once; No stops the run before any frame.
    form.Answers = {OverwriteAnswer::No};
    form.Button1->click();
    WaitForTheRun(form);
    // The PIC files are there from the first run as well, but the question about the one file that
    // spans the film comes before the first frame, and the No to it leaves them unasked.
    QCOMPARE(form.Questions, std::vector<std::string>{(out + "/i.ser").toStdString()});
    QCOMPARE(form.Edit2->text(), QString("Convertion interrompue."));
    QCOMPARE(form.ProgressBar1->value(), 0);
  }

  // The name template, the capture report and the FITS sequence: a run from the window gives the
  // files the batch command gives for the same choices.
  void theNewOutputsGiveTheFilesOfTheBatchCommand() {
    const QString film = workDir_ + "/film";
    QVERIFY(QDir().mkdir(film));
    WriteFrames(film, {"img1.bmp", "img2.bmp", "img3.bmp"}, 8, 6);
    QFile::remove(home_.path() + "/config/Selvarin/Lumo.reg");  // the batch command's own defaults
    const auto click = [](QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton); };
    // Choose sets up the window, Args gives the batch command the same choices, and Names is the
    // sorted listing that both folders must show.
    struct Case {
      const char* Name;
      std::function<void(TestForm&)> Choose;
      QStringList Args;
      QStringList Names;  // empty where the names come from the files' times
    };
    const Case cases[] = {
        {"name template", [](TestForm& f) { f.Edit17->setText("{stem}-{number:3}"); }, {"--name", "{stem}-{number:3}"},
         {"film-001.pic", "film-002.pic", "film-003.pic"}},
        {"name template of the layers",
         [](TestForm& f) {
           // This mode writes the colours as separate files, three for each frame, and the {layer}
           // field is what keeps their names apart.
           f.RadioGroup1->SetItemIndex(2);
           f.Edit17->setText("{prefix}{number}{layer}");
         },
         {"--mode", "rgb", "--name", "{prefix}{number}{layer}"},
         {"i1b.pic", "i1g.pic", "i1r.pic", "i2b.pic", "i2g.pic", "i2r.pic", "i3b.pic", "i3g.pic", "i3r.pic"}},
        {"capture report", [&](TestForm& f) { click(f.CheckBox9); }, {"--report"},
         {"film.rapport.txt", "i1.pic", "i2.pic", "i3.pic"}},
        {"FITS sequence beside FITS files of 16 bits",
         [&](TestForm& f) {
           click(f.CheckBox2);
           click(f.RadioButton2);
           // The sequence is named by the prefix alone, i.fit, so it can lie beside the numbered
           // i1.fit to i3.fit.
           click(f.CheckBox10);
         },
         {"--fits", "16", "--fits-sequence"},
         {"i.fit", "i1.fit", "i1.pic", "i2.fit", "i2.pic", "i3.fit", "i3.pic"}},
        {"FITS sequence alone",
         [&](TestForm& f) {
           // PIC output is on from the start, so this click turns it off and leaves the sequence
           // as the only file.
           click(f.CheckBox1);
           click(f.CheckBox10);
         },
         {"--no-pic", "--fits-sequence"},
         {"i.fit"}},
        {"WinJUPOS names of the SER file and the report",
         [&](TestForm& f) {
           // Set from code, since the box is read-only to the user while no FITS output is chosen.
           // The object becomes part of the file names, which is why this case needs one.
           f.Edit4->setText("Jupiter");
           click(f.CheckBox7);
           click(f.CheckBox9);
           f.Edit17->setText("winjupos");
         },
         {"--ser", "--report", "--name", "winjupos", "--object", "Jupiter"},
         {}},
    };
    for (const Case& c : cases) {
      // The address of the case minus the start of the array is its index, so each case gets a
      // pair of folders of its own.
      const QString out = workDir_ + "/window-" + QString::number(&c - cases);
      const QString batch = workDir_ + "/batch-" + QString::number(&c - cases);
      QVERIFY(QDir().mkdir(out) && QDir().mkdir(batch));
      TestForm form(NoStore(film.toStdString()));
      QVERIFY(form.DirectoryListBox1->SelectFolder(out));
      c.Choose(form);
      form.Button1->click();
      WaitForTheRun(form);
      QVERIFY2(form.Errors.empty(), form.Errors.empty() ? c.Name : form.Errors.front().c_str());
      QCOMPARE(form.Edit2->text(), QString("Convertion terminée."));
      QCOMPARE(QProcess::execute(VANTELOR_CONVERT, QStringList{film, "-o", batch, "-q"} + c.Args), 0);
      const QStringList names = QDir(out).entryList(QDir::Files, QDir::Name);
      // The names are compared first: the loop below goes by the window's listing alone, so a file
      // that only the batch command has written would otherwise go unnoticed.
      QVERIFY2(names == QDir(batch).entryList(QDir::Files, QDir::Name), qPrintable(c.Name + (": " + names.join(' '))));
      if (!c.Names.isEmpty()) QVERIFY2(names == c.Names, qPrintable(c.Name + (": " + names.join(' '))));
      for (const QString& name : names) {
        // Each side is passed its own output folder, as that path stands in the capture report and
        // would make the two differ.
        QVERIFY2(WithoutTheRunsOwn(out + "/" + name, out) == WithoutTheRunsOwn(batch + "/" + name, batch),
                 qPrintable(c.Name + (": " + name)));
      }
      if (c.Names.isEmpty()) {
        const QRegularExpression winJupos(R"(^\d{4}-\d\d-\d\d-\d{4}_\d-Jupiter\.(ser|rapport\.txt)$)");
        // Two names must match the pattern, one for the SER file and one for the report: the date,
        // four digits of the time, one more digit after the underscore, then the object.
        QCOMPARE(names.filter(winJupos).size(), 2);
      }
    }
  }

  // A template that gives two files one name stops the run before anything is written, as the batch
  // command stops, naming both frames.
  void aTemplateThatGivesTwoFilesOneNameWritesNothing() {
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out));
    WriteFrames(film, {"img1.bmp", "img2.bmp"}, 4, 3);
    TestForm form(NoStore(film.toStdString()));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    // The template has no number in it, so both frames of the folder film would be written to
    // film.pic.
    form.Edit17->setText("{stem}");
    form.Button1->click();
    WaitForTheRun(form);
    const std::string message = "Le modèle de nom donne le même nom aux images img1.bmp et img2.bmp : " +
                                (out + "/film.pic").toStdString();
    QCOMPARE(form.Errors, std::vector<std::string>{message});
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
    QProcess batch;
    batch.start(VANTELOR_CONVERT, {film, "-o", out, "-q", "--name", "{stem}"});
    QVERIFY(batch.waitForFinished(60000));
    QCOMPARE(batch.exitCode(), 1);
    // The message goes through the same words on both sides, but the command may print more around
    // it, so it is looked for within the error output.
    QVERIFY(QString::fromUtf8(batch.readAllStandardError()).contains(QString::fromStdString(message)));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
  }

  void aRunStopsAfterTheFrameInHand_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Arrêter") << "Arrêter";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Sortie") << "Sortie";
    QTest::newRow("the title bar's close") << "close";
  }
  void aRunStopsAfterTheFrameInHand() {
    // Asked while the run waits for its question about frame 2's file (there from before), which is
    // answered Yes: the run ends after that frame.
    class StoppedForm : public TestForm {
     public:
      using TestForm::TestForm;
      OverwriteAnswer AskOverwrite(const std::string& path) override {
        TestForm::AskOverwrite(path);
        // Read while the run waits for its answer, the only moment at which the button is known to
        // have its other caption.
        CaptionDuringTheRun = WithoutMnemonic(Button1->text());
        if (How == "Arrêter") QTest::mouseClick(Button1, Qt::LeftButton);
        // The key is sent to a text box and not to the window, because it has to stop the run from
        // wherever the focus is.
        if (How == "Esc") QTest::keyClick(Edit3, Qt::Key_Escape);
        if (How == "Sortie") QTest::mouseClick(Button2, Qt::LeftButton);
        // The window puts the close off until the run has ended, so close() returns false here,
        // and the test checks that it did.
        if (How == "close") Closed = close();
        return OverwriteAnswer::Yes;
      }
      QString How, CaptionDuringTheRun;
      bool Closed = false;
    };
    QFETCH(QString, how);
    const QString film = workDir_ + "/" + how + "/film";
    const QString out = workDir_ + "/" + how + "/out";
    QVERIFY(QDir().mkpath(film) && QDir().mkpath(out));
    WriteFrames(film, {"img1.bmp", "img2.bmp", "img3.bmp", "img4.bmp"}, 8, 6);
    // Only the second frame's file exists beforehand, so the single question comes when frame 1 is
    // finished and frames 3 and 4 are still to come.
    testing::WriteFileBytes((out + "/i2.pic").toStdString(), {1, 2, 3});
    StoppedForm form(NoStore(film.toStdString()));
    form.How = how;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    form.Button1->click();
    WaitForTheRun(form);
    // Gives a close that was put off during the run the time to be carried out before the window
    // is looked at.
    QTest::qWait(20);
    QCOMPARE(form.Questions.size(), std::size_t{1});
    QCOMPARE(form.CaptionDuringTheRun, QString("Arrêter"));
    QCOMPARE(WithoutMnemonic(form.Button1->text()), QString("Conversion"));
    QCOMPARE(form.Edit2->text(), QString("Convertion interrompue."));
    QCOMPARE(form.ProgressBar1->value(), 2);  // where it stopped
    // Hidden files are listed too, so a partly written file left under a temporary name would be
    // seen.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"i1.pic", "i2.pic"}));
    // The file had three bytes before the run. The same size as that of i1.pic shows that the
    // frame in hand was written to its end and not cut short.
    QCOMPARE(QFileInfo(out + "/i2.pic").size(), QFileInfo(out + "/i1.pic").size());
    QVERIFY(!form.Closed);
    // "Sortie" and the title bar close the window once the run has stopped.
    QCOMPARE(form.isVisible(), how != "Sortie" && how != "close");
  }

  void previewTakesTheFrameProportions() {
    const QString film = workDir_ + "/film";
    QVERIFY(QDir().mkdir(film));
    WriteFrames(film, {"img1.bmp"}, 176, 144);
    TestForm form(NoStore(film.toStdString()));
    // The frame fills the height of 240, and its width follows from its proportions: 240 * 176 /
    // 144 = 293.3, cut to 293, which is within the 320 of the empty preview.
    QCOMPARE(form.Image1->geometry(), QRect(304, 208, 293, 240));
    // Pixel (x, y) of the frame has red 20x: the preview's left edge is dark red, not the grey.
    QVERIFY(form.Image1->Picture().pixelColor(0, 0) != QColor(128, 128, 128));
    // Blue is 90 in all pixels of the frame, so scaling cannot change it and it can be compared
    // exactly, unlike red and green.
    QCOMPARE(form.Image1->Picture().pixelColor(0, 0).blue(), 90);
    QFile::remove(film + "/img1.bmp");
    form.Button3->click();  // no frame: the preview turns grey and keeps its size
    QCOMPARE(form.Image1->geometry(), QRect(304, 208, 293, 240));
    // This is the last pixel of the 293 x 240 picture, so the grey must have covered the old frame
    // as far as its opposite corner.
    QCOMPARE(form.Image1->Picture().pixelColor(292, 239), QColor(128, 128, 128));
  }


  // --- Texts the program sets, the typing limit ---------------------------------------------------

  void textsSetByTheProgramShowTheirBeginning() {
    TestForm form(NoStore());
    // Much longer than the box is wide. A line edit puts its cursor at the end of a text set from
    // code and scrolls to it, so the form has to move the cursor back for the beginning to be
    // seen.
    form.SetStatus("1-03-04_Jupiter_" + std::string(80, 'x') + ".bmp 2001-03-04 21:05:12 UTC Format: 24 bits");
    QCOMPARE(form.Edit2->cursorPosition(), 0);
    // Adding to the text sets it anew, which would send the cursor to the end once more, so the
    // position is checked again.
    form.AppendStatus(" et la suite");
    QCOMPARE(form.Edit2->cursorPosition(), 0);
    form.Settings().SetText(SettingText::Object, std::string(90, 'o'));
    QCOMPARE(form.Edit4->cursorPosition(), 0);
    form.DirectoryEdit1->SetText("/un/très/long/chemin/" + QString(200, 'f'));
    QCOMPARE(form.DirectoryEdit1->Edit->cursorPosition(), 0);
  }

  void typingCannotLengthenALoadedLongText() {
    TestForm form(NoStore());
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    form.Settings().SetText(SettingText::Object, std::string(70, 'a'));
    form.Edit4->setFocus();
    form.Edit4->end(false);
    // The loaded text is already past the 65 characters that typing may reach. Neither these keys
    // at its end nor the ones at its start may lengthen it or push letters out.
    QTest::keyClicks(form.Edit4, "bcdefghijklmnopqrstu");
    QCOMPARE(form.Edit4->text(), QString(70, 'a'));
    form.Edit4->home(false);
    QTest::keyClicks(form.Edit4, "zz");
    QCOMPARE(form.Edit4->text(), QString(70, 'a'));
  }

  // --- Boxes sized to their texts, placed over the window ----------------------------------------

  void boxesAreWideEnoughForTheirCaptions() {
    QMessageBox error(QMessageBox::Critical, "Vantelor", "Disk full.", QMessageBox::Ok);
    // A box takes its size from its contents and not from its title, so a short text could leave
    // the caption cut; the call makes the box at least as wide as the caption needs.
    FitMessageBoxToCaption(error);
    error.adjustSize();
    QVERIFY(error.width() >= CaptionWidth("Vantelor", error));
    QInputDialog input;
    input.setWindowTitle("Nouveau répertoire");
    input.setTextValue(QString());
    FitToCaption(input);
    input.adjustSize();  // as it opens
    QVERIFY2(input.width() >= CaptionWidth("Nouveau répertoire", input),
             qPrintable(QString("%1 < %2").arg(input.width()).arg(CaptionWidth("Nouveau répertoire", input))));
    // The caption's measure grows with its text, so a longer caption asks for more.
    QVERIFY(CaptionWidth("Nouveau répertoire", input) > CaptionWidth("Vantelor", input));
  }

  void errorBoxOpensOverTheWindow() {
    // The plain window class, since the test subclass only records errors and opens no box that
    // could be placed.
    TForm1 form(NoStore());
    form.move(40, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QRect boxGeometry;
    QString boxText;
    // ShowError does not return while its box is open, so the code that measures and accepts the
    // box has to be queued beforehand. The results are kept in variables outside, as the box is
    // gone once the call is back.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      boxGeometry = box->geometry();
      boxText = box->text();
      box->accept();
    });
    form.ShowError("Disk full");
    QCOMPARE(boxText, QString("Disk full."));
    // The centre of the box is enough: the box may reach over the edges of a small window and
    // still lie over it.
    QVERIFY2(form.frameGeometry().contains(boxGeometry.center()), "the box is not over the window");
  }

  // --- The output folder as chosen ---------------------------------------------------------------

  void aVanishedOutputFolderStaysTheChosenOne() {
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    const QString neighbour = workDir_ + "/other";
    // The neighbour is the folder that a tree could move its selection to when the chosen one
    // disappears. The run must fail with one error and write neither there nor into the parent
    // folder.
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out) && QDir().mkdir(neighbour));
    WriteFrames(film, {"img1.bmp"}, 8, 6);
    TestForm form(NoStore(film.toStdString()));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    QVERIFY(QDir(out).removeRecursively());
    // Let the tree see the folder go, as it does within its watch interval.
    QTest::qWait(2500);
    QCOMPARE(QString::fromStdString(form.OutputFolder()), out);
    form.Button1->click();
    WaitForTheRun(form);
    QCOMPARE(form.Errors.size(), std::size_t{1});
    QCOMPARE(QDir(neighbour).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(workDir_).entryList(QDir::Files), QStringList());
  }

  void treeShowsTheStoredFolderFromTheStart() {
    const QString stored = workDir_ + "/a/b/c/d";
    QVERIFY(QDir().mkpath(stored));
    StartOptions options = NoStore();
    options.Store.Load = [stored](SettingsControls&) { return stored.toStdString(); };
    TestForm form(std::move(options));
    FolderTree* tree = form.DirectoryListBox1;
    const QModelIndex current = tree->currentIndex();
    QCOMPARE(tree->Model->filePath(current), stored);
    QVERIFY(tree->isExpanded(current.parent()));
    // It is enough here that the row is partly in view; the next test asks for the whole row.
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(current)));
  }

  // The tree is built from the stored folder's path: before any folder's listing has come in, it shows
  // that folder selected below its ancestors, in view; the siblings fill in as the listings arrive,
  // above it here, and the choice stays selected and in view.
  void treeShowsTheStoredFolderBeforeAnyListing() {
    const QString parent = workDir_ + "/many";
    // The 300 siblings are named a000 to a299 and sort before zz. When their listing arrives they
    // push the stored folder far down, so the tree has to scroll after it to keep it in view.
    for (int i = 0; i < 300; ++i) QVERIFY(QDir().mkpath(parent + QString("/a%1").arg(i, 3, 10, QChar('0'))));
    const QString stored = parent + "/zz/nuit";
    QVERIFY(QDir().mkpath(stored));
    StartOptions options = NoStore();
    options.Store.Load = [stored](SettingsControls&) { return stored.toStdString(); };
    // Listings reach the tree only through the event loop: this tells whether the start ran it.
    bool loopRan = false;
    QTimer::singleShot(0, [&loopRan] { loopRan = true; });
    TestForm form(std::move(options));
    form.show();
    QVERIFY2(!loopRan, "the start waited for the folders' listings");
    FolderTree* tree = form.DirectoryListBox1;
    // True when the stored folder is both the current and the selected row, each folder above it
    // is expanded and its row lies wholly within the view. It is asked once before the listings
    // arrive and again after them.
    const auto shownAndChosen = [&] {
      const QModelIndex current = tree->currentIndex();
      if (tree->Model->filePath(current) != stored || !tree->selectionModel()->isSelected(current)) return false;
      for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
        if (!tree->isExpanded(above)) return false;
      }
      return tree->viewport()->rect().contains(tree->visualRect(current));
    };
    QVERIFY(shownAndChosen());
    QCOMPARE(QString::fromStdString(form.OutputFolder()), stored);
    // The 300 siblings and zz make 301 rows, so at this point the whole listing of the parent has
    // come in.
    QTRY_COMPARE_WITH_TIMEOUT(tree->Model->rowCount(tree->Model->index(parent)), 301, 30000);
    QTRY_VERIFY(shownAndChosen());
    QCOMPARE(QString::fromStdString(form.OutputFolder()), stored);
  }

  // --- A run takes no input but the close request ------------------------------------------------

  void inputDuringARunIsDroppedAndACloseStopsItFirst() {
    // The run works on its own thread. While it waits for the answer to its question (about i1.pic,
    // there from before), the test sends a click on "Rafraichir", a key for Objet, the close request
    // and a call of its own: the window handles each while the run goes on; the input is dropped, the
    // close stops the run after its frame and comes then, and nothing is kept for after it.
    class BusyForm : public TestForm {
     public:
      using TestForm::TestForm;
      OverwriteAnswer AskOverwrite(const std::string& path) override {
        const QPoint centre = Button3->rect().center();
        // Posted events stay in the queue until processEvents below delivers them, in the order
        // they were posted, as input from a user would arrive during the run. The queue takes over
        // each event and deletes it, so they are created with new and not freed here.
        QCoreApplication::postEvent(Button3, new QMouseEvent(QEvent::MouseButtonPress, centre, Button3->mapToGlobal(centre),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(Button3, new QMouseEvent(QEvent::MouseButtonRelease, centre, Button3->mapToGlobal(centre),
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(Edit3, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z"));
        QCoreApplication::postEvent(this, new QCloseEvent);
        // Queued behind the posted events, so it runs when the close request has already been
        // handled. It records that the run was still going and the window still up at that moment.
        QMetaObject::invokeMethod(
            this, [this] { HandledDuringTheRun = Running() && isVisible(); }, Qt::QueuedConnection);
        // The window's loop goes on while the run waits for the answer, as under the question's box.
        QCoreApplication::processEvents();
        TestForm::AskOverwrite(path);
        // With All no later question could end the run, so only the close request is left to stop
        // it.
        return OverwriteAnswer::All;
      }
      void SetStatus(const std::string& text) override {
        if (text.starts_with("Il y a ")) ++Scans;
        TestForm::SetStatus(text);
      }
      bool HandledDuringTheRun = false;
      int Scans = 0;
    };
    // Counts the input that reaches the window's widgets during the run, ahead of the window's filter.
    class InputSeen : public QObject {
     public:
      explicit InputSeen(BusyForm& form) : form_(form) {}
      bool eventFilter(QObject* watched, QEvent* event) override {
        const bool sent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                          event->type() == QEvent::KeyPress;
        // Counts only what is sent to widgets of this form, and sorts it by whether the run is
        // still going when the event arrives.
        if (sent && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &form_) {
          (form_.Running() ? During : After) += 1;
        }
        // False lets the event go on to the window's own filter. That filter has to drop it, and
        // this one may not do the work in its place.
        return false;
      }
      int During = 0, After = 0;

     private:
      BusyForm& form_;
    };
    const QString film = workDir_ + "/film";
    const QString out = workDir_ + "/out";
    QVERIFY(QDir().mkdir(film) && QDir().mkdir(out));
    WriteFrames(film, {"img1.bmp", "img2.bmp", "img3.bmp"}, 8, 6);
    testing::WriteFileBytes((out + "/i1.pic").toStdString(), {1, 2, 3});
    BusyForm form(NoStore(film.toStdString()));
    form.show();
    // Forgets the scans of the start, so that only those from the click on the start button on are
    // counted.
    form.Scans = 0;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.DirectoryListBox1->SelectFolder(out));
    form.Edit3->setFocus();
    form.Button1->click();
    // Installing the filter after the click is early enough: the question reaches this thread only
    // when the event loop runs again, which is in the wait below.
    InputSeen seen(form);
    qApp->installEventFilter(&seen);  // after the window's own: it sees each event first
    WaitForTheRun(form);
    // Leaves time for input that was kept back during the run, if there were any, to arrive
    // afterwards and be counted.
    QTest::qWait(50);
    qApp->removeEventFilter(&seen);
    QVERIFY(form.HandledDuringTheRun);
    QCOMPARE(seen.During, 3);  // the two halves of the click and the key, while the run went on
    QCOMPARE(seen.After, 0);
    QCOMPARE(form.Questions.size(), std::size_t{1});
    QCOMPARE(form.Scans, 1);  // the run's own; "Rafraichir" did nothing
    QCOMPARE(form.Edit3->text(), QString());
    QCOMPARE(form.Edit2->text(), QString("Convertion interrompue."));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"i1.pic"}));
    QVERIFY(!form.isVisible());  // the close stopped the run, then came
  }

  // --- The time options and the SER format -------------------------------------------------------

  void timeOptionsFollowTheirBoxes() {
    TestForm form(NoStore());
    for (QWidget* w : std::initializer_list<QWidget*>{form.Edit12, form.Edit13}) {
      QVERIFY(!w->isEnabled());
      QCOMPARE(BaseOf(w), TForm1::ButtonFaceColour());
    }
    QTest::mouseClick(form.CheckBox5, Qt::LeftButton);  // a typed time: its interval
    QVERIFY(form.Edit13->isEnabled() && form.DateTimePicker1->isEnabled());
    QCOMPARE(BaseOf(form.Edit13), TForm1::WindowColour());
    // The exposure belongs to the precise time and not to the typed one, so its box must stay
    // closed until the next click.
    QVERIFY(!form.Edit12->isEnabled());
    QTest::mouseClick(form.CheckBox6, Qt::LeftButton);  // precise time: its exposure
    QVERIFY(form.Edit12->isEnabled());
    QCOMPARE(BaseOf(form.Edit12), TForm1::WindowColour());
    QTest::mouseClick(form.CheckBox5, Qt::LeftButton);
    QVERIFY(!form.Edit13->isEnabled());

    // Only seconds can be typed, and "1/N" for the interval.
    QTest::keyClicks(form.Edit12, "0x,04s");
    // Ticked again, as the interval box takes keys only while it is enabled and the click before
    // has closed it.
    QTest::mouseClick(form.CheckBox5, Qt::LeftButton);
    QTest::keyClicks(form.Edit13, "1/3a0");
    // The letters x and s are refused one by one and the rest stays, so 0x,04s leaves 0,04 with
    // its decimal comma. In the interval box the slash is let in and the a is not.
    QCOMPARE(form.Edit12->text(), QString("0,04"));
    QCOMPARE(form.Edit13->text(), QString("1/30"));
    QTest::mouseClick(form.CheckBox7, Qt::LeftButton);
    const ConversionOptions options = form.Options();
    QVERIFY(options.PreciseTime && options.SerOutput && options.ManualObsTime);
    // 0,04 s is 4 / 100, which is 1 / 25. The time is held as a fraction, so it can be compared
    // exactly, with no rounding as in a floating-point number.
    QVERIFY(options.Exposure == (RationalSeconds{1, 25}));
    QVERIFY(options.Interval == (RationalSeconds{1, 30}));
  }

  void frameBoxesGiveTheRunItsFrames() {
    TestForm form(NoStore());
    QCOMPARE(WithoutMnemonic(form.Label13->text()), QString("Images : de"));
    QCOMPARE(WithoutMnemonic(form.Label14->text()), QString("\u00e0"));
    QCOMPARE(WithoutMnemonic(form.Label15->text()), QString("pas"));
    // Only frame numbers can be typed.
    QTest::keyClicks(form.Edit14, "1a2");
    // The sign is not taken, so what remains is the frame number 40; in the same way 1a2 leaves 12
    // and the dot after the 3 is lost.
    QTest::keyClicks(form.Edit15, "-40");
    QTest::keyClicks(form.Edit16, "3.");
    const ConversionOptions options = form.Options();
    QCOMPARE(options.FirstFrame, std::optional<int>(12));
    QCOMPARE(options.LastFrame, std::optional<int>(40));
    QCOMPARE(options.FrameStep, std::optional<int>(3));
    // Empty boxes are the whole film.
    const ConversionOptions defaults = TestForm(NoStore()).Options();
    QVERIFY(!defaults.FirstFrame && !defaults.LastFrame && !defaults.FrameStep);
  }

  void newControlsSitInTheFreeBand() {
    TestForm form(NoStore());
    const QRect tree = form.DirectoryListBox1->geometry();
    const QRect preview = form.Image1->geometry();
    QList<QWidget*> others;
    for (QWidget* w : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // Windows among the children have places on the screen, not in the form, and would give
      // meaningless overlaps.
      if (w->isWindow()) continue;
      others << w;
    }
    for (QWidget* added : std::initializer_list<QWidget*>{form.CheckBox6, form.Label11, form.Edit12, form.Label12,
                                                          form.Edit13, form.CheckBox7, form.CheckBox8, form.Label13,
                                                          form.Edit14, form.Label14, form.Edit15, form.Label15,
                                                          form.Edit16, form.CheckBox10, form.Label16, form.Edit17,
                                                          form.CheckBox9}) {
      // The band begins below the lower of the two edges, that of the tree and that of the
      // preview, so it is the greater of the two that counts.
      QVERIFY2(added->geometry().top() > std::max(tree.bottom(), preview.bottom()), qPrintable(added->objectName()));
      QVERIFY2(form.rect().contains(added->geometry()), qPrintable(added->objectName()));
      for (QWidget* other : others) {
        // The list holds the added controls as well, so they are also checked against one another;
        // only the comparison of a control with itself is left out.
        if (other == added) continue;
        QVERIFY2(!other->geometry().intersects(added->geometry()),
                 qPrintable(added->objectName() + " overlaps " + other->objectName()));
      }
    }
  }

  // --- The overwrite question as the user sees it ------------------------------------------------

  void overwriteQuestion_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    // The texts keep their & marks, because the test finds the button to press by comparing with
    // its text as it is set.
    QTest::newRow("Yes") << "&Yes" << static_cast<int>(OverwriteAnswer::Yes);
    QTest::newRow("All") << "&All" << static_cast<int>(OverwriteAnswer::All);
    QTest::newRow("No") << "&No" << static_cast<int>(OverwriteAnswer::No);
    QTest::newRow("Escape") << "Escape" << static_cast<int>(OverwriteAnswer::No);
    QTest::newRow("Return: the default") << "Return" << static_cast<int>(OverwriteAnswer::Yes);
  }
  void overwriteQuestion() {
    QFETCH(QString, press);
    // The plain window class is used here, so that the real question box opens and its title,
    // icon, buttons and keys can be checked.
    TForm1 form(NoStore());
    form.show();
    QString title, text;
    QStringList buttons;
    bool warningIcon = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      title = box->windowTitle();
      text = box->text();
      warningIcon = box->icon() == QMessageBox::Warning;
      QList<QAbstractButton*> ordered = box->buttons();
      // The box gives its buttons in an order that need not be the one on the screen, so they are
      // sorted from left to right before the texts are compared.
      std::sort(ordered.begin(), ordered.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      for (QAbstractButton* b : ordered) buttons << b->text();
      if (press == "Escape" || press == "Return") {
        // The keys go to the box and not to one of its buttons: Escape must mean No, which
        // replaces nothing, and Return must press the default button.
        QTest::keyClick(box, press == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
      } else {
        for (QAbstractButton* b : ordered) {
          if (b->text() == press) b->click();
        }
      }
    });
    QFETCH(int, answer);
    QCOMPARE(static_cast<int>(form.AskOverwrite("/data/out/i1.pic")), answer);
    QCOMPARE(title, QString("Warning"));
    QCOMPARE(text, QString("Remplacer le fichier /data/out/i1.pic"));
    QVERIFY(warningIcon);
    QCOMPARE(buttons, QStringList({"&Yes", "&No", "&All"}));
  }

  // This machine's language may not be French: the test sets it for Qt, as LANG=fr_FR.UTF-8 does.
  void qtsOwnDialogsAndMenusAreFrenchInAFrenchWindow() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The pointer has to be kept to the end of the test: a translator that is destroyed is removed
    // from the application, and the dialogs below would be in English again.
    const std::unique_ptr<QTranslator> translations = InstallQtTranslations(QLocale());
    // Only the installation needs the French default. It is set back at once, so that later tests
    // do not run under it.
    QLocale::setDefault(QLocale::c());
    QVERIFY(translations != nullptr);
    // Qt's own texts are English already, so there is nothing to install and the result is null.
    QVERIFY(InstallQtTranslations(QLocale(QLocale::English)) == nullptr);
    const QStringList english = {"Find Directory", "Look in", "Choose", "Cancel", "Open", "File name",
                                 "Files of type", "Directory", "Back", "Forward", "Parent Directory",
                                 "Create New Folder", "List View", "Detail View", "Undo", "Redo", "Cut",
                                 "Copy", "Paste", "Delete", "Select All", "&OK"};
    const auto englishIn = [&english](QWidget* w) {
      QStringList texts = {w->windowTitle()};
      for (QLabel* label : w->findChildren<QLabel*>()) texts << label->text();
      for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) texts << button->text() << button->toolTip();
      for (QAction* action : w->findChildren<QAction*>()) texts << action->text();
      for (QAction* action : w->actions()) texts << action->text();
      QStringList found;
      for (QString text : texts) {
        // Cuts the text at the tab that divides a menu entry from its shortcut and drops the Alt
        // mark and colons, so that an entry such as "&Undo", a tab and "Ctrl+Z" is compared as
        // Undo.
        text = WithoutMnemonic(text.section('\t', 0, 0)).remove(':').trimmed();
        if (english.contains(text)) found << text;
      }
      return found;
    };
    TestForm form(NoStore());
    QAction* serFile = form.DirectoryEdit1->Button->menu()->actions().value(0);
    QVERIFY(serFile != nullptr);
    // Two ways into Qt's dialogs: the button itself opens the one for folders, the first entry of
    // its menu the one for SER files.
    for (const auto& open : std::initializer_list<std::function<void()>>{
             [&form] { form.DirectoryEdit1->Button->click(); }, [serFile] { serFile->trigger(); }}) {
      QStringList found;
      bool opened = false;
      QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) return;
        opened = true;
        found = englishIn(dialog);
        // Closes the dialog with nothing chosen, which lets the call that opened it return.
        qobject_cast<QDialog*>(dialog)->reject();
      });
      open();
      // Without this check a dialog that never came up would pass, as the list of English texts
      // would be empty.
      QVERIFY(opened);
      QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
    }
    // The caller owns the menu that this function returns, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(form.Edit9->createStandardContextMenu());
    QVERIFY2(englishIn(menu.get()).isEmpty(), qPrintable(englishIn(menu.get()).join(", ")));
  }

  void everyCaptionAndBoxLabelHasAnAltLetter() {
    TestForm form(NoStore());
    std::map<QChar, QStringList> owners;
    // Gives the letter after the first & in small form, so that B and b count as one key. The
    // result is a null character when there is no mark or nothing follows it.
    const auto letterOf = [](const QString& text) {
      const qsizetype at = text.indexOf('&');
      return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
      if (button->text().isEmpty() || button->text() == "...") continue;  // the icon buttons are reached with Tab
      const QChar letter = letterOf(button->text());
      QVERIFY2(!letter.isNull(), qPrintable(button->objectName()));
      owners[letter] << button->objectName();
    }
    for (QLabel* label : form.findChildren<QLabel*>()) {
      if (label == form.Label1 || !label->objectName().startsWith("Label")) continue;
      const QChar letter = letterOf(label->text());
      // A label cannot take the focus, so its letter does something only through the buddy, the
      // box to which it passes the focus.
      QVERIFY2(!letter.isNull() && label->buddy() != nullptr, qPrintable(label->objectName()));
      owners[letter] << label->objectName();
    }
    // A letter shared by two controls only moves the focus between them: none of those is a button.
    for (const auto& [letter, names] : owners) {
      if (names.size() == 1) continue;
      QCOMPARE(names.size(), 2);
      // The search is for "Button" within the object names, so it also catches RadioButton1 and
      // SpeedButton2, while check boxes, labels and edit boxes may share a letter.
      QVERIFY2(names.filter("Button").isEmpty(), qPrintable(names.join(' ')));
    }
    // The caption the model sets keeps the letter where it has it.
    form.SetText(Control::Button1, "Conversion");
    QCOMPARE(form.Button1->text(), QString("&Conversion"));
  }

  void f1OpensTheGuideAndEnterPressesTheFocusedButton() {
    TestForm form(NoStore());
    QFile guide(workDir_ + "/vantelor.html");
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.close();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The key is sent to a box that is read-only at this moment, as no FITS output is chosen; F1
    // must open the guide from there too.
    QTest::keyClick(form.Edit4, Qt::Key_F1);
    QCOMPARE(form.HelpOpened, std::vector<QString>{workDir_ + "/vantelor.html"});

    form.SpeedButton2->setFocus();
    // Return is tried on this button and the Enter of the keypad on the next one, because Qt has a
    // separate key code for each.
    QTest::keyClick(form.SpeedButton2, Qt::Key_Return);
    QCOMPARE(form.HelpOpened.size(), 2u);
    form.SpeedButton1->setFocus();
    QTest::keyClick(form.SpeedButton1, Qt::Key_Enter);
    // FolderName is empty, so the question counts as cancelled: the count shows that the button
    // was pressed, and no folder is made.
    QCOMPARE(form.NameQuestions, 1);

    // Alt+letter on a check box ticks it; on a label it moves to its box.
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(form.CheckBox3->isChecked());  // the button's click comes after its short press
    QTest::keyClick(&form, Qt::Key_J, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.Edit4);
  }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code that moc
// generates for it is included below, after the class is complete.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
