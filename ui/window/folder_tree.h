#pragma once

#include <QFileSystemModel>
#include <QTreeView>

namespace vantelor {

// The output folder tree: every folder from the file system's root, hidden ones included, no files.
class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent = nullptr);

  // The path of the selected folder, empty when nothing is selected.
  QString SelectedPath() const;
  // Selects the folder at `path` and brings it into view; false when there is no such folder.
  bool SelectFolder(const QString& path);

  QFileSystemModel* const Model;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void FollowSelection();

  // The folders load in the background and push the selection down as they come in; the view keeps
  // the selected folder in sight until the user moves about the tree.
  bool following_ = false;
};

}  // namespace vantelor
