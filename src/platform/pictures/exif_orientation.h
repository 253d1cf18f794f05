#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QTransform>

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

}  // namespace yyf
