#pragma once

#include <QFileSystemModel>
#include <QTreeView>

namespace vantelor {

// The output folder tree: every folder from the file system's root but the hidden ones, no files. It
// is built from the chosen folder's path: that folder and its ancestors at once, with no listing
// waited for; the other folders fill in as their listings come in from the model's thread.
class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent = nullptr);

  // The folder the user (or the program) chose, empty when none is. A chosen folder deleted outside the
  // program stays the chosen one: the tree does not move the choice to a neighbour.
  QString SelectedPath() const;
  // Selects the folder at `path`, its ancestors expanded, and brings it into view, at once; false when
  // there is no such folder.
  bool SelectFolder(const QString& path);

  QFileSystemModel* const Model;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FollowSelection();
  // Sorts the listed folders by name once the folders that came in are all there.
  void SortSoon();
  // Takes the folder the user moved to as the chosen one.
  void TakeUsersChoice();

  // The folders load in the background and push the selection down as they come in; the view keeps
  // the selected folder in sight until the user moves about the tree.
  bool following_ = false;
  bool sortPending_ = false;
  QString chosen_;
};

}  // namespace vantelor
