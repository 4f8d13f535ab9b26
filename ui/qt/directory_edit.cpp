/*
 * Lays out a path box with a browse button beside it and fills the box from folder or film file
 * dialogs. A plain click goes to the folder dialog, and the button's menu leads to the file
 * dialogs. Picked files pass through ChooseFiles, which shows the first and stores the rest.
 * MoreFilms later compares the box's text with that first path to decide whether the rest still
 * count.
 */
#include "ui/qt/directory_edit.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QResizeEvent>

#include "ui/qt/shown_text.h"

namespace vantelor {

DirectoryEdit::DirectoryEdit(QWidget* parent)
    : QWidget(parent), Edit(new QLineEdit(this)), Button(new QToolButton(this)) {
  Edit->setObjectName("DirectoryEdit1Edit");
  Button->setObjectName("DirectoryEdit1Button");
  Button->setText("...");
  Button->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(Edit);
  connect(Button, &QToolButton::clicked, this, &DirectoryEdit::Browse);
  auto* serFile = new QAction(QString::fromUtf8("Fichier SER..."), Button);
  serFile->setObjectName("DirectoryEdit1SerFile");
  connect(serFile, &QAction::triggered, this, &DirectoryEdit::BrowseSerFile);
  auto* aviFile = new QAction(QString::fromUtf8("Fichier AVI..."), Button);
  aviFile->setObjectName("DirectoryEdit1AviFile");
  connect(aviFile, &QAction::triggered, this, &DirectoryEdit::BrowseAviFile);
  auto* menu = new QMenu(Button);
  menu->addAction(serFile);
  menu->addAction(aviFile);
  Button->setMenu(menu);
  // With DelayedPopup a short click still emits clicked and so reaches Browse; only holding the
  // button down opens the menu.
  Button->setPopupMode(QToolButton::DelayedPopup);
  // A right click shows the same menu. (The button's own actions hold the menu's entry as well, so a
  // menu made of them would show the choice twice.)
  Button->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Button, &QToolButton::customContextMenuRequested, menu,
          [this, menu](const QPoint& at) { menu->exec(Button->mapToGlobal(at)); });
}

void DirectoryEdit::SetText(const QString& text) { SetTextShowingItsStart(*Edit, text); }

void DirectoryEdit::resizeEvent(QResizeEvent* event) {
  const int h = event->size().height();
  const int w = event->size().width();
  // The button is a square as high as the widget, and the edit box takes the rest: at 200 by 24
  // the edit is 176 wide and the button starts at x = 176.
  Edit->setGeometry(0, 0, w - h, h);
  Button->setGeometry(w - h, 0, h, h);
}

void DirectoryEdit::Browse() {
  const QString folder = QFileDialog::getExistingDirectory(this, QString(), Edit->text());
  // A cancelled dialog returns an empty string, and the box keeps its text.
  if (!folder.isEmpty()) SetText(QDir::toNativeSeparators(folder));
}

// The film files to convert one after the other; the second filter lets SER and AVI films be mixed.
void DirectoryEdit::BrowseFilmFiles(const QString& filter) {
  const QStringList files = QFileDialog::getOpenFileNames(
      this, QString(), Edit->text(), filter + ";;" + QString::fromUtf8("Films SER et AVI (*.ser *.SER *.avi *.AVI)"));
  if (!files.isEmpty()) ChooseFiles(files);
}

void DirectoryEdit::BrowseSerFile() { BrowseFilmFiles(QString::fromUtf8("Films SER (*.ser *.SER)")); }

void DirectoryEdit::BrowseAviFile() { BrowseFilmFiles(QString::fromUtf8("Films AVI (*.avi *.AVI)")); }

// `files` must not be empty, since front() is read unchecked; BrowseFilmFiles tests this first.
void DirectoryEdit::ChooseFiles(const QStringList& files) {
  firstPicked_ = QDir::toNativeSeparators(files.front());
  morePicked_.clear();
  for (qsizetype i = 1; i < files.size(); ++i) morePicked_ << QDir::toNativeSeparators(files[i]);
  SetText(firstPicked_);
  Edit->setToolTip(morePicked_.isEmpty() ? QString() : QString::fromUtf8("Puis : ") + morePicked_.join(", "));
}

std::vector<std::string> DirectoryEdit::MoreFilms() const {
  std::vector<std::string> films;
  // Nothing clears morePicked_ when the text changes, so setting the first path again brings the
  // others back.
  if (Edit->text() != firstPicked_) return films;
  for (const QString& file : morePicked_) films.push_back(file.toStdString());
  return films;
}

}  // namespace vantelor
