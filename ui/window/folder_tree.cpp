/*
 * Shows the folders of the file system as a tree and keeps a selection made by code centred while
 * QFileSystemModel fills in rows in the background. SelectFolder selects, scrolls and switches the
 * following on; rows that arrive later call FollowSelection; a mouse press, a key, a wheel turn or
 * a drag of the vertical scroll bar switches it off.
 */
#include "ui/window/folder_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>

namespace vantelor {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), Model(new QFileSystemModel(this)) {
  Model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  Model->setRootPath(QDir::rootPath());
  setModel(Model);
  for (int column = 1; column < Model->columnCount(); ++column) setColumnHidden(column, true);
  setHeaderHidden(true);
  setIndentation(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Queued, so that the scroll comes after the view has handled the same signal and taken in the
  // new rows.
  connect(Model, &QFileSystemModel::rowsInserted, this, &FolderTree::FollowSelection, Qt::QueuedConnection);
  connect(Model, &QFileSystemModel::directoryLoaded, this, &FolderTree::FollowSelection, Qt::QueuedConnection);
  const auto stopFollowing = [this] { following_ = false; };
  connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, stopFollowing);
}

void FolderTree::FollowSelection() {
  if (following_ && currentIndex().isValid()) scrollTo(currentIndex(), PositionAtCenter);
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
  following_ = false;
  QTreeView::mousePressEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
  following_ = false;
  QTreeView::keyPressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event) {
  following_ = false;
  QTreeView::wheelEvent(event);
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
  // A row under a collapsed parent is out of sight, so the ancestors are opened first: for /a/b/c
  // that is b, a and the root.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) expand(parent);
  setCurrentIndex(index);
  scrollTo(index, PositionAtCenter);
  following_ = true;
  return true;
}

}  // namespace vantelor
