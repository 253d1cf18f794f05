#include "platform/pictures/colour_profile.h"
#include "platform/pictures/jpeg_decoder.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(data, qsizetype(size));
  yyf::decodeJpeg(bytes, QSize());
  yyf::decodeJpeg(bytes, QSize(80, 80));
  // At 1/8 the scans the output does not read are passed over.
  yyf::decodeJpeg(bytes, QSize(1, 1));
  QBuffer device;
  device.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  device.open(QIODevice::ReadOnly);
  const yyf::JpegLayout layout = yyf::readJpegLayout(device);
  if (device.seek(0)) yyf::decodeJpeg(device, QSize(1, 1), layout);
  // The segment walk for documents, over exactly the bytes given.
  yyf::jpegSourceProfile(bytes);
  return 0;
}
