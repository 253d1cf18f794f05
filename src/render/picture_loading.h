#pragma once

#include "core/picture_entry.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace yyf {

class PictureStore;
class TempFolder;

// The temporary folder's path, the decimal handle, then "_temp.bmp"; empty
// when no temporary folder can be made.
QString TempBitmapPath(const TempFolder& temp, int32_t handle);

// What pane 0 says when a turned copy finds no room in the temporary folder.
QString TempFolderFullText();

struct PictureSize {
  int32_t Height;
  int32_t Width;
};

// The size of the picture loaded for the entry, as it is shown, height
// first; 0 × 0 when nothing is loaded. The file is not read again.
PictureSize ReadPictureSize(const PictureEntry& entry, const PictureStore& store);

// Turns the entry's picture 90 degrees clockwise. The turn is made in memory
// for the preview; Path names the 24-bit BMP copy that a page at full
// resolution is drawn through. False, and the entry left as it was, when it
// has no picture or the temporary folder could not hold that copy.
bool RotateEntryClockwise(PictureEntry& entry, PictureStore& store, const TempFolder& temp);

// Puts a turned entry back to the upright picture of its own file.
void RestoreEntrySource(PictureEntry& entry, PictureStore& store);

// Lets go of the pictures the entry holds.
void ReleaseEntry(const PictureEntry& entry, PictureStore& store);

// The whole picture of a handle for a page. A turned one is made into its
// temporary bitmap in one decode, one turn and one write, and the file goes
// again once the page has these pixels. folderFull tells that the write
// failed; the page still gets the turned pixels.
struct PagePicture {
  QImage image;
  bool folderFull = false;
};
PagePicture MakePagePicture(const PictureStore& store, TempFolder& temp, int32_t handle);

}  // namespace yyf
