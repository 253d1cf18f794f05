#include "platform/pictures/bitmap_object.h"

#include "platform/files/file_io.h"
#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/picture_format.h"
#include "platform/pictures/qt_picture_reader.h"

namespace yyf {

bool BitmapObject::loadBmp(const QString& path) {
  bitmap_ = QImage();
  // Decoded straight from the file: a whole-file copy of a large BMP costs
  // as much memory again.
  QFile file;
  if (!openRegularFile(path, file) || detectPictureFormat(file.peek(2)) != PictureFormat::Bmp)
    return false;
  bitmap_ = decodeWithQt(file, "bmp");
  return !bitmap_.isNull();
}

void BitmapObject::rotateClockwise() {
  bitmap_ = applyOrientation(bitmap_, ExifOrientation::Rotate90);
}

QByteArray BitmapObject::data() const {
  return encodeBmp24(bitmap_);
}

}  // namespace yyf
