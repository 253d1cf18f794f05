#include "platform/pictures/qt_picture_reader.h"

#include "platform/pictures/picture_limits.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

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

// The size Qt's reader decodes to. A GIF decodes onto its logical screen,
// each side of no length taken from the first frame, though for a large
// screen the reader reports the first frame's size: the screen is what gets
// allocated.
QSize decodedSize(QIODevice& device, QImageReader& reader, const char* format) {
  const QByteArray head = device.peek(10);
  const QSize frame = headerSize(reader);
  if (frame.isEmpty() || qstrcmp(format, "gif") != 0 || head.size() < 10) return frame;
  const int width = qFromLittleEndian<quint16>(head.constData() + 6);
  const int height = qFromLittleEndian<quint16>(head.constData() + 8);
  return QSize(width > 0 ? width : frame.width(), height > 0 ? height : frame.height());
}

}  // namespace

QImage decodeWithQt(QByteArrayView bytes, const char* format) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return decodeWithQt(buffer, format);
}

QImage decodeWithQt(QIODevice& device, const char* format) {
  // Qt's own cap (256 MB by default) would refuse pictures ours allows; the
  // setting is the process's, so it is made once.
  static const bool allocationLimitSet = [] {
    QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    return true;
  }();
  Q_UNUSED(allocationLimitSet);
  QImageReader reader(&device, format);
  reader.setDecideFormatFromContent(false);
  const QSize size = decodedSize(device, reader, format);
  if (!sizeAllowed(size)) return {};
  QImage image;
  if (!reader.read(&image) || image.size() != size) return {};
  return toRgb32(image);
}

QSize readSizeWithQt(QIODevice& device, const char* format) {
  QImageReader reader(&device, format);
  reader.setDecideFormatFromContent(false);
  const QSize size = decodedSize(device, reader, format);
  return sizeAllowed(size) ? size : QSize();
}

}  // namespace yyf
