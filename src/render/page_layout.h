#pragma once

#include "core/picture_entry.h"

#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace yyf {

// Lengths on paper are in 0.1 mm: this many make an inch.
inline constexpr double kTenthsOfMillimetrePerInch = 254.0;
// The gap between copies on a sheet, in 0.1 mm.
inline constexpr int32_t kCopyGap = 20;
// The cut lines between copies: light grey, 0.1 mm wide.
inline constexpr unsigned kCutLineRgb = 0xC0C0C0;
inline constexpr double kCutLineWidth = 1.0;

// The schemes that print copies of a size of their own, never turned automatically.
bool HasPrintedSize(PrintScheme scheme);

// Places a picture of height × width pixels on a page preview of pageWidth × pageHeight pixels
// by the page's print scheme and position.
// - Fill: proportions kept, filling the free area along one axis from the top or left margin,
//   centred on the whole page along the other (across, against a side margin when the
//   position names one).
//   When the picture does not suit the page and mayTurn is set, the result asks for a turn and
//   places nothing. A picture that reads 0 × 0 is never turned.
// - The printed sizes: as many copies of that size as the free area holds, in a grid with
//   kCopyGap between them, centred in the free area (or against a side margin), each showing
//   the middle of the picture cut to its shape. ID sizes are portrait copies; the 3 and 5 inch
//   sizes take the picture's shape. The grid lies turned a quarter clockwise when that holds
//   more copies. A size the free area cannot hold either way gives one copy reduced to fit,
//   Shrunk. Nothing asks for a turn.
// - Original: the picture at its own size by its stated resolution (pixels per inch; 0 for
//   none, and 300 taken for none or less than 72), centred in the free area (or against a side
//   margin); when that is not smaller than Fill would make it, as Fill.
PageLayout LayOutPicture(const PageSettings& page, int32_t pageWidth, int32_t pageHeight,
                         int32_t height, int32_t width, bool mayTurn = true,
                         double statedResolution = 0.0);

// A rectangle on paper (0.1 mm) on the page preview.
QRect PreviewRectOf(const QRect& onPaper, float previewScale);

// Where the whole picture of the given size, turned as the copy lies, lands when its crop fills
// the copy's frame, in 0.1 mm: what is drawn there and cut to the frame.
QRectF UncroppedRectOf(const PlacedCopy& copy, QSizeF picture);

}  // namespace yyf
