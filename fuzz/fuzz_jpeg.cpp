#include "platform/pictures/jpeg_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(data, qsizetype(size));
  yyf::decodeJpeg(bytes, QSize());
  yyf::decodeJpeg(bytes, QSize(80, 80));
  return 0;
}
