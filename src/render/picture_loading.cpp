#include "render/picture_loading.h"

#include "platform/files/file_io.h"
#include "platform/files/temp_folder.h"
#include "platform/pictures/bitmap_object.h"
#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_store.h"

namespace yyf {

QString TempBitmapPath(const TempFolder& temp, int32_t handle) {
  const QString folder = temp.path();
  if (folder.isEmpty()) return {};
  return folder + QString::number(handle) + QStringLiteral("_temp.bmp");
}

PictureSize ReadPictureSize(const PictureEntry& entry) {
  PictureSize size;
  size.Height = PicturePixelHeight(entry.Path);
  size.Width = PicturePixelWidth(entry.Path);
  return size;
}

void RotateEntryClockwise(PictureEntry& entry, PictureStore& store, TempFolder& temp,
                          BitmapObject& work) {
  entry.Rotated = 1;
  const QString tempPath = TempBitmapPath(temp, entry.Picture);
  temp.recordWritten(tempPath);
  // Entries without a picture all share "0_temp.bmp": a failed conversion
  // must not leave another entry's turned copy behind to be loaded.
  deleteFile(tempPath);
  ConvertToBmp(entry.Path, tempPath);
  work.loadBmp(tempPath);
  work.rotateClockwise();
  writeFile(tempPath, work.data());
  entry.Path = tempPath;
  const int32_t previous = entry.Picture;
  // Nobody else writes into the private folder: the store need not keep a
  // copy of the (uncompressed, large) bitmap.
  entry.Picture = store.load(tempPath, PictureStore::Keep::FileOnly);
  // Nothing draws the unturned picture any more.
  store.release(previous);
}

}  // namespace yyf
