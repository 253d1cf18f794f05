#include "platform/ui/file_list_view.h"

#include "platform/ui/file_list_delegate.h"

#include <QMouseEvent>

#include <algorithm>

namespace yyf {

FileListView::FileListView(QWidget* parent) : QListView(parent), files_(new FileListModel(this)) {
  setModel(files_);
  setViewMode(QListView::IconMode);
  setIconSize(QSize(FileListDelegate::kIconEdge, FileListDelegate::kIconEdge));
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setWrapping(true);
  setWordWrap(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  const QSize cell = FileListDelegate::cellSize(fontMetrics());
  setGridSize(cell);
  setItemDelegate(new FileListDelegate(cell, this));
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  // The selection is hidden while the list does not have the focus.
  colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  setPalette(colours);

  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now) {
            if (now.isValid()) noteChange();
          });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FileListView::noteChange);
}

void FileListView::noteChange() {
  if (quiet_) return;
  // Qt moves the focus before it updates the selection, and a click inside
  // a selection narrows it only on release: wait for the input to finish so
  // the handler sees the selection it left.
  if (inputDepth_ > 0 || buttonHeld_) {
    changed_ = true;
  } else {
    emit currentFileChanged();
  }
}

template <typename Input>
void FileListView::afterInput(Input input) {
  ++inputDepth_;
  input();
  --inputDepth_;
  if (inputDepth_ == 0 && !buttonHeld_ && changed_) {
    changed_ = false;
    emit currentFileChanged();
  }
}

void FileListView::mousePressEvent(QMouseEvent* event) {
  afterInput([&] {
    QListView::mousePressEvent(event);
    buttonHeld_ = event->buttons() != Qt::NoButton;
  });
}
void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  afterInput([&] {
    QListView::mouseReleaseEvent(event);
    buttonHeld_ = event->buttons() != Qt::NoButton;
  });
}
void FileListView::mouseMoveEvent(QMouseEvent* event) {
  afterInput([&] { QListView::mouseMoveEvent(event); });
}
void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
  afterInput([&] { QListView::mouseDoubleClickEvent(event); });
}
void FileListView::keyPressEvent(QKeyEvent* event) {
  afterInput([&] { QListView::keyPressEvent(event); });
}

void FileListView::focusInEvent(QFocusEvent* event) {
  quiet_ = true;
  QListView::focusInEvent(event);
  quiet_ = false;
}

QModelIndex FileListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Qt pages by the viewport's height less two cells, which is nothing when
  // the list shows fewer than three rows: a page here is the rows it shows,
  // at least one, in the same column.
  const int current = currentItemIndex();
  if ((action == MovePageDown || action == MovePageUp) && current >= 0 && count() > 0) {
    const int perRow = qMax(1, viewport()->width() / gridSize().width());
    const int rows = qMax(1, viewport()->height() / gridSize().height());
    const int step = perRow * rows;
    const int row =
        action == MovePageDown ? qMin(current + step, count() - 1) : qMax(current - step, 0);
    return model()->index(row, 0, rootIndex());
  }
  return QListView::moveCursor(action, modifiers);
}

void FileListView::deleteAllItems() {
  quiet_ = true;
  selectionModel()->clear();
  files_->clear();
  quiet_ = false;
}

int FileListView::appendItem(const QString& fileName) {
  files_->append({fileName});
  return count() - 1;
}

void FileListView::appendItems(const QStringList& fileNames, int firstImage) {
  files_->append(fileNames, firstImage);
}

int FileListView::insertFileItem(int row, const QString& fileName) {
  const int image = files_->addSlot();
  quiet_ = true;
  files_->insert(row, fileName, image);
  quiet_ = false;
  return image;
}

void FileListView::setIconList(const ImageList& images) {
  files_->setIconList(images);
  viewport()->update();
}

void FileListView::setItemIcon(int item, int image) {
  files_->setImage(item, image);
}

int FileListView::itemImage(int item) const {
  return files_->image(item);
}

void FileListView::fillImage(int image, const QImage& picture) {
  if (image < 0 || image >= iconList().count()) return;
  files_->fillSlot(image, picture);
  // Only the items on show that show it repaint; the scan shows image k in item k, until items
  // are put in between.
  if (files_->image(image) == image) {
    viewport()->update(visualRect(model()->index(image, 0)));
    return;
  }
  const auto [first, last] = visibleItems();
  for (int item = first; item >= 0 && item <= last; ++item)
    if (files_->image(item) == image) viewport()->update(visualRect(model()->index(item, 0)));
}

void FileListView::setItemUnreadable(int item, bool unreadable) {
  files_->setUnreadable(item, unreadable);
}

bool FileListView::itemUnreadable(int item) const {
  return files_->unreadable(item);
}

void FileListView::selectItems(QVector<int> items, int current) {
  // Runs of neighbours as one range each: selecting item by item merges
  // each into the whole selection, which grows quadratic with the count.
  items.removeIf([this](int k) { return k < 0 || k >= count(); });
  std::sort(items.begin(), items.end());
  QItemSelection selection;
  for (qsizetype i = 0; i < items.size();) {
    qsizetype end = i + 1;
    while (end < items.size() && items[end] <= items[end - 1] + 1) ++end;
    selection.append(
        QItemSelectionRange(model()->index(items[i], 0), model()->index(items[end - 1], 0)));
    i = end;
  }
  quiet_ = true;
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (current >= 0 && current < count())
    selectionModel()->setCurrentIndex(model()->index(current, 0), QItemSelectionModel::NoUpdate);
  quiet_ = false;
}

int FileListView::firstSelected() const {
  const QVector<int> selected = selectedItemIndexes();
  return selected.isEmpty() ? -1 : selected.first();
}

int FileListView::currentItemIndex() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

QVector<int> FileListView::selectedItemIndexes() const {
  QVector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

QString FileListView::itemTitle(int item) const {
  return files_->title(item);
}

QString FileListView::itemFileName(int item) const {
  return files_->fileName(item);
}

std::pair<int, int> FileListView::visibleItems() const {
  if (count() == 0) return {-1, -1};
  const QRect area = viewport()->rect();
  const QSize cell = gridSize();
  // The cells in the top-left and bottom-right corners bound what is shown;
  // a corner past the last item counts as the last item.
  const QModelIndex first = indexAt(QPoint(cell.width() / 2, cell.height() / 2));
  QModelIndex last = indexAt(area.bottomRight() - QPoint(cell.width() / 2, cell.height() / 2));
  if (!first.isValid()) return {-1, -1};
  const int lastRow = last.isValid() ? last.row() : count() - 1;
  return {first.row(), qMax(first.row(), lastRow)};
}

}  // namespace yyf
