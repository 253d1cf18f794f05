/*
 * Opens a picture file and reads its size; the width and height functions both go through
 * PicturePixelSize, so calling both opens the file twice.
 */
#include "support/picture_size.h"

#include "platform/files/file_io.h"
#include "platform/pictures/picture_decoder.h"

#include <QFile>

namespace yyf::bench {

QSize PicturePixelSize(const QString& path) {
  QFile file;
  if (!openRegularFile(path, file)) return QSize(0, 0);
  const QSize size = readPictureSize(file);
  // A default QSize is -1 × -1 and also counts as empty; callers get zeros instead.
  return size.isEmpty() ? QSize(0, 0) : size;
}

int PicturePixelWidth(const QString& path) {
  return PicturePixelSize(path).width();
}
int PicturePixelHeight(const QString& path) {
  return PicturePixelSize(path).height();
}

}  // namespace yyf::bench
