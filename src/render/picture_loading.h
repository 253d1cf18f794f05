#pragma once

#include "core/picture_entry.h"

#include <QString>

#include <cstdint>

namespace yyf {

class BitmapObject;
class PictureStore;
class TempFolder;

// The temporary folder's path, the decimal handle, then "_temp.bmp"; empty
// when no temporary folder can be made.
QString TempBitmapPath(const TempFolder& temp, int32_t handle);

struct PictureSize {
  int32_t Height;
  int32_t Width;
};

// Header reads of the entry's file, height first; 0 × 0 when unreadable.
PictureSize ReadPictureSize(const PictureEntry& entry);

// Replaces the entry's picture by a copy turned 90 degrees clockwise, kept as
// a temporary 24-bit BMP file.
void RotateEntryClockwise(PictureEntry& entry, PictureStore& store, TempFolder& temp,
                          BitmapObject& work);

}  // namespace yyf
