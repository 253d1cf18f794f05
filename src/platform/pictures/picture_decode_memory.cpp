// What a decode of a picture, by its header, holds at its peak.

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/gif_decoder.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_reduction.h"

#include <algorithm>

namespace yyf {

namespace {

// zlib's state and window, the readers' objects, the scaler's tables.
constexpr qint64 kLibraryWork = 256 * 1024;

}  // namespace

qint64 PictureHeader::decodeBytes(QSize atLeast) const {
  if (size.isEmpty()) return 0;
  if (format == PictureFormat::Jpeg) return jpegDecodeBytes(jpeg, atLeast);
  if (format == PictureFormat::Gif) return gifDecodeBytes(gif, reducedSize(size, atLeast));
  // The other formats decode whole, then are reduced.
  const qint64 full = qint64(size.width()) * size.height() * 4;
  const QSize reduced = reducedSize(size, atLeast);
  qint64 bytes = kLibraryWork + full;
  if (reduced != size) bytes += (alpha ? full : 0) + qint64(reduced.width()) * reduced.height() * 4;
  if (palette) bytes += full / 4;
  // libpng's current and previous rows, at up to 16 bits per channel.
  if (format == PictureFormat::Png) bytes += 2 * (qint64(size.width()) * 8 + 1);
  // A conversion made for its profile: lcms's reading of it and its tables.
  if (!pngColours.profile.isEmpty()) bytes += pngColours.profile.size() + kSrgbConversionBytes;
  return bytes;
}

qint64 PictureHeader::fileBytesHeld(qint64 fileBytes) const {
  return format == PictureFormat::Jpeg ? std::min(fileBytes, kJpegReadChunk) : fileBytes;
}

}  // namespace yyf
