#pragma once

#include <QIODevice>
#include <QImage>

namespace yyf {

// The thumbnail a JPEG carries in its EXIF block, turned upright by the
// picture's EXIF orientation. Reads from the device's current position only
// as far as the EXIF block goes. Null when there is none or it does not
// decode.
QImage readExifThumbnail(QIODevice& device);

// A thumbnail stands for the picture only while it has the picture's shape:
// a cropped photo often keeps the thumbnail of the uncropped one.
bool sameShape(QSize thumbnail, QSize picture);

}  // namespace yyf
