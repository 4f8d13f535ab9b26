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
};

}  // namespace vantelor
