#pragma once

#include <QByteArrayView>

namespace yyf {

// The resolution a picture file states for paper, in pixels per inch across its stored width:
// a JPEG's EXIF resolution (read by libexif), else its JFIF density; a PNG's pHYs chunk (read by
// libpng). 0 when it states none, or gives only an aspect ratio, or is not such a file.
double statedResolution(QByteArrayView file);

}  // namespace yyf
