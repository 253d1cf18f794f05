/*
 * Passes each input to decodeWithQt under one lasting QCoreApplication and discards the result, so
 * a crash is the finding.
 */
#include "platform/pictures/qt_picture_reader.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(data, qsizetype(size));
  yyf::decodeWithQt(bytes);
  return 0;
}
