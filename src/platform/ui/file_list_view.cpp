#include "platform/ui/file_list_view.h"

#include "platform/files/file_names.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace yyf {

namespace {

constexpr int kIconEdge = 80;
constexpr int kCellWidth = 100;
constexpr int kGap = 4;

// An item draws its icon from the list's image list when painted, so the
// thumbnail is not held a second time as an icon.
class FileItem : public QListWidgetItem {
 public:
  FileItem(const QString& fileName, const ImageList& icons)
      : QListWidgetItem(displayFileName(fileName)), icons_(icons) {
    setData(FileListView::kFileNameRole, fileName);
  }

  QVariant data(int role) const override {
    if (role != Qt::DecorationRole) return QListWidgetItem::data(role);
    const int k = image();
    if (k < 0 || k >= icons_.count() || icons_.isEmpty(k)) return {};
    return QIcon(QPixmap::fromImage(icons_.at(k)));
  }

  int image() const {
    const QVariant k = QListWidgetItem::data(kImageRole);
    return k.isValid() ? k.toInt() : -1;
  }
  void showImage(int image) { setData(kImageRole, image); }

 private:
  static constexpr int kImageRole = FileListView::kFileNameRole + 1;
  const ImageList& icons_;
};

// The icon at the top of a fixed cell and the title below it on at most two
// lines, broken between words where it can and anywhere where it must; only
// what does not fit in two lines is elided.
class FileItemDelegate : public QStyledItemDelegate {
 public:
  FileItemDelegate(QSize cell, QObject* parent) : QStyledItemDelegate(parent), cell_(cell) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cell_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const bool selected = opt.state & QStyle::State_Selected;
    // The style would highlight where its own layout puts the text; the
    // highlight goes behind the title as it is drawn here instead.
    QStyleOptionViewItem panel = opt;
    panel.state &= ~QStyle::State_Selected;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    const QRect iconRect(opt.rect.left() + (opt.rect.width() - kIconEdge) / 2,
                         opt.rect.top() + kGap / 2, kIconEdge, kIconEdge);
    if (!opt.icon.isNull())
      opt.icon.paint(painter, iconRect, Qt::AlignCenter,
                     selected ? QIcon::Selected : QIcon::Normal);

    const QFontMetrics metrics(opt.font);
    const int width = opt.rect.width() - kGap;
    const QStringList lines = titleLines(opt.text, opt.font, width);
    const QPalette::ColorGroup group =
        opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    int top = iconRect.bottom() + 1 + kGap;
    painter->save();
    if (selected && !lines.isEmpty()) {
      int widest = 0;
      for (const QString& line : lines) widest = qMax(widest, metrics.horizontalAdvance(line));
      const int bandWidth = qMin(widest + kGap, opt.rect.width());
      const int bandHeight = int(lines.size() - 1) * metrics.lineSpacing() + metrics.height();
      painter->fillRect(QRect(opt.rect.left() + (opt.rect.width() - bandWidth) / 2, top - 1,
                              bandWidth, bandHeight + 2),
                        opt.palette.brush(group, QPalette::Highlight));
    }
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    for (const QString& line : lines) {
      painter->drawText(QRect(opt.rect.left() + kGap / 2, top, width, metrics.height()),
                        Qt::AlignHCenter | Qt::AlignTop, line);
      top += metrics.lineSpacing();
    }
    painter->restore();
    if (opt.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(opt);
      focus.rect = opt.rect;
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
  }

 private:
  QSize cell_;
};

// Where a title whose first fitting characters are text.left(fitting) had
// better break: before the extension, else after a separator, so long as the
// rest still fits on the second line; else where the line is full.
int naturalBreak(const QString& text, int fitting, const QFontMetrics& metrics, int width) {
  if (fitting >= text.size()) return fitting;
  const auto restFits = [&](int at) { return metrics.horizontalAdvance(text.mid(at)) <= width; };
  const int extension = int(text.lastIndexOf(QLatin1Char('.')));
  if (extension > 0 && extension <= fitting && restFits(extension)) return extension;
  for (int at = fitting; at > 0; --at) {
    const QChar before = text.at(at - 1);
    const bool separator = before == QLatin1Char('_') || before == QLatin1Char('-') ||
                           before == QLatin1Char('.') || before.isSpace();
    if (separator) return restFits(at) ? at : fitting;
  }
  return fitting;
}

}  // namespace

QStringList titleLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrap);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  if (!first.isValid()) {
    layout.endLayout();
    return {};
  }
  first.setLineWidth(width);
  const int fitting = first.textLength();
  layout.endLayout();
  const QFontMetrics metrics(font);
  const int cut = naturalBreak(text, fitting, metrics, width);
  QStringList lines{text.left(cut)};
  const QString rest = text.mid(cut);
  if (!rest.isEmpty()) lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
  return lines;
}

void ImageList::reserveSlots(int count) {
  images_.resize(count);
}

