#pragma once

// The printer component's one-copy drawing, as the printing tests place a picture.

#include "platform/printing/printer_object.h"

#include <QRectF>

namespace yyf::testing {

// One picture stretched into the rectangle (0.1 mm), the one copy of it on the page.
inline bool drawPicture(PrinterObject& printer, int handle, int x, int y, int width, int height,
                        int rasterOperation = 1) {
  // In doubles: x + width may not fit an int.
  return printer.drawPictureCopies(handle, {{QRectF(x, y, width, height), QRectF()}},
                                   rasterOperation);
}

}  // namespace yyf::testing
