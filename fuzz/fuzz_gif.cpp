#include "platform/pictures/gif_decoder.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The layout read must agree with the decode, whole and boxed down.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  const yyf::GifLayout layout = yyf::readGifLayout(device);
  const QImage whole = yyf::decodeGif(bytes, QSize());
  if (!whole.isNull() && whole.size() != layout.screen) std::abort();
  // Boxed down only from a screen at least twice as large, as the decoder asks.
  if (layout.screen.width() < 14 || layout.screen.height() < 10) return 0;
  const QImage small = yyf::decodeGif(bytes, QSize(7, 5));
  if (!small.isNull() && small.size() != QSize(7, 5)) std::abort();
  return 0;
}
