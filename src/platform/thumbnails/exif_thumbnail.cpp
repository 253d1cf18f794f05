#include "platform/thumbnails/exif_thumbnail.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_format.h"

#include <QBuffer>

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
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
    return ExifOrientation::Normal;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
  return value >= 1 && value <= 8 ? ExifOrientation(value) : ExifOrientation::Normal;
}

}  // namespace

QImage exifThumbnail(QByteArrayView exifBlock, const ColourSource& pictureColours) {
  if (exifBlock.isEmpty()) return {};
  std::unique_ptr<ExifData, DataFree> data(exif_data_new_from_data(
      reinterpret_cast<const unsigned char*>(exifBlock.data()), unsigned(exifBlock.size())));
  if (!data || !data->data || data->size == 0) return {};
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data->data),
                                             qsizetype(data->size));
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  const PictureHeader header = readPictureHeader(device);
  QImage stored = decodePicture(bytes, QSize(), header);
  if (stored.isNull()) return {};
  // One that names its own colours has been converted from them already, and
  // a CMYK one has become RGB; where the thumbnail's colour space is not the
  // picture's, no conversion is made.
  if (header.format == PictureFormat::Jpeg && header.jpeg.colours.profile.isEmpty() &&
      header.jpeg.colours.samples != SourceSamples::Cmyk &&
      header.jpeg.colours.samples != SourceSamples::CmykInverted)
    convertToSrgb(stored, {pictureColours.profile, header.jpeg.colours.samples});
  return applyOrientation(stored, orientationOf(data.get()));
}

bool sameShape(QSize thumbnail, QSize picture) {
  if (thumbnail.isEmpty() || picture.isEmpty()) return false;
  const double a = double(thumbnail.width()) / thumbnail.height();
  const double b = double(picture.width()) / picture.height();
  return std::abs(a - b) <= 0.01 * b;
}

}  // namespace yyf
