#pragma once

#include "platform/thumbnails/background_work.h"

#include <QColor>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace yyf {

// The scan whose thumbnails are still coming in. A new scan raises the
// generation, so whatever the old one still delivers is dropped.
struct FolderScanState {
  uint64_t Generation = 0;
  QStringList Paths;
  std::vector<bool> Requested;
  int NextInOrder = 0;  // no item before it is still unrequested
  int InFlight = 0;
  int Done = 0;
  // Item k shows its file's EXIF thumbnail, not yet checked against the
  // picture; kept after the scan, for as long as the list.
  std::vector<bool> FromExifThumbnail;
  // What every thumbnail of this scan is made for.
  QSize Panel;
  QColor Background;
  qreal Ratio = 1;
  QString CacheRoot;
  BackgroundWork Workers;
};

}  // namespace yyf
