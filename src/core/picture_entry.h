#pragma once

#include <QString>

#include <cstdint>

namespace yyf {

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

  bool operator==(const PageSettings&) const = default;
};

// The settings and the page preview's size an entry was laid out for.
struct LayoutBasis {
  PageSettings page;
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;

  bool operator==(const LayoutBasis&) const = default;
};

// One picture of the working list. Placement values are preview pixels.
struct PictureEntry {
  QString Path;
  int32_t Picture = 0;  // handle in the picture store, 0 = nothing loaded
  int32_t DrawHeight = 0;
  int32_t DrawWidth = 0;
  int32_t DrawLeft = 0;
  int32_t DrawTop = 0;
  float PreviewScale = 0.0f;  // preview pixels per 0.1 mm of paper
  int32_t Rotated = 0;        // 1 when the last layout turned the picture
  // The file the entry was made from; Path names a turned copy after a turn.
  QString Source;
  // While turned: the handle of the upright picture loaded from Source, which
  // Picture shows turned; 0 while upright.
  int32_t UprightPicture = 0;
  // What the last layout was made for; unset before the first.
  bool LaidOut = false;
  LayoutBasis LaidOutFor;
};

}  // namespace yyf
