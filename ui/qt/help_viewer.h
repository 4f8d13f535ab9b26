#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace vantelor {

// The user's guide in a window of our own, for when the desktop has nothing to open it with.
class HelpViewer : public QDialog {
  Q_OBJECT

 public:
  HelpViewer(const QString& path, QWidget* parent = nullptr);

  QTextBrowser* const Browser;
};

}  // namespace vantelor
