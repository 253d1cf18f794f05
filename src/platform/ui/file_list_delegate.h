#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QStyledItemDelegate>

namespace yyf {

// The icon at the top of a fixed cell and the title below it on at most two
// lines, broken between words where it can and anywhere where it must; only
// what does not fit in two lines is elided. A selected item's highlight lies
// behind its title as drawn here.
class FileListDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kIconEdge = 80;
  static constexpr int kCellWidth = 100;
  static constexpr int kGap = 4;

  // Cells fit the icon and two lines of title, whatever the names.
  static QSize cellSize(const QFontMetrics& metrics) {
    return QSize(kCellWidth, kGap + kIconEdge + kGap + 2 * metrics.lineSpacing() + kGap);
  }

  FileListDelegate(QSize cell, QObject* parent) : QStyledItemDelegate(parent), cell_(cell) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cell_; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  QSize cell_;
};

}  // namespace yyf
