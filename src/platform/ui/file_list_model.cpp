/*
 * Holds the rows behind the file list and answers the view's queries from them. Rows refer to
 * pictures by slot number in a separate icon list, so a picture can arrive after its row exists.
 * Changes to rows are announced through the model's signals, while changes to the icon list alone
 * announce nothing.
 */
#include "platform/ui/file_list_model.h"

#include "platform/files/file_names.h"

#include <algorithm>

namespace yyf {

namespace {

QString unreadableTip() {
  return QStringLiteral("无法读取：文件已不在");
}

}  // namespace

FileListModel::Row FileListModel::rowFor(const QString& fileName) {
  Row row;
  row.title = displayFileName(fileName);
  row.fileName = fileName;
  return row;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

// The real file name is not offered under any role, only through fileName().
QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !valid(index.row())) return {};
  const Row& row = rows_.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return row.title;
    case Qt::DecorationRole:
      // Nothing at all for an empty slot, not a null icon.
      if (row.image < 0 || row.image >= icons_.count() || icons_.isEmpty(row.image)) return {};
      return icons_.icon(row.image);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      return row.unreadable ? QVariant(unreadableTip()) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  // As list items have always been: dragging stays off in the view.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

// The icon list stays, so its slot numbers remain usable for rows added later.
void FileListModel::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void FileListModel::append(const QStringList& fileNames, int firstImage) {
  if (fileNames.isEmpty()) return;
  // The last row is inclusive: two names added to three rows announce 3 to 4. An empty list would
  // give a last row before the first, hence the early return.
  beginInsertRows({}, count(), count() + int(fileNames.size()) - 1);
  rows_.reserve(rows_.size() + fileNames.size());
  for (const QString& name : fileNames) {
    rows_.append(rowFor(name));
    if (firstImage >= 0) rows_.back().image = firstImage++;
  }
  endInsertRows();
}

void FileListModel::insert(int row, const QString& fileName, int image) {
  // A row out of range goes to the nearest end; count() itself means after the last item.
  row = std::clamp(row, 0, count());
  beginInsertRows({}, row, row);
  Row entry = rowFor(fileName);
  entry.image = image;
  rows_.insert(row, entry);
  endInsertRows();
}

int FileListModel::addSlot() {
  const int image = icons_.count();
  // Growing by one leaves the existing slots in place: with five slots, the new one is number 5.
  icons_.reserveSlots(image + 1);
  return image;
}

void FileListModel::setImage(int row, int image) {
  // A negative slot is refused, so an icon cannot be taken off a row this way.
  if (!valid(row) || image < 0 || image >= icons_.count()) return;
  rows_[row].image = image;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::DecorationRole});
}

int FileListModel::image(int row) const {
  return valid(row) ? rows_.at(row).image : -1;
}

void FileListModel::setUnreadable(int row, bool unreadable) {
  if (!valid(row)) return;
  if (rows_.at(row).unreadable == unreadable) return;
  rows_[row].unreadable = unreadable;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

bool FileListModel::unreadable(int row) const {
  return valid(row) && rows_.at(row).unreadable;
}

QString FileListModel::title(int row) const {
  return valid(row) ? rows_.at(row).title : QString();
}

QString FileListModel::fileName(int row) const {
  return valid(row) ? rows_.at(row).fileName : QString();
}

}  // namespace yyf
