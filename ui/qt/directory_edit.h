#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace vantelor {

// A folder edit box: the folder's path as text, and a small button that browses for a folder. Held
// down or right-clicked, the button offers to pick a SER file instead, for a film that is one file.
class DirectoryEdit : public QWidget {
  Q_OBJECT

 public:
  explicit DirectoryEdit(QWidget* parent = nullptr);

  QString Text() const { return Edit->text(); }
  void SetText(const QString& text);

  QLineEdit* const Edit;
  QToolButton* const Button;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Browse();
  void BrowseSerFile();
  void BrowseAviFile();
};

}  // namespace vantelor
