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

struct PictureSize {
  int32_t Height;
  int32_t Width;
};

// The size of the picture loaded for the entry, as it is shown, height
// first; 0 × 0 when nothing is loaded. The file is not read again.
PictureSize ReadPictureSize(const PictureEntry& entry, const PictureStore& store);

// Turns the entry's picture 90 degrees clockwise. The turn is made in memory
// for the preview and by the page's matrix on paper; no turned copy is
// written, and Path names the one a turned picture stands for. False, and
// the entry left as it was, when it has no picture.
bool RotateEntryClockwise(PictureEntry& entry, PictureStore& store, const TempFolder& temp);

// Turns the entry to show its upright picture turned quarters clockwise; false, and the entry
// upright, when it cannot be turned.
bool TurnEntryTo(PictureEntry& entry, int quarters, PictureStore& store, const TempFolder& temp);

// The resolution the entry's file states, pixels per inch, 0 for none; read once.
double EntryResolution(PictureEntry& entry, const PictureStore& store);

// Puts a turned entry back to the upright picture of its own file.
void RestoreEntrySource(PictureEntry& entry, PictureStore& store);

// Loads the entry's file again when it is no longer the one its picture was
// loaded from (rewritten, replaced, gone) or nothing could be loaded from it:
// the entry is then upright, with the picture of the file as it is now, and
// is laid out afresh. True when it was loaded again.
bool ReloadIfChanged(PictureEntry& entry, PictureStore& store);

// Lets go of the pictures the entry holds.
void ReleaseEntry(const PictureEntry& entry, PictureStore& store);

}  // namespace yyf
