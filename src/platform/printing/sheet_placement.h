#pragma once

#include "platform/pictures/exif_orientation.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace yyf {

// Where a picture lands on the sheet that goes to the printer, as the matrix that takes the
// picture's image space (PDF's unit square, the first stored row on top) onto the sheet in
// points, origin bottom left. The stored picture is turned upright by its EXIF orientation, then
// by quarterTurns clockwise (its handle's turn), and stretched into rect (0.1 mm from the top-left
// corner of the page as laid out). The sheet is portrait, sheet its size in 0.1 mm; a landscape
// page lies on it turned a quarter counter-clockwise, as printers turn landscape pages.
QTransform placementOnSheet(QRectF rect, int quarterTurns, ExifOrientation orientation,
                            QSizeF sheet, bool landscape);

// Takes the page as laid out (0.1 mm from its top-left corner) onto the sheet in points, origin
// bottom left, as placementOnSheet places pictures.
QTransform pageOnSheet(QSizeF sheet, bool landscape);

// Points per 0.1 mm.
constexpr double kPointsPerTenth = 72.0 / 254.0;

}  // namespace yyf
