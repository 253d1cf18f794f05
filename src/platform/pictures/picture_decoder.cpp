#include "platform/pictures/picture_decoder.h"

#include "platform/files/file_io.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/picture_format.h"
#include "platform/pictures/png_decoder.h"
#include "platform/pictures/qt_picture_reader.h"

#include <QBuffer>
#include <QFile>

namespace yyf {

namespace {

constexpr qsizetype kMagicBytes = 8;
// GIF and BMP keep their size in the first bytes; a GIF's first frame (which
// Qt needs to see) normally follows within this many.
constexpr qint64 kQtHeaderPrefix = 64 * 1024;

const char* qtFormatName(PictureFormat format) {
  return format == PictureFormat::Gif ? "gif" : "bmp";
}

QImage reduceToCover(const QImage& image, QSize atLeast) {
  if (image.isNull() || atLeast.isEmpty() || image.width() < 2 * atLeast.width() ||
      image.height() < 2 * atLeast.height())
    return image;
  return image.scaled(atLeast, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

QSize readQtFormatSize(QIODevice& device, PictureFormat format) {
  const qint64 start = device.pos();
  QByteArray prefix = device.peek(kQtHeaderPrefix);
  QBuffer buffer(&prefix);
  buffer.open(QIODevice::ReadOnly);
  const QSize size = readSizeWithQt(buffer, qtFormatName(format));
  if (!size.isEmpty() || prefix.size() < kQtHeaderPrefix) return size;
  device.seek(start);
  return readSizeWithQt(device, qtFormatName(format));
}

int fileSide(const QString& path, int (QSize::*side)() const) {
  QFile file;
  if (!openRegularFile(path, file)) return 0;
  const QSize size = readPictureSize(file);
  return size.isEmpty() ? 0 : (size.*side)();
}

}  // namespace

QImage decodePicture(QByteArrayView bytes, QSize atLeast) {
  switch (const PictureFormat format = detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg:
      return decodeJpeg(bytes, atLeast);
    case PictureFormat::Png:
      return reduceToCover(decodePng(bytes), atLeast);
    case PictureFormat::Gif:
    case PictureFormat::Bmp:
      return reduceToCover(decodeWithQt(bytes, qtFormatName(format)), atLeast);
    case PictureFormat::Unknown:
      break;
  }
  return {};
}

QSize readPictureSize(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return readPictureSize(buffer);
}

qint64 PictureHeader::decodeBytes(QSize atLeast) const {
  if (size.isEmpty()) return 0;
  const qint64 pixels = qint64(size.width()) * size.height();
  if (format != PictureFormat::Jpeg || atLeast.isEmpty()) return pixels * 4;
  // A JPEG decodes at the smallest DCT scale that covers atLeast.
  int eighths = 1;
  while (eighths < 8 && (qint64(size.width()) * eighths < qint64(atLeast.width()) * 8 ||
                         qint64(size.height()) * eighths < qint64(atLeast.height()) * 8))
    ++eighths;
  return pixels * eighths * eighths / 64 * 4;
}

PictureHeader readPictureHeader(QIODevice& device) {
  PictureHeader header;
  header.format = detectPictureFormat(device.peek(kMagicBytes));
  switch (header.format) {
    case PictureFormat::Jpeg:
      header.size = readJpegSize(device);
      break;
    case PictureFormat::Png:
      header.size = readPngSize(device);
      break;
    case PictureFormat::Gif:
    case PictureFormat::Bmp:
      header.size = readQtFormatSize(device, header.format);
      break;
    case PictureFormat::Unknown:
      break;
  }
  return header;
}

QSize readPictureSize(QIODevice& device) {
  return readPictureHeader(device).size;
}

int PicturePixelWidth(const QString& path) {
  return fileSide(path, &QSize::width);
}
int PicturePixelHeight(const QString& path) {
  return fileSide(path, &QSize::height);
}

}  // namespace yyf
