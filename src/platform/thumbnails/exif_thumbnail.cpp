/*
 * Decodes the small picture embedded in an EXIF block and turns it upright with the orientation
 * from the same block; a separate check compares aspect ratios to tell whether a thumbnail still
 * matches its picture.
 */
#include "platform/thumbnails/exif_thumbnail.h"

#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/picture_decoder.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cmath>
#include <memory>

namespace yyf {

namespace {

struct DataFree {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

ExifOrientation orientationOf(ExifData* data) {
  ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION);
  // The two bytes are read only once the entry proves to be a SHORT that has them; otherwise the
  // picture stays unturned.
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
    return ExifOrientation::Normal;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
  return value >= 1 && value <= 8 ? ExifOrientation(value) : ExifOrientation::Normal;
}

}  // namespace

QImage exifThumbnail(QByteArrayView exifBlock) {
  if (exifBlock.isEmpty()) return {};
  std::unique_ptr<ExifData, DataFree> data(exif_data_new_from_data(
      reinterpret_cast<const unsigned char*>(exifBlock.data()), unsigned(exifBlock.size())));
  if (!data || !data->data || data->size == 0) return {};
  // The encoded bytes belong to data, which must live until they are decoded.
  const QImage stored = decodePicture(
      QByteArrayView(reinterpret_cast<const char*>(data->data), qsizetype(data->size)));
  if (stored.isNull()) return {};
  return applyOrientation(stored, orientationOf(data.get()));
}

bool sameShape(QSize thumbnail, QSize picture) {
  if (thumbnail.isEmpty() || picture.isEmpty()) return false;
  const double a = double(thumbnail.width()) / thumbnail.height();
  const double b = double(picture.width()) / picture.height();
  // 160×120 against 4000×3000 differs by 0; against 4000×2250 by 0.44, over the 0.018 allowed.
  return std::abs(a - b) <= 0.01 * b;
}

}  // namespace yyf
