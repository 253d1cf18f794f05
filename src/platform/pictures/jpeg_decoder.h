#pragma once

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/exif_orientation.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QSize>

namespace yyf {

// What the markers before the first scan tell, enough to price a decode.
struct JpegLayout {
  QSize stored;  // as the pixels are stored, before the EXIF orientation
  ExifOrientation orientation = ExifOrientation::Normal;
  QByteArray exif;  // the EXIF block (APP1 payload), empty when there is none
  // Progressive, or one scan per component: libjpeg then keeps every
  // coefficient of the picture, whatever the output scale.
  bool multiScan = false;
  QList<QSize> sampling;  // per component, horizontal × vertical factor
  // The samples' colours: the embedded profile, or one EXIF implies, as read
  // (whether lcms can use it is told at the decode).
  ColourSource colours;
};

// Decodes through libjpeg-turbo, turned upright by the EXIF orientation and
// converted to sRGB from the colours the file describes. With a non-empty
// atLeast the smallest DCT scale whose upright result still covers atLeast
// is used. Null when the data is no decodable JPEG; scan data cut short
// still decodes, with the missing part grey.
QImage decodeJpeg(QByteArrayView bytes, QSize atLeast);
// The same for a layout already read: the EXIF block is not parsed again, and
// data whose frame differs from the layout gives null.
QImage decodeJpeg(QByteArrayView bytes, QSize atLeast, const JpegLayout& layout);
// The same read from the device's current position a chunk at a time, so
// that the file is never held whole.
QImage decodeJpeg(QIODevice& device, QSize atLeast, const JpegLayout& layout);

// From the markers before the first scan; reads no further. Empty stored size
// when the data is no decodable JPEG.
JpegLayout readJpegLayout(QIODevice& device);

// The bytes libjpeg and the output take at the peak of a decode covering
// atLeast (upright; empty = full size).
qint64 jpegDecodeBytes(const JpegLayout& layout, QSize atLeast);
// What a decode from a device holds of the file at once.
inline constexpr qint64 kJpegReadChunk = 64 * 1024;

}  // namespace yyf
