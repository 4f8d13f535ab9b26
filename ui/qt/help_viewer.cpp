/*
 * Shows one local file in a text browser that fills the dialog; the browser and the layout are
 * children of the dialog and go with it.
 */
#include "ui/qt/help_viewer.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vantelor {

HelpViewer::HelpViewer(const QString& path, QWidget* parent) : QDialog(parent), Browser(new QTextBrowser(this)) {
  setObjectName("HelpViewer");
  setWindowTitle("Aide de Vantelor");
  Browser->setOpenExternalLinks(true);
  Browser->setSource(QUrl::fromLocalFile(path));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Browser);
  resize(780, 600);
}

}  // namespace vantelor
