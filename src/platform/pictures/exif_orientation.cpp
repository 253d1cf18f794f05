/*
 * Finds a picture's orientation in its EXIF bytes and turns pixels or sizes to match. One matrix
 * per orientation drives both the turning and the size calculation, so the two agree. A payload
 * that can't be parsed yields Normal, whose identity matrix hands the picture back unchanged.
 */
#include "platform/pictures/exif_orientation.h"

#include <cstdint>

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
      // x' = -y, y' = x: the point (2, 5) goes to (-5, 2), and QImage::transformed shifts the
      // result back to start at zero.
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
    // The left factor applies first and the mirror is its own inverse, so this cancels the flip
    // just made and leaves a rotation. Transpose becomes Rotate270; MirrorHorizontal becomes the
    // identity, hence the second check below.
    transform = mirror * transform;
  }
  return transform.isIdentity() ? image : image.transformed(transform);
}

QSize orientedSize(QSize stored, ExifOrientation orientation) {
  // m11 is 0 just for the four orientations that swap the axes. Swapping twice restores a size, so
  // this also converts upright sizes to stored ones.
  return orientationTransform(orientation).m11() == 0 ? stored.transposed() : stored;
}

namespace {

class TiffReader {
 public:
  TiffReader(QByteArrayView tiff, bool bigEndian) : tiff_(tiff), bigEndian_(bigEndian) {}
  bool has(qsizetype offset, qsizetype length) const {
    // Subtracting from the size avoids overflow in offset + length; a length beyond the size gives
    // a negative bound and fails.
    return offset >= 0 && length >= 0 && offset <= tiff_.size() - length;
  }
  // Unchecked: callers must first confirm the range with has().
  uint16_t u16(qsizetype offset) const {
    const auto a = uint8_t(tiff_[offset]), b = uint8_t(tiff_[offset + 1]);
    return bigEndian_ ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
  }
  uint32_t u32(qsizetype offset) const {
    const uint32_t a = u16(offset), b = u16(offset + 2);
    return bigEndian_ ? a << 16 | b : b << 16 | a;
  }

 private:
  QByteArrayView tiff_;
  bool bigEndian_;
};

const QByteArrayView kExifHeader("Exif\0\0", 6);

}  // namespace

bool isExifPayload(QByteArrayView app1Payload) {
  return app1Payload.startsWith(kExifHeader);
}

ExifOrientation exifOrientationFromApp1(QByteArrayView app1Payload) {
  constexpr uint16_t kOrientationTag = 0x0112;
  constexpr uint16_t kShortType = 3;
  if (!isExifPayload(app1Payload)) return ExifOrientation::Normal;
  // TIFF offsets count from the byte-order mark, so the EXIF header is cut off first.
  const QByteArrayView tiff = app1Payload.sliced(kExifHeader.size());
  bool bigEndian;
  if (tiff.startsWith("II")) {
    bigEndian = false;
  } else if (tiff.startsWith("MM")) {
    bigEndian = true;
  } else {
    return ExifOrientation::Normal;
  }
  const TiffReader reader(tiff, bigEndian);
  if (!reader.has(0, 8) || reader.u16(2) != 42) return ExifOrientation::Normal;
  const qsizetype ifd = reader.u32(4);
  if (!reader.has(ifd, 2)) return ExifOrientation::Normal;
  const int entries = reader.u16(ifd);
  for (int i = 0; i < entries; ++i) {
    // Entries of 12 bytes follow the 2-byte count: with ifd = 8, entry 1 starts at 22.
    const qsizetype entry = ifd + 2 + qsizetype(i) * 12;
    if (!reader.has(entry, 12)) break;
    if (reader.u16(entry) != kOrientationTag) continue;
    if (reader.u16(entry + 2) != kShortType || reader.u32(entry + 4) != 1) break;
    // A single short fills the first two bytes of the 4-byte value field in either byte order.
    const int value = reader.u16(entry + 8);
    if (value >= 1 && value <= 8) return ExifOrientation(value);
    break;
  }
  return ExifOrientation::Normal;
}

}  // namespace yyf
