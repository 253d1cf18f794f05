/*
 * Feeds each fuzzer input to decodePng and discards the result.
 */
#include "platform/pictures/png_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yyf::decodePng(QByteArrayView(data, qsizetype(size)));
  return 0;
}
