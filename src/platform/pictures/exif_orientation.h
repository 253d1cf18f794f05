#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QTransform>

#include <libexif/exif-data.h>

#include <memory>

namespace yyf {

// The values of the EXIF Orientation tag (0x0112): how the stored pixels must
// be turned to be seen upright.
enum class ExifOrientation {
  Normal = 1,
  MirrorHorizontal = 2,
  Rotate180 = 3,
  MirrorVertical = 4,
  Transpose = 5,
  Rotate90 = 6,  // clockwise
  Transverse = 7,
  Rotate270 = 8,
};

// Maps stored pixel coordinates to upright ones (translation left out, as
// QImage::transformed wants it).
QTransform orientationTransform(ExifOrientation orientation);

QImage applyOrientation(const QImage& stored, ExifOrientation orientation);
QSize orientedSize(QSize stored, ExifOrientation orientation);

// An APP1 payload is EXIF when it starts "Exif\0\0" (XMP uses APP1 too).
bool isExifPayload(QByteArrayView app1Payload);

// Reads the tag from an EXIF APP1 payload; anything missing or malformed
// counts as Normal.
ExifOrientation exifOrientationFromApp1(QByteArrayView app1Payload);

// The one way EXIF is read: an APP1 payload's tags as the camera wrote them, none converted to
// the type the standard gives them and none added; null when libexif cannot start.
struct ExifDataUnref {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifTags = std::unique_ptr<ExifData, ExifDataUnref>;
ExifTags readExifTags(QByteArrayView app1Payload);
// A tag of one IFD; null when the IFD or the tag is missing.
ExifEntry* exifEntry(ExifData& tags, ExifIfd ifd, ExifTag tag);
// The picture's orientation among tags read so; Normal when missing or malformed.
ExifOrientation orientationIn(ExifData& tags);

}  // namespace yyf
