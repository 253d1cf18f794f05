#pragma once

#include "core/page_placement.h"

#include <QString>

#include <cstdint>

namespace yyf {

// The items of the print scheme list, in its order: how large each copy prints.
enum class PrintScheme : int8_t {
  Fill,          // the picture fills the free area along one axis
  OneInch,       // ID copies, 25 x 35 mm
  TwoInch,       // 35 x 49 mm
  SmallTwoInch,  // 35 x 45 mm
  LargeTwoInch,  // 35 x 53 mm
  ThreeInch,     // 2.5 x 3.5 in, the picture's own shape
  FiveInch,      // 3.5 x 5 in, the picture's own shape
  Original,      // the picture's own size on paper, from its stated resolution
};

// The items of the position list: where a picture narrower than the free area goes.
enum class HorizontalPosition : int8_t { Centre, Left, Right };

// What the layout reads from the shared state. Lengths in 0.1 mm.
struct PageSettings {
  bool IsPortrait = true;
  int32_t PaperLongSide = 0;
  int32_t PaperShortSide = 0;
  float MarginTop = 0.0f;
  float MarginBottom = 0.0f;
  float MarginLeft = 0.0f;
  float MarginRight = 0.0f;
  bool AutoRotate = true;
  PrintScheme Scheme = PrintScheme::Fill;
  HorizontalPosition Position = HorizontalPosition::Centre;

  bool operator==(const PageSettings&) const = default;
};

// The settings and the page preview's size an entry was laid out for.
struct LayoutBasis {
  PageSettings page;
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;

  bool operator==(const LayoutBasis&) const = default;
};

// One picture of the working list.
struct PictureEntry {
  QString Path;
  int32_t Picture = 0;   // handle in the picture store, 0 = nothing loaded
  PageLayout Placement;  // where the last layout put it on the page preview
  int32_t Rotated = 0;   // 1 when the last layout turned the picture
  // The file the entry was made from; Path names a turned copy after a turn.
  QString Source;
  // While turned: the handle of the upright picture loaded from Source, which
  // Picture shows turned; 0 while upright.
  int32_t UprightPicture = 0;
  int32_t Turns = 0;  // quarter turns clockwise Picture shows the upright picture with
  // Pixels per inch the file states, 0 for none; below 0 until read.
  float Resolution = -1.0f;
  // What the last layout was made for; unset before the first.
  bool LaidOut = false;
  LayoutBasis LaidOutFor;
};

}  // namespace yyf
