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
  Edit->setGeometry(0, 0, w - h, h);
  Button->setGeometry(w - h, 0, h, h);
}

void DirectoryEdit::Browse() {
  const QString folder = QFileDialog::getExistingDirectory(this, QString(), Edit->text());
  if (!folder.isEmpty()) SetText(QDir::toNativeSeparators(folder));
}

void DirectoryEdit::BrowseSerFile() {
  const QString file =
      QFileDialog::getOpenFileName(this, QString(), Edit->text(), QString::fromUtf8("Films SER (*.ser *.SER)"));
  if (!file.isEmpty()) SetText(QDir::toNativeSeparators(file));
}

void DirectoryEdit::BrowseAviFile() {
  const QString file =
      QFileDialog::getOpenFileName(this, QString(), Edit->text(), QString::fromUtf8("Films AVI (*.avi *.AVI)"));
  if (!file.isEmpty()) SetText(QDir::toNativeSeparators(file));
}

}  // namespace vantelor
