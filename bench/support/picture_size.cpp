#include "support/picture_size.h"

#include "platform/files/file_io.h"
#include "platform/pictures/picture_decoder.h"

#include <QFile>

namespace yyf::bench {

namespace {

int fileSide(const QString& path, int (QSize::*side)() const) {
  QFile file;
  if (!openRegularFile(path, file)) return 0;
  const QSize size = readPictureSize(file);
  return size.isEmpty() ? 0 : (size.*side)();
}

}  // namespace

int PicturePixelWidth(const QString& path) {
  return fileSide(path, &QSize::width);
}
int PicturePixelHeight(const QString& path) {
  return fileSide(path, &QSize::height);
}

}  // namespace yyf::bench
