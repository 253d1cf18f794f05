#pragma once

// A list's items as a test reaches them: by row, through the view's model.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QRect>
#include <QString>
#include <QTest>

namespace yyf::testing {

inline QModelIndex itemAt(const QAbstractItemView& list, int row) {
  return list.model()->index(row, 0);
}

// Where the item's cell lies in the viewport.
inline QRect itemRect(const QAbstractItemView& list, int row) {
  return list.visualRect(itemAt(list, row));
}

// A click on the item's centre as the user makes it, the list scrolled to it first.
inline void clickItem(QAbstractItemView& list, int row, Qt::KeyboardModifiers modifiers = {}) {
  list.scrollTo(itemAt(list, row));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, itemRect(list, row).center());
}

// The items whose title is exactly this one.
inline QModelIndexList itemsTitled(const QAbstractItemView& list, const QString& title) {
  return list.model()->match(itemAt(list, 0), Qt::DisplayRole, title, -1, Qt::MatchExactly);
}

inline QString currentTitle(const QAbstractItemView& list) {
  return list.currentIndex().data(Qt::DisplayRole).toString();
}

inline qsizetype selectedCount(const QAbstractItemView& list) {
  return list.selectionModel()->selectedIndexes().size();
}

}  // namespace yyf::testing
