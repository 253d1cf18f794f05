#pragma once

#include "core/picture_entry.h"

#include <cstdint>

namespace yyf {

struct ToolState;

PageSettings PageSettingsOf(const ToolState& state);

// Where one picture lands on the page preview, in preview pixels.
struct PageLayout {
  float PreviewScale = 0.0f;  // preview pixels per 0.1 mm
  bool Turn = false;          // the picture does not suit the page: turn it first
  int32_t AvailableHeight = 0;
  int32_t AvailableWidth = 0;
  int32_t DrawHeight = 0;
  int32_t DrawWidth = 0;
  int32_t DrawLeft = 0;
  int32_t DrawTop = 0;

  bool hasFreeArea() const { return AvailableHeight > 0 && AvailableWidth > 0; }
};

// The page preview draws in pixels, so no mode converts anything.
int32_t ToPanelUnits(int32_t offset, bool horizontal, int mode);

// Places a picture of height × width pixels on a page preview of
// pageWidth × pageHeight pixels: proportions kept, filling the free area
// along one axis from the top or left margin, centred on the whole page
// along the other. When the picture does not suit the page and mayTurn is
// set, the result asks for a turn and places nothing. A picture that reads
// 0 × 0 is never turned.
PageLayout LayOutPicture(const PageSettings& page, int32_t pageWidth, int32_t pageHeight,
                         int32_t height, int32_t width, bool mayTurn = true);

}  // namespace yyf
