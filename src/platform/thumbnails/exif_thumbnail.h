#pragma once

#include "platform/pictures/colour_conversion.h"

#include <QByteArrayView>
#include <QImage>

namespace yyf {

// The thumbnail an EXIF block (a JPEG's APP1 payload, as its header read
// keeps it) carries, turned upright by the block's orientation, in sRGB: a
// thumbnail is in its picture's colours, so an untagged one is converted
// from the picture's (pictureColours). Null when there is none or it does
// not decode.
QImage exifThumbnail(QByteArrayView exifBlock, const ColourSource& pictureColours);

// A thumbnail stands for the picture only while it has the picture's shape:
// a cropped photo often keeps the thumbnail of the uncropped one.
bool sameShape(QSize thumbnail, QSize picture);

}  // namespace yyf
