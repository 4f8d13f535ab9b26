#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace vantelor {

// A folder edit box: the folder's path as text, and a small button that browses for a folder. Held
// down or right-clicked, the button offers to pick SER or AVI files instead, for a film that is one file or
// several converted one after the other: the box shows the first, the others wait in MoreFilms()
// until the box's text changes.
class DirectoryEdit : public QWidget {
  Q_OBJECT

 public:
  explicit DirectoryEdit(QWidget* parent = nullptr);

  QString Text() const { return Edit->text(); }
  void SetText(const QString& text);
  // The films picked after the first, in the order picked; empty once the box holds another text.
  std::vector<std::string> MoreFilms() const;
  // What picking `files` does: the first in the box, the others kept for the run.
  void ChooseFiles(const QStringList& files);

  QLineEdit* const Edit;
  QToolButton* const Button;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Browse();
  void BrowseSerFile();
  void BrowseAviFile();
  void BrowseFilmFiles(const QString& filter);

  QString firstPicked_;
  QStringList morePicked_;
};

}  // namespace vantelor
