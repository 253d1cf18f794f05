/*
 * Tells a picture's format from its first bytes, reads its header and decodes it to an image that
 * need be no larger than a wanted size asks. The header comes first and steers the rest: its
 * format picks the decoder, its size sets the reduction, and its JPEG layout spares a second
 * parse. JPEG data can be decoded straight from a device, while the other formats are read into
 * memory whole. A header that gives no size, or data of another format than the header's, yields a
 * null image.
 */
#include "platform/pictures/picture_decoder.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/gif_decoder.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/malloc_threshold.h"
#include "platform/pictures/picture_format.h"
#include "platform/pictures/picture_reduction.h"
#include "platform/pictures/png_decoder.h"
#include "platform/pictures/qt_picture_reader.h"

#include <QBuffer>
#include <QtEndian>

namespace yyf {

namespace {

constexpr qsizetype kMagicBytes = 8;
// A BMP keeps its size in its first bytes: the file header and the largest info header are
// 138 bytes.
constexpr qint64 kQtHeaderPrefix = 4 * 1024;
// Bits per pixel in a BMP's info header.
constexpr qsizetype kBmpBitsAt = 28;

QImage reduceToCover(const QImage& image, QSize atLeast) {
  const QSize reduced = reducedSize(image.size(), atLeast);
  // A failed decode arrives here as a null image and passes through unchanged, so callers need no
  // check of their own.
  if (image.isNull() || reduced == image.size()) return image;
  // The target already has its final proportions, so the scaler must hit it exactly rather than
  // fit within it.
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
  // Puts back the premultiplied format changed above, so the result's format does not depend on
  // whether a conversion ran.
  if (image.format() != format) image.convertTo(format);
  return image;
}

QSize readBmpSize(QIODevice& device) {
  const qint64 start = device.pos();
  QByteArray prefix = device.peek(kQtHeaderPrefix);
  QBuffer buffer(&prefix);
  buffer.open(QIODevice::ReadOnly);
  const QSize size = readSizeWithQt(buffer);
  // A prefix shorter than asked for was all the data there is, so a second attempt on the device
  // could find nothing more.
  if (!size.isEmpty() || prefix.size() < kQtHeaderPrefix) return size;
  device.seek(start);
  return readSizeWithQt(device);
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
      return reduceToCover(decodeWithQt(bytes), atLeast);
    case PictureFormat::Unknown:
      break;
  }
  return {};
}

QImage decodePicture(QIODevice& device, QSize atLeast, const PictureHeader& header) {
  keepLargeBuffersOutOfArenas();
  // Takes everything from the current position on, so the device must stand at the picture's first
  // byte.
  if (header.format != PictureFormat::Jpeg) return decodePicture(device.readAll(), atLeast, header);
  if (header.size.isEmpty()) return {};
  return decodeJpeg(device, atLeast, header.jpeg);
}

QImage decodePicture(QByteArrayView bytes, QSize atLeast) {
  keepLargeBuffersOutOfArenas();
  if (detectPictureFormat(bytes) == PictureFormat::Jpeg) return decodeJpeg(bytes, atLeast);
  // Wraps the caller's bytes without copying them; they must stay alive while the buffer is in
  // use.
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

PictureHeader readPictureHeader(QIODevice& device) {
  PictureHeader header;
  // Peeking leaves the position alone, so the format's own reader still starts at the first byte.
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
      // Peeked before the size is read, as that may move the device. The two bytes at offset 28
      // need a head of 30; a shorter one counts as 0 bits.
      const QByteArray head = device.peek(kBmpBitsAt + 2);
      const int bits = head.size() < kBmpBitsAt + 2
                           ? 0
                           : qFromLittleEndian<quint16>(head.constData() + kBmpBitsAt);
      header.size = readBmpSize(device);
      header.alpha = bits == 32;
      // Makes decodeBytes add a byte per pixel for the indexes: 1000 × 1000 pixels at 8 bits count
      // 4,000,000 bytes plus 1,000,000.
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
