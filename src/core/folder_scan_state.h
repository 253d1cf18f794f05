#pragma once

#include "platform/files/folder_watcher.h"
#include "platform/thumbnails/background_work.h"

#include <QColor>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace yyf {

// The files of the folder on show and their thumbnails, by image slot of
// the file list (the slot an item shows; item k shows slot k until files
// come in while the folder is shown). A new scan raises the generation, so
// whatever the old one still delivers is dropped; a file changed while its
// thumbnail was being made raises that slot's version, so the old picture
// is dropped too.
struct FolderScanState {
  uint64_t Generation = 0;
  QStringList Paths;             // by slot
  std::vector<bool> Wanted;      // a thumbnail to make, not yet asked for
  std::vector<bool> Made;        // has had its first thumbnail
  std::vector<bool> TrustCache;  // false once the file changed while shown
  std::vector<uint32_t> Version;
  int NextInOrder = 0;  // no item before it is still wanted
  int InFlight = 0;
  int Done = 0;            // slots with their first thumbnail
  bool Reporting = false;  // the scan's progress is still being told
  // The slot shows its file's EXIF thumbnail, not yet checked against the
  // picture; kept after the scan, for as long as the list.
  std::vector<bool> FromExifThumbnail;
  // What every thumbnail of this scan is made for.
  QSize Panel;
  QColor Background;
  qreal Ratio = 1;
  QString CacheRoot;
  BackgroundWork Workers;
  FolderWatcher Watcher;

  bool complete() const { return Done == Paths.size(); }
};

}  // namespace yyf
