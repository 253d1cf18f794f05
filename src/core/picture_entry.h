#pragma once

#include <QString>

#include <cstdint>

namespace yyf {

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
};

}  // namespace yyf
