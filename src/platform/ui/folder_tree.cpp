#include "platform/ui/folder_tree.h"

#include "platform/files/file_names.h"
#include "platform/files/file_search.h"

#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace yyf {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kListedRole = Qt::UserRole + 1;

QString childPath(const QString& parent, const QString& name) {
  return parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
}

QString pathOf(const QTreeWidgetItem* item) {
  return item->data(0, kPathRole).toString();
}

QTreeWidgetItem* childWithPath(QTreeWidgetItem* parent, const QString& path) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (pathOf(parent->child(i)) == path) return parent->child(i);
  return nullptr;
}

}  // namespace

FolderTree::FolderTree(QWidget* parent)
    : QTreeWidget(parent),
      // One icon for every folder: asking for a folder's own icon reads files
      // in it, which never returns on some (/proc/kmsg as root).
      folderIcon_(
          QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon))) {
  setColumnCount(1);
  header()->hide();
  setExpandsOnDoubleClick(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
  connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::populate);
  addRoot();
}

void FolderTree::addRoot() {
  addFolder(invisibleRootItem(), QStringLiteral("/"), QStringLiteral("/"));
}

QTreeWidgetItem* FolderTree::addFolder(QTreeWidgetItem* parent, const QString& path,
                                       const QString& name) {
  auto* item = new QTreeWidgetItem(parent);
  item->setText(0, displayFileName(name));
  item->setIcon(0, folderIcon_);
  item->setData(0, kPathRole, path);
  // Whether it has subfolders is known only once it is listed.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

// Lists the subfolders each time the folder is expanded, so folders made
// meanwhile appear and those gone leave; a folder still listed keeps its own
// subtree. Hidden folders are left out, as in a file manager, unless the
// current directory lies in one.
void FolderTree::populate(QTreeWidgetItem* item) {
  const QString path = pathOf(item);
  QHash<QString, QTreeWidgetItem*> kept;
  for (QTreeWidgetItem* child : item->takeChildren()) kept.insert(pathOf(child), child);
  const auto reuse = [&](const QString& childPath, const QString& name) {
    QTreeWidgetItem* child = kept.take(childPath);
    if (child)
      item->addChild(child);
    else
      addFolder(item, childPath, name);
  };
  for (const QString& name : findFolders(path))
    if (!name.startsWith(QLatin1Char('.')) || isOnCurrentPath(childPath(path, name)))
      reuse(childPath(path, name), name);
  qDeleteAll(kept);
  item->setData(0, kListedRole, true);
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool FolderTree::isOnCurrentPath(const QString& path) const {
  const QString current = QDir::cleanPath(current_);
  return current == path || current.startsWith(childPath(path, QString()));
}

void FolderTree::showPath(const QString& path) {
  if (topLevelItemCount() == 0) addRoot();
  QTreeWidgetItem* item = topLevelItem(0);
  const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString walked = QStringLiteral("/");
  for (const QString& part : parts) {
    // Expanding lists the folder.
    if (!item->isExpanded())
      item->setExpanded(true);
    else if (!item->data(0, kListedRole).toBool())
      populate(item);
    walked = childPath(walked, part);
    QTreeWidgetItem* child = childWithPath(item, walked);
    // One that is gone, or unreadable: shown so the path still is.
    if (!child) child = addFolder(item, walked, part);
    item = child;
  }
  setCurrentItem(item);
  scrollToItem(item);
}

void FolderTree::writeCurrentDirectory(const QString& path) {
  current_ = path.isEmpty() ? QDir::currentPath() : path;
  showPath(current_);
}

void FolderTree::removeAllFolders() {
  clear();
}

void FolderTree::open(QTreeWidgetItem* item) {
  if (!item) return;
  current_ = pathOf(item);
  emit directoryChanged();
  item->setExpanded(true);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    open(currentItem());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void FolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  open(itemAt(event->position().toPoint()));
}

}  // namespace yyf
