#include "ui/window/folder_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace vantelor {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), Model(new QFileSystemModel(this)) {
  Model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  Model->setRootPath(QDir::rootPath());
  setModel(Model);
  for (int column = 1; column < Model->columnCount(); ++column) setColumnHidden(column, true);
  setHeaderHidden(true);
  setIndentation(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

QString FolderTree::SelectedPath() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return QString();
  return QDir::toNativeSeparators(Model->filePath(selected.front()));
}

bool FolderTree::SelectFolder(const QString& path) {
  if (!QFileInfo(path).isDir()) return false;
  const QModelIndex index = Model->index(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  if (!index.isValid()) return false;
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) expand(parent);
  setCurrentIndex(index);
  scrollTo(index);
  return true;
}

}  // namespace vantelor
