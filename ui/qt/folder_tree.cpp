#include "ui/qt/folder_tree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>

namespace vantelor {

namespace {

// The model looks up an icon and a type for every entry it lists, files included, and the usual provider
// asks the MIME database for each file (reading its first bytes): under load the folders' details then
// come in many seconds late. The tree shows folders only, all with one icon and no type.
class FolderIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo&) const override { return QFileIconProvider::icon(Folder); }
  QString type(const QFileInfo&) const override { return QString(); }
};

}  // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), Model(new QFileSystemModel(this)) {
  static FolderIconProvider icons;
  Model->setIconProvider(&icons);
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
  // A folder the program has just made comes in before its details; until they arrive the model takes it
  // for a file and sorts it after the folders, and it re-sorts nothing when they come: sort again then.
  connect(Model, &QFileSystemModel::dataChanged, this, &FolderTree::SortSoon);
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
