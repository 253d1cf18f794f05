#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace yyf {

// Decodes through libjpeg-turbo, turned upright by the EXIF orientation. With a
// non-empty atLeast the smallest DCT scale whose upright result still covers
// atLeast is used. Null when the data is no decodable JPEG; scan data cut
// short still decodes, with the missing part grey.
QImage decodeJpeg(QByteArrayView bytes, QSize atLeast);

// The upright size from the markers before the first scan; reads no further.
QSize readJpegSize(QIODevice& device);

}  // namespace yyf
