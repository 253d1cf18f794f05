/*
 * Turns an EXIF orientation into a matrix, applies it to pictures and sizes, and reads it from an
 * APP1 payload. Reading goes from the header check through libexif's parsed tags to one checked
 * number, and a failure on the way gives Normal. Both the picture and the size take their turn
 * from orientationTransform, so they agree on which orientations swap width and height.
 */
#include "platform/pictures/exif_orientation.h"

#include <libexif/exif-utils.h>

namespace yyf {

QTransform orientationTransform(ExifOrientation orientation) {
  // QTransform maps x' = m11 x + m21 y, y' = m12 x + m22 y.
  switch (orientation) {
    case ExifOrientation::Normal:
      return QTransform();
    case ExifOrientation::MirrorHorizontal:
      return QTransform(-1, 0, 0, 1, 0, 0);
    case ExifOrientation::Rotate180:
      return QTransform(-1, 0, 0, -1, 0, 0);
    case ExifOrientation::MirrorVertical:
      return QTransform(1, 0, 0, -1, 0, 0);
    case ExifOrientation::Transpose:
      return QTransform(0, 1, 1, 0, 0, 0);
    case ExifOrientation::Rotate90:
      return QTransform(0, 1, -1, 0, 0, 0);
    case ExifOrientation::Transverse:
      return QTransform(0, -1, -1, 0, 0, 0);
    case ExifOrientation::Rotate270:
      return QTransform(0, -1, 1, 0, 0, 0);
  }
  return QTransform();
}

QImage applyOrientation(const QImage& stored, ExifOrientation orientation) {
  QTransform transform = orientationTransform(orientation);
  if (transform.isIdentity()) return stored;
  // QImage turns exactly and quickly only by pure rotations; a mirrored
  // orientation is a horizontal mirror followed by one.
  const QTransform mirror(-1, 0, 0, 1, 0, 0);
  QImage image = stored;
  if (transform.determinant() < 0) {
    image = image.mirrored(true, false);
    // The mirror is its own inverse, so multiplying by it leaves the turn still to do: Transpose
    // becomes Rotate270, and MirrorHorizontal becomes the identity.
    transform = mirror * transform;
  }
  return transform.isIdentity() ? image : image.transformed(transform);
}

QSize orientedSize(QSize stored, ExifOrientation orientation) {
  // m11 is 0 just for the four orientations that swap the axes: 4000 × 3000 under Rotate90 gives
  // 3000 × 4000. The swap undoes itself, so this also takes an upright size back to a stored one.
  return orientationTransform(orientation).m11() == 0 ? stored.transposed() : stored;
}

namespace {

// The length is given because the two zero bytes belong to the header.
const QByteArrayView kExifHeader("Exif\0\0", 6);

}  // namespace

bool isExifPayload(QByteArrayView app1Payload) {
  return app1Payload.startsWith(kExifHeader);
}

ExifTags readExifTags(QByteArrayView app1Payload) {
  ExifTags data(exif_data_new());
  if (!data) return data;
  // Must come before the load, which acts on this option.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(app1Payload.data()),
                      unsigned(app1Payload.size()));
  return data;
}

ExifEntry* exifEntry(ExifData& tags, ExifIfd ifd, ExifTag tag) {
  // The entry still belongs to tags and must not outlive it.
  return tags.ifd[ifd] ? exif_content_get_entry(tags.ifd[ifd], tag) : nullptr;
}

ExifOrientation orientationIn(ExifData& tags) {
  // The picture's own IFD0; IFD1 describes the thumbnail.
  const ExifEntry* entry = exifEntry(tags, EXIF_IFD_0, EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components != 1 || entry->size < 2 ||
      !entry->data)
    return ExifOrientation::Normal;
  // The two bytes follow the file's own byte order: 00 06 is 6 in a big-endian block, 06 00 in a
  // little-endian one.
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(&tags));
  return value >= 1 && value <= 8 ? ExifOrientation(value) : ExifOrientation::Normal;
}

ExifOrientation exifOrientationFromApp1(QByteArrayView app1Payload) {
  if (!isExifPayload(app1Payload)) return ExifOrientation::Normal;
  const ExifTags tags = readExifTags(app1Payload);
  return tags ? orientationIn(*tags) : ExifOrientation::Normal;
}

}  // namespace yyf
