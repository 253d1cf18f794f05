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

// Whether a thumbnail shows what a decode of its picture shows, both upright
// and opaque: compared as the mean colours of an 8 × 8 grid, a camera's own
// thumbnail agrees with its photo, and one left turned 180°, made before an
// edit or of another picture does not. Reads a few thousand pixels of each.
bool showsSamePicture(const QImage& thumbnail, const QImage& picture);

}  // namespace yyf
