#include "platform/ui/folder_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>

namespace yyf {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setReadOnly(true);
  model_->setRootPath(QString());
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setExpandsOnDoubleClick(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
}

void FolderTree::writeCurrentDirectory(const QString& path) {
  current_ = path.isEmpty() ? QDir::currentPath() : path;
  showPath(current_);
}

void FolderTree::showPath(const QString& path) {
  const QModelIndex target = model_->index(QDir::cleanPath(path));
  for (QModelIndex node = target; node.isValid(); node = node.parent()) expand(node);
  setCurrentIndex(target);
  if (target.isValid()) scrollTo(target);
}

void FolderTree::open(const QModelIndex& index) {
  if (!index.isValid()) return;
  current_ = model_->filePath(index);
  emit directoryChanged();
  expand(index);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    open(currentIndex());
    return;
  }
  QTreeView::keyPressEvent(event);
}

void FolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  open(indexAt(event->position().toPoint()));
}

}  // namespace yyf
