#include "platform/printing/sheet_placement.h"

namespace yyf {

namespace {

// Unit square to unit square, stored coordinates to upright ones (x right, y down).
QTransform upright(ExifOrientation orientation) {
  switch (orientation) {
    case ExifOrientation::MirrorHorizontal:
      return QTransform(-1, 0, 0, 1, 1, 0);
    case ExifOrientation::Rotate180:
      return QTransform(-1, 0, 0, -1, 1, 1);
    case ExifOrientation::MirrorVertical:
      return QTransform(1, 0, 0, -1, 0, 1);
    case ExifOrientation::Transpose:
      return QTransform(0, 1, 1, 0, 0, 0);
    case ExifOrientation::Rotate90:
      return QTransform(0, 1, -1, 0, 1, 0);
    case ExifOrientation::Transverse:
      return QTransform(0, -1, -1, 0, 1, 1);
    case ExifOrientation::Rotate270:
      return QTransform(0, -1, 1, 0, 0, 1);
    case ExifOrientation::Normal:
      break;
  }
  return {};
}

}  // namespace

QTransform placementOnSheet(QRectF rect, int quarterTurns, ExifOrientation orientation,
                            QSizeF sheet, bool landscape) {
  // PDF's image space has its first row at the top of the unit square, y going up.
  QTransform m(1, 0, 0, -1, 0, 1);
  m *= upright(orientation);
  for (int i = 0; i < (quarterTurns % 4 + 4) % 4; ++i) m *= upright(ExifOrientation::Rotate90);
  m *= QTransform(rect.width(), 0, 0, rect.height(), rect.x(), rect.y());
  // The landscape page's top edge along the sheet's left edge.
  if (landscape) m *= QTransform(0, -1, 1, 0, 0, sheet.height());
  m *= QTransform(kPointsPerTenth, 0, 0, -kPointsPerTenth, 0, sheet.height() * kPointsPerTenth);
  return m;
}

}  // namespace yyf
