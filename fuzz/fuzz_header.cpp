#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_resolution.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

// The header read must agree with what a full decode yields; the stated resolution is read from
// the same untrusted bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const QSize header = yyf::readPictureSize(bytes);
  if (yyf::statedResolution(bytes) < 0) std::abort();
  const QImage image = yyf::decodePicture(bytes);
  if (!image.isNull() && image.size() != header) std::abort();
  return 0;
}
