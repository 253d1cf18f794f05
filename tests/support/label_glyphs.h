#pragma once

// What a thumbnail's label shows on screen: the pixel rows of the real list
// that hold text, for comparing a selected label with an unselected one.

#include "platform/ui/file_list_view.h"
#include "support/list_items.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVector>

#include <algorithm>
#include <cstdlib>

namespace yyf::testing {

inline int colourDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// Rows (from the top of the item's cell, in device pixels) of the label
// under the icon that show text. Unselected, text is what stands out from
// the list's base colour; selected, it is what stands out from the
// highlight, between the highlight's ends on that row.
inline QVector<int> labelGlyphRows(const FileListView& list, const QImage& shot, int item,
                                   bool selected) {
  const qreal ratio = shot.devicePixelRatio();
  const QRect cell = testing::itemRect(list, item);
  const QPalette& colours = list.palette();
  const QRgb base = colours.color(QPalette::Active, QPalette::Base).rgb();
  const QRgb highlight = colours.color(QPalette::Active, QPalette::Highlight).rgb();
  // Text is a pixel at least halfway from the ground to the text colour, so
  // that the faint smoothed edges of glyphs count alike on either ground.
  const int plainInk =
      colourDistance(colours.color(QPalette::Active, QPalette::Text).rgb(), base) / 2;
  const int selectedInk =
      colourDistance(colours.color(QPalette::Active, QPalette::HighlightedText).rgb(), highlight) /
      2;
  // Below the 80-pixel icon, inside the focus frame at the cell's edges.
  const int left = int((cell.left() + 2) * ratio), right = int((cell.right() - 2) * ratio);
  const int top = int((cell.top() + 83) * ratio), bottom = int((cell.bottom() - 1) * ratio);
  QVector<int> rows;
  for (int y = top; y <= bottom; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    bool ink = false;
    if (!selected) {
      for (int x = left; x <= right && !ink; ++x) ink = colourDistance(line[x], base) > plainInk;
    } else {
      int from = right + 1, to = left - 1;
      for (int x = left; x <= right; ++x) {
        if (colourDistance(line[x], highlight) < 24) {
          from = std::min(from, x);
          to = std::max(to, x);
        }
      }
      for (int x = from; x <= to && !ink; ++x)
        ink = colourDistance(line[x], highlight) > selectedInk;
    }
    if (ink) rows << y - int(cell.top() * ratio);
  }
  return rows;
}

// A list of two items of the same name, the first selected, as a user sees
// it while the list has the focus; with an icon or, as a broken file shows,
// without one.
struct TwoLabels {
  QWidget window;
  FileListView list{&window};
  QImage shot;

  TwoLabels(const QString& name, bool withIcon) {
    list.setGeometry(0, 0, 400, 200);
    list.appendItem(name);
    list.appendItem(name);
    if (withIcon) {
      QImage grey(80, 80, QImage::Format_RGB32);
      grey.fill(qRgb(128, 128, 128));
      ImageList icons;
      icons.add(grey);
      list.setIconList(icons);
      list.setItemIcon(0, 0);
      list.setItemIcon(1, 0);
    }
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return;
    list.setFocus();
    list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

}  // namespace yyf::testing
