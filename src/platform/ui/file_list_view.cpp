#include "platform/ui/file_list_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace yyf {

int ImageList::add(const QImage& picture) {
  QImage image(size_, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, picture);
  painter.end();
  images_.append(image);
  return images_.size() - 1;
}

FileListView::FileListView(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setIconSize(QSize(80, 80));
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setWrapping(true);
  setWordWrap(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  // The selection is hidden while the list does not have the focus.
  colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  setPalette(colours);

  connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now) {
    if (now) noteChange();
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
    QListWidget::mousePressEvent(event);
    buttonHeld_ = event->buttons() != Qt::NoButton;
  });
}
void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  afterInput([&] {
    QListWidget::mouseReleaseEvent(event);
    buttonHeld_ = event->buttons() != Qt::NoButton;
  });
}
void FileListView::mouseMoveEvent(QMouseEvent* event) {
  afterInput([&] { QListWidget::mouseMoveEvent(event); });
}
void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
  afterInput([&] { QListWidget::mouseDoubleClickEvent(event); });
}
void FileListView::keyPressEvent(QKeyEvent* event) {
  afterInput([&] { QListWidget::keyPressEvent(event); });
}

void FileListView::focusInEvent(QFocusEvent* event) {
  quiet_ = true;
  QListWidget::focusInEvent(event);
  quiet_ = false;
}

void FileListView::deleteAllItems() {
  quiet_ = true;
  clear();
  quiet_ = false;
}

int FileListView::appendItem(const QString& title) {
  addItem(title);
  return count() - 1;
}

void FileListView::setIconList(const ImageList& images) {
  icons_ = images;
}

void FileListView::setItemIcon(int itemIndex, int image) {
  QListWidgetItem* entry = item(itemIndex);
  if (!entry || image < 0 || image >= icons_.count()) return;
  entry->setIcon(QIcon(QPixmap::fromImage(icons_.at(image))));
}

int FileListView::firstSelected() const {
  const QVector<int> selected = selectedItemIndexes();
  return selected.isEmpty() ? -1 : selected.first();
}

int FileListView::currentItemIndex() const {
  return currentRow();
}

QVector<int> FileListView::selectedItemIndexes() const {
  QVector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

QString FileListView::itemTitle(int itemIndex) const {
  const QListWidgetItem* entry = item(itemIndex);
  return entry ? entry->text() : QString();
}

}  // namespace yyf
