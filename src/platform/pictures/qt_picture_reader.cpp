#include "platform/pictures/qt_picture_reader.h"

#include "platform/pictures/picture_limits.h"

#include <QBuffer>
#include <QImageReader>

namespace yyf {

QImage toRgb32(const QImage& image) {
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                       : QImage::Format_RGB32);
}

namespace {

bool sizeAllowed(QSize size) {
  return pictureSizeAllowed(size.width(), size.height());
}

// Qt's BMP reader reports a top-down bitmap's height negative, as stored.
QSize headerSize(QImageReader& reader) {
  const QSize size = reader.size();
  return size.width() < 0 ? QSize() : QSize(size.width(), qAbs(size.height()));
}

}  // namespace

QImage decodeWithQt(QByteArrayView bytes) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return decodeWithQt(buffer);
}

QImage decodeWithQt(QIODevice& device) {
  // Qt's own cap (256 MB by default) would refuse pictures ours allows; the
  // setting is the process's, so it is made once.
  static const bool allocationLimitSet = [] {
    QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    return true;
  }();
  Q_UNUSED(allocationLimitSet);
  QImageReader reader(&device, "bmp");
  reader.setDecideFormatFromContent(false);
  const QSize size = headerSize(reader);
  if (!sizeAllowed(size)) return {};
  QImage image;
  if (!reader.read(&image) || image.size() != size) return {};
  return toRgb32(image);
}

QSize readSizeWithQt(QIODevice& device) {
  QImageReader reader(&device, "bmp");
  reader.setDecideFormatFromContent(false);
  const QSize size = headerSize(reader);
  return sizeAllowed(size) ? size : QSize();
}

}  // namespace yyf
