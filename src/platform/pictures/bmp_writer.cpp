/*
 * Turns a picture into one contiguous byte array, headers first and pixel rows after, and wraps
 * that in a file-to-file conversion. The length function fixes both the allocation and the size
 * field in the header, so its row stride must stay equal to the encoder's own. The conversion
 * stops at the first failing step and returns that step's status.
 */
#include "platform/pictures/bmp_writer.h"

#include "platform/files/file_io.h"
#include "platform/pictures/picture_decoder.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <limits>

namespace yyf {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;

// T sets how many bytes are written, so calls name it explicitly: a plain int would fill four
// bytes of a two-byte field.
template <typename T>
void put(QByteArray& out, int offset, T value) {
  qToLittleEndian(value, out.data() + offset);
}

uchar overWhite(int channel, int alpha) {
  // Needs a channel not premultiplied by alpha. Adding 127 rounds to nearest: channel 0 at alpha
  // 128 gives (0 + 32385 + 127) / 255 = 127.
  return uchar((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace

qint64 bmp24FileBytes(QSize size) {
  // Rounds up to a multiple of 4: width 5 gives 15 + 3 = 18, masked to 16.
  const qint64 stride = (qint64(size.width()) * 3 + 3) & ~qint64(3);
  return kHeaderBytes + stride * size.height();
}

QByteArray encodeBmp24(const QImage& image) {
  if (image.isNull()) return {};
  const bool alpha = image.hasAlphaChannel();
  const QImage source = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int width = source.width(), height = source.height();
  const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
  const qint64 fileBytes = bmp24FileBytes(source.size());
  if (fileBytes > std::numeric_limits<uint32_t>::max()) return {};

  QByteArray out(fileBytes, Qt::Uninitialized);
  // Header fields not set below stay zero. The pixel area is uninitialised, so the loop must write
  // all of it, padding included.
  std::memset(out.data(), 0, kHeaderBytes);
  out[0] = 'B';
  out[1] = 'M';
  put<uint32_t>(out, 2, uint32_t(fileBytes));
  put<uint32_t>(out, 10, kHeaderBytes);
  put<uint32_t>(out, 14, kInfoHeaderBytes);
  put<int32_t>(out, 18, width);
  put<int32_t>(out, 22, height);  // positive: bottom-up
  put<uint16_t>(out, 26, 1);      // planes
  put<uint16_t>(out, 28, 24);     // bits per pixel; compression 0 = BI_RGB
  put<uint32_t>(out, 34, uint32_t(stride * height));

  for (int y = 0; y < height; ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(height - 1 - y));
    uchar* row = reinterpret_cast<uchar*>(out.data()) + kHeaderBytes + stride * y;
    if (alpha) {
      for (int x = 0; x < width; ++x, row += 3) {
        const int a = qAlpha(in[x]);
        row[0] = overWhite(qBlue(in[x]), a);
        row[1] = overWhite(qGreen(in[x]), a);
        row[2] = overWhite(qRed(in[x]), a);
      }
    } else {
      for (int x = 0; x < width; ++x, row += 3) {
        row[0] = uchar(qBlue(in[x]));
        row[1] = uchar(qGreen(in[x]));
        row[2] = uchar(qRed(in[x]));
      }
    }
    // row now stands just past the last pixel, at the 0 to 3 padding bytes.
    std::memset(row, 0, size_t(stride - qint64(width) * 3));
  }
  return out;
}

int ConvertToBmp(const QString& source, const QString& destination) {
  if (source.isEmpty() || destination.isEmpty()) return kConvertPathMissing;
  QByteArray bytes = readWholeFile(source);
  if (bytes.isEmpty()) return kConvertReadFailed;
  const QImage image = decodePicture(bytes);
  bytes.clear();  // the pixels alone are large enough
  if (image.isNull()) return kConvertDecodeFailed;
  return writeFile(destination, encodeBmp24(image)) ? kConvertOk : kConvertWriteFailed;
}

}  // namespace yyf
