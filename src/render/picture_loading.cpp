/*
 * Moves an entry between its upright picture and quarter-turned ones, all held as handles in the
 * store. The first turn parks the upright handle in UprightPicture, and a nonzero value there is
 * what marks the entry as turned when it is restored or reloaded. Turning to a given angle goes
 * back to upright first and then repeats single turns.
 */
#include "render/picture_loading.h"

#include "platform/files/temp_folder.h"
#include "platform/pictures/picture_resolution.h"
#include "platform/pictures/picture_store.h"

namespace yyf {

QString TempBitmapPath(const TempFolder& temp, int32_t handle) {
  return temp.bitmapPath(handle);
}

PictureSize ReadPictureSize(const PictureEntry& entry, const PictureStore& store) {
  const QSize size = store.size(entry.Picture);
  if (size.isEmpty()) return {0, 0};
  return {size.height(), size.width()};
}

bool RotateEntryClockwise(PictureEntry& entry, PictureStore& store, const TempFolder& temp) {
  if (store.size(entry.Picture).isEmpty()) return false;
  // The new handle is obtained before any field changes, so a 0 leaves the entry as it was.
  const int32_t handle = store.turned(entry.Picture);
  if (handle == 0) return false;
  // Must come before Path is overwritten, or the name to restore would be lost.
  if (entry.UprightPicture == 0 && entry.Source.isEmpty()) entry.Source = entry.Path;
  // Named after the handle it was turned from, so every copy has a name of its own.
  entry.Path = TempBitmapPath(temp, entry.Picture);
  if (entry.UprightPicture == 0)
    entry.UprightPicture = entry.Picture;
  else
    store.release(entry.Picture);  // a turn of a turn: the middle one shows nothing any more
  entry.Picture = handle;
  entry.Rotated = 1;
  entry.Turns = (entry.Turns + 1) % 4;
  return true;
}

bool TurnEntryTo(PictureEntry& entry, int quarters, PictureStore& store, const TempFolder& temp) {
  // The double modulo brings negative counts into 0 to 3: -1 gives (-1 + 4) % 4 = 3.
  quarters = (quarters % 4 + 4) % 4;
  if (entry.Turns == quarters) return true;
  RestoreEntrySource(entry, store);
  for (int i = 0; i < quarters; ++i) {
    if (RotateEntryClockwise(entry, store, temp)) continue;
    RestoreEntrySource(entry, store);
    return false;
  }
  return true;
}

double EntryResolution(PictureEntry& entry, const PictureStore& store) {
  // A negative Resolution means not read yet; 0 is a result too and is kept.
  if (entry.Resolution < 0)
    entry.Resolution = float(statedResolution(store.pageSource(entry.Picture).bytes));
  return entry.Resolution;
}

void RestoreEntrySource(PictureEntry& entry, PictureStore& store) {
  if (entry.UprightPicture == 0) return;
  store.release(entry.Picture);
  entry.Picture = entry.UprightPicture;
  entry.UprightPicture = 0;
  entry.Turns = 0;
  entry.Path = entry.Source;
  // Its placement was made for the turned picture: the next rebuild lays it out again.
  entry.LaidOut = false;
}

bool ReloadIfChanged(PictureEntry& entry, PictureStore& store) {
  // A turned handle is made in memory, so the file is checked against the upright one.
  const int32_t loaded = entry.UprightPicture != 0 ? entry.UprightPicture : entry.Picture;
  if (store.fileUnchanged(loaded)) return false;
  ReleaseEntry(entry, store);
  if (entry.Source.isEmpty()) entry.Source = entry.Path;
  entry.Path = entry.Source;
  entry.Picture = store.load(entry.Source);
  entry.UprightPicture = 0;
  entry.Rotated = 0;
  entry.LaidOut = false;
  return true;
}

void ReleaseEntry(const PictureEntry& entry, PictureStore& store) {
  store.release(entry.Picture);
  store.release(entry.UprightPicture);
}

}  // namespace yyf
