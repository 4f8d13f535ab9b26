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
  Button->addAction(serFile);
  Button->addAction(aviFile);
  Button->setContextMenuPolicy(Qt::ActionsContextMenu);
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
