#pragma once

#include <QLine>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <vector>

namespace yyf {

// One copy of the picture on a sheet, in 0.1 mm from the page's top-left corner.
struct PlacedCopy {
  QRect Frame;           // where the copy lands on the page
  int QuarterTurns = 0;  // it lies turned this many quarters clockwise within its frame
  QRectF Crop;           // the part of the picture it shows, in the picture's pixels
};

// Where one picture lands on the page preview, in preview pixels.
struct PageLayout {
  float PreviewScale = 0.0f;  // preview pixels per 0.1 mm
  bool Turn = false;          // the picture does not suit the page: turn it first
  int32_t AvailableHeight = 0;
  int32_t AvailableWidth = 0;
  // The picture, or the whole sheet of copies.
  int32_t DrawHeight = 0;
  int32_t DrawWidth = 0;
  int32_t DrawLeft = 0;
  int32_t DrawTop = 0;

  // A printed size, and a picture printed at its own size, are laid out on the paper itself:
  // the copies, and the cut lines in the gaps between them, in 0.1 mm. The preview and the
  // page are drawn from them. Otherwise the placement above, in preview pixels, is the layout.
  bool OnPaper = false;
  std::vector<PlacedCopy> Copies;
  std::vector<QLine> CutLines;  // each along the middle of a gap, 0.1 mm wide
  // The size asked for is larger than the free area: it was reduced to fit.
  bool Shrunk = false;

  bool hasFreeArea() const { return AvailableHeight > 0 && AvailableWidth > 0; }
};

}  // namespace yyf
