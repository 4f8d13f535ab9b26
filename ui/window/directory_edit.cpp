#include "ui/window/directory_edit.h"

#include <QFileDialog>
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

}  // namespace vantelor
