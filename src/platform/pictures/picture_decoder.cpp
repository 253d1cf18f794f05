#include "platform/pictures/picture_decoder.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/gif_decoder.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/picture_format.h"
#include "platform/pictures/png_decoder.h"
#include "platform/pictures/qt_picture_reader.h"

#include <QBuffer>
#include <QtEndian>

#include <malloc.h>
#include <algorithm>

namespace yyf {

namespace {

constexpr qsizetype kMagicBytes = 8;
// A BMP keeps its size in the first bytes.
constexpr qint64 kQtHeaderPrefix = 64 * 1024;
// Bits per pixel in a BMP's info header.
constexpr qsizetype kBmpBitsAt = 28;
constexpr int kLargeBuffer = 1024 * 1024;
// zlib's state and window, the readers' objects, the scaler's tables.
constexpr qint64 kLibraryWork = 256 * 1024;

// What a picture decoded whole is reduced to: the size covering atLeast,
// when the picture is at least twice as large.
QSize reducedSize(QSize size, QSize atLeast) {
  if (atLeast.isEmpty() || size.width() < 2 * atLeast.width() ||
      size.height() < 2 * atLeast.height())
    return size;
  return size.scaled(atLeast, Qt::KeepAspectRatioByExpanding);
}

QImage reduceToCover(const QImage& image, QSize atLeast) {
  const QSize reduced = reducedSize(image.size(), atLeast);
  if (image.isNull() || reduced == image.size()) return image;
  return image.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Reduced first, so that only the pixels kept are converted.
QImage decodePngToCover(QByteArrayView bytes, QSize atLeast) {
  StoredPng png = decodeStoredPng(bytes);
  QImage image = reduceToCover(png.image, atLeast);
  png.image = QImage();  // the only reference left, so converting copies nothing
  const auto conversion = conversionToSrgb(png.colours);
  if (!conversion || image.isNull()) return image;
  // Qt's smooth scaling leaves alpha premultiplied; lcms converts straight colours.
  const QImage::Format format = image.format();
  if (format == QImage::Format_ARGB32_Premultiplied) image.convertTo(QImage::Format_ARGB32);
  conversion->apply(image, 0, image.height());
  if (image.format() != format) image.convertTo(format);
  return image;
}

QSize readBmpSize(QIODevice& device) {
  const qint64 start = device.pos();
  QByteArray prefix = device.peek(kQtHeaderPrefix);
  QBuffer buffer(&prefix);
  buffer.open(QIODevice::ReadOnly);
  const QSize size = readSizeWithQt(buffer, "bmp");
  if (!size.isEmpty() || prefix.size() < kQtHeaderPrefix) return size;
  device.seek(start);
  return readSizeWithQt(device, "bmp");
}

// Decodes on every core allocate and free buffers of many megabytes (a
// progressive JPEG's coefficients, the pixels). Once glibc's adaptive mmap
// threshold has risen past them they stay in per-thread arenas after use,
// and the process holds several times what the thumbnail budget allows; a
// fixed threshold gives each back to the system when freed. The setting is
// the process's, so it is made once.
void keepLargeBuffersOutOfArenas() {
  static const bool set = [] { return mallopt(M_MMAP_THRESHOLD, kLargeBuffer) == 1; }();
  Q_UNUSED(set);
}

}  // namespace

QImage decodePicture(QByteArrayView bytes, QSize atLeast, const PictureHeader& header) {
  keepLargeBuffersOutOfArenas();
  if (header.size.isEmpty() || detectPictureFormat(bytes) != header.format) return {};
  switch (header.format) {
    case PictureFormat::Jpeg:
      return decodeJpeg(bytes, atLeast, header.jpeg);
    case PictureFormat::Png:
      return decodePngToCover(bytes, atLeast);
    case PictureFormat::Gif:
      return decodeGif(bytes, reducedSize(header.size, atLeast));
    case PictureFormat::Bmp:
      return reduceToCover(decodeWithQt(bytes, "bmp"), atLeast);
    case PictureFormat::Unknown:
      break;
  }
  return {};
}

QImage decodePicture(QIODevice& device, QSize atLeast, const PictureHeader& header) {
  keepLargeBuffersOutOfArenas();
  if (header.format != PictureFormat::Jpeg) return decodePicture(device.readAll(), atLeast, header);
  if (header.size.isEmpty()) return {};
  return decodeJpeg(device, atLeast, header.jpeg);
}

QImage decodePicture(QByteArrayView bytes, QSize atLeast) {
  keepLargeBuffersOutOfArenas();
  if (detectPictureFormat(bytes) == PictureFormat::Jpeg) return decodeJpeg(bytes, atLeast);
  QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return decodePicture(bytes, atLeast, readPictureHeader(buffer));
}

QSize readPictureSize(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return readPictureSize(buffer);
}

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

PictureHeader readPictureHeader(QIODevice& device) {
  PictureHeader header;
  header.format = detectPictureFormat(device.peek(kMagicBytes));
  switch (header.format) {
    case PictureFormat::Jpeg:
      header.jpeg = readJpegLayout(device);
      header.size = orientedSize(header.jpeg.stored, header.jpeg.orientation);
      break;
    case PictureFormat::Png: {
      const PngHeader png = readPngHeader(device);
      header.size = png.size;
      header.alpha = png.alpha;
      header.pngColours = png.colours;
      break;
    }
    case PictureFormat::Gif:
      header.gif = readGifLayout(device);
      header.size = header.gif.screen;
      header.alpha = header.gif.transparent;
      break;
    case PictureFormat::Bmp: {
      const QByteArray head = device.peek(kBmpBitsAt + 2);
      const int bits = head.size() < kBmpBitsAt + 2
                           ? 0
                           : qFromLittleEndian<quint16>(head.constData() + kBmpBitsAt);
      header.size = readBmpSize(device);
      header.alpha = bits == 32;
      header.palette = bits <= 8;
      break;
    }
    case PictureFormat::Unknown:
      break;
  }
  return header;
}

QSize readPictureSize(QIODevice& device) {
  return readPictureHeader(device).size;
}

}  // namespace yyf