ImageList::Stored ImageList::compact(const QImage& picture) const {
  Stored stored;
  stored.ratio = picture.devicePixelRatio();
  const QSize device = size_ * stored.ratio;
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = qMin(device.width(), image.width());
  const int h = qMin(device.height(), image.height());
  // The bounds of what is not transparent, and whether all of it is opaque.
  int left = w, right = -1, top = h, bottom = -1;
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const int alpha = qAlpha(row[x]);
      if (alpha == 0) continue;
      if (alpha != 255) opaque = false;
      left = qMin(left, x);
      right = qMax(right, x);
      top = qMin(top, y);
      bottom = qMax(bottom, y);
    }
  }
  if (right < 0) return stored;
  stored.offset = QPoint(left, top);
  QImage part = image.copy(left, top, right - left + 1, bottom - top + 1);
  part.setDevicePixelRatio(1);  // offsets and parts are both device pixels
  // Three bytes a pixel where nothing in the bounds is see-through.
  stored.part = opaque ? part.convertToFormat(QImage::Format_RGB888) : part;
  return stored;
}

int ImageList::add(const QImage& picture) {
  images_.append(compact(picture));
  return count() - 1;
}

void ImageList::set(int index, const QImage& picture) {
  if (index < 0 || index >= count()) return;
  images_[index] = compact(picture);
}

QImage ImageList::at(int index) const {
  const Stored& stored = images_.at(index);
  QImage image(size_ * stored.ratio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (!stored.part.isNull()) {
    QPainter painter(&image);
    painter.drawImage(stored.offset, stored.part);
  }
  image.setDevicePixelRatio(stored.ratio);
  return image;
}

FileListView::FileListView(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setIconSize(QSize(kIconEdge, kIconEdge));
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setWrapping(true);
  setWordWrap(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  // Cells fit the icon and two lines of title, whatever the names.
  const QSize cell(kCellWidth, kGap + kIconEdge + kGap + 2 * fontMetrics().lineSpacing() + kGap);
  setGridSize(cell);
  setItemDelegate(new FileItemDelegate(cell, this));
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

QModelIndex FileListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Qt pages by the viewport's height less two cells, which is nothing when
  // the list shows fewer than three rows: a page here is the rows it shows,
  // at least one, in the same column.
  if ((action == MovePageDown || action == MovePageUp) && currentRow() >= 0 && count() > 0) {
    const int perRow = qMax(1, viewport()->width() / gridSize().width());
    const int rows = qMax(1, viewport()->height() / gridSize().height());
    const int step = perRow * rows;
    const int row = action == MovePageDown ? qMin(currentRow() + step, count() - 1)
                                           : qMax(currentRow() - step, 0);
    return model()->index(row, 0, rootIndex());
  }
  return QListWidget::moveCursor(action, modifiers);
}

void FileListView::deleteAllItems() {
  quiet_ = true;
  clear();
  quiet_ = false;
}

int FileListView::appendItem(const QString& fileName) {
  addItem(new FileItem(fileName, icons_));
  return count() - 1;
}

int FileListView::insertFileItem(int row, const QString& fileName) {
  const int image = icons_.count();
  icons_.reserveSlots(image + 1);
  auto* entry = new FileItem(fileName, icons_);
  entry->showImage(image);
  quiet_ = true;
  insertItem(std::clamp(row, 0, count()), entry);
  quiet_ = false;
  return image;
}

void FileListView::setIconList(const ImageList& images) {
  icons_ = images;
  viewport()->update();
}

void FileListView::setItemIcon(int itemIndex, int image) {
  auto* entry = static_cast<FileItem*>(item(itemIndex));
  if (!entry || image < 0 || image >= icons_.count()) return;
  entry->showImage(image);
}

int FileListView::itemImage(int itemIndex) const {
  const auto* entry = static_cast<const FileItem*>(item(itemIndex));
  return entry ? entry->image() : -1;
}

void FileListView::fillImage(int image, const QImage& picture) {
  if (image < 0 || image >= icons_.count()) return;
  icons_.set(image, picture);
  // The scan shows image k in item k, until items are put in between.
  auto* entry = static_cast<FileItem*>(item(image));
  if (entry && entry->image() == image)
    viewport()->update(visualItemRect(entry));
  else
    viewport()->update();
}

void FileListView::setItemUnreadable(int itemIndex, bool unreadable) {
  QListWidgetItem* entry = item(itemIndex);
  if (!entry) return;
  const QString why = unreadable ? QStringLiteral("无法读取：文件已不在") : QString();
  entry->setData(kUnreadableRole, unreadable ? QVariant(true) : QVariant());
  entry->setToolTip(why);
  entry->setData(Qt::AccessibleDescriptionRole, why);
}

bool FileListView::itemUnreadable(int itemIndex) const {
  const QListWidgetItem* entry = item(itemIndex);
  return entry && entry->data(kUnreadableRole).toBool();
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

QString FileListView::itemFileName(int itemIndex) const {
  const QListWidgetItem* entry = item(itemIndex);
  return entry ? entry->data(kFileNameRole).toString() : QString();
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
