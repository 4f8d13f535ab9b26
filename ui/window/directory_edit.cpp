/*
 * A path box with a browse button: its text can be typed, taken from a folder dialog, or filled by
 * picking one or more SER films. Both dialogs write the box through SetText. A pick of several
 * films shows the first and holds the others aside, and MoreFilms hands those out for as long as
 * the box still shows that first film.
 */
#include "ui/window/directory_edit.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QResizeEvent>

#include "ui/window/shown_text.h"

namespace vantelor {

DirectoryEdit::DirectoryEdit(QWidget* parent)
    : QWidget(parent), Edit(new QLineEdit(this)), Button(new QToolButton(this)) {
  Edit->setObjectName("DirectoryEdit1Edit");
  Button->setObjectName("DirectoryEdit1Button");
  Button->setText("...");
  Button->setFocusPolicy(Qt::NoFocus);
  setFocusProxy(Edit);
  connect(Button, &QToolButton::clicked, this, &DirectoryEdit::Browse);
  auto* serFile = new QAction(QString::fromUtf8("Fichiers SER..."), Button);
  serFile->setObjectName("DirectoryEdit1SerFile");
  connect(serFile, &QAction::triggered, this, &DirectoryEdit::BrowseSerFile);
  auto* menu = new QMenu(Button);
  menu->addAction(serFile);
  Button->setMenu(menu);
  Button->setPopupMode(QToolButton::DelayedPopup);
  Button->addAction(serFile);
  Button->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void DirectoryEdit::SetText(const QString& text) { SetTextShowingItsStart(*Edit, text); }

// The button is a square as high as the widget and the edit takes the rest: at 321 by 21 the edit
// is 300 wide and the button starts at x = 300.
void DirectoryEdit::resizeEvent(QResizeEvent* event) {
  const int h = event->size().height();
  const int w = event->size().width();
  Edit->setGeometry(0, 0, w - h, h);
  Button->setGeometry(w - h, 0, h, h);
}

void DirectoryEdit::Browse() {
  const QString folder = QFileDialog::getExistingDirectory(this, QString(), Edit->text());
  if (!folder.isEmpty()) SetText(QDir::toNativeSeparators(folder));
}

void DirectoryEdit::BrowseSerFile() {
  const QStringList files =
      QFileDialog::getOpenFileNames(this, QString(), Edit->text(), QString::fromUtf8("Films SER (*.ser *.SER)"));
  if (!files.isEmpty()) ChooseFiles(files);
}

void DirectoryEdit::ChooseFiles(const QStringList& files) {
  firstPicked_ = QDir::toNativeSeparators(files.front());
  morePicked_.clear();
  for (qsizetype i = 1; i < files.size(); ++i) morePicked_ << QDir::toNativeSeparators(files[i]);
  SetText(firstPicked_);
  Edit->setToolTip(morePicked_.isEmpty() ? QString() : QString::fromUtf8("Puis : ") + morePicked_.join(", "));
}

std::vector<std::string> DirectoryEdit::MoreFilms() const {
  std::vector<std::string> films;
  // Once the text differs from the first pick, the held films no longer belong to it and none is
  // returned.
  if (Edit->text() != firstPicked_) return films;
  for (const QString& file : morePicked_) films.push_back(file.toStdString());
  return films;
}

}  // namespace vantelor
