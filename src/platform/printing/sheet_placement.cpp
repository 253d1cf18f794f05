#include "platform/printing/sheet_placement.h"

namespace yyf {

namespace {

// Unit square to unit square, stored coordinates to upright ones (x right, y down): the EXIF
// turn, moved back onto the square.
QTransform upright(ExifOrientation orientation) {
  const QTransform turn = orientationTransform(orientation);
  const QRectF square = turn.mapRect(QRectF(0, 0, 1, 1));
  return turn * QTransform::fromTranslate(-square.x(), -square.y());
}

}  // namespace

QTransform placementOnSheet(QRectF rect, int quarterTurns, ExifOrientation orientation,
                            QSizeF sheet, bool landscape) {
  // PDF's image space has its first row at the top of the unit square, y going up.
  QTransform m(1, 0, 0, -1, 0, 1);
  m *= upright(orientation);
  for (int i = 0; i < (quarterTurns % 4 + 4) % 4; ++i) m *= upright(ExifOrientation::Rotate90);
  m *= QTransform(rect.width(), 0, 0, rect.height(), rect.x(), rect.y());
  return m * pageOnSheet(sheet, landscape);
}

QTransform pageOnSheet(QSizeF sheet, bool landscape) {
  QTransform m;
  // The landscape page's top edge along the sheet's left edge.
  if (landscape) m = QTransform(0, -1, 1, 0, 0, sheet.height());
  return m *
         QTransform(kPointsPerTenth, 0, 0, -kPointsPerTenth, 0, sheet.height() * kPointsPerTenth);
}

}  // namespace yyf
