#include "ui/qt/folder_tree.h"

#include <QDir>
#include <QTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>

namespace vantelor {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), Model(new QFileSystemModel(this)) {
  Model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  Model->setRootPath(QDir::rootPath());
  setModel(Model);
  for (int column = 1; column < Model->columnCount(); ++column) setColumnHidden(column, true);
  setHeaderHidden(true);
  setIndentation(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(Model, &QFileSystemModel::rowsInserted, this, &FolderTree::FollowSelection, Qt::QueuedConnection);
  connect(Model, &QFileSystemModel::rowsInserted, this, &FolderTree::SortSoon);
  connect(Model, &QFileSystemModel::directoryLoaded, this, &FolderTree::SortSoon);
  connect(Model, &QFileSystemModel::directoryLoaded, this, &FolderTree::FollowSelection, Qt::QueuedConnection);
  const auto stopFollowing = [this] { following_ = false; };
  connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, stopFollowing);
}

void FolderTree::SortSoon() {
  if (sortPending_) return;
  sortPending_ = true;
  QTimer::singleShot(0, this, [this] {
    sortPending_ = false;
    // A folder made since its parent was listed comes in at the end of it: this puts it in its place.
    // (The model sorts only on a change of order, so the order changes and comes back.)
    Model->sort(0, Qt::DescendingOrder);
    Model->sort(0, Qt::AscendingOrder);
    FollowSelection();
  });
}

void FolderTree::FollowSelection() {
  if (following_ && currentIndex().isValid()) scrollTo(currentIndex(), PositionAtCenter);
}

void FolderTree::TakeUsersChoice() {
  const QModelIndex current = currentIndex();
  if (current.isValid() && selectionModel()->isSelected(current)) {
    chosen_ = QDir::toNativeSeparators(Model->filePath(current));
  }
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
  following_ = false;
  QTreeView::mousePressEvent(event);
  TakeUsersChoice();
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
  following_ = false;
  QTreeView::keyPressEvent(event);
  TakeUsersChoice();
}

void FolderTree::wheelEvent(QWheelEvent* event) {
  following_ = false;
  QTreeView::wheelEvent(event);
}

void FolderTree::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  FollowSelection();
}

QString FolderTree::SelectedPath() const { return chosen_; }

bool FolderTree::SelectFolder(const QString& path) {
  if (!QFileInfo(path).isDir()) return false;
  const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The model makes the rows of the path's folders now, from the path itself, before their parents'
  // listings come in.
  const QModelIndex index = Model->index(cleanPath);
  if (!index.isValid()) return false;
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) expand(parent);
  setCurrentIndex(index);
  scrollTo(index, PositionAtCenter);
  following_ = true;
  chosen_ = QDir::toNativeSeparators(Model->filePath(index));
  SortSoon();
  return true;
}

}  // namespace vantelor
