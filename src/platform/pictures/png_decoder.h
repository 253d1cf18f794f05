#pragma once

#include "platform/pictures/colour_conversion.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace yyf {

// Decodes every PNG colour type and bit depth through libpng, interlaced or
// not; RGB32, or ARGB32 when the picture has alpha or tRNS transparency.
// Converted to sRGB from the colours its chunks describe: an ICC profile
// (iCCP), or a gamma (gAMA) with primaries (cHRM, else sRGB's); an sRGB
// chunk, or none of these, leaves the pixels as they are stored.
QImage decodePng(QByteArrayView bytes);

// The pixels as stored and the colours they are in, for a caller that
// reduces the picture first and converts only what is left of it.
struct StoredPng {
  QImage image;
  ColourSource colours;
};
StoredPng decodeStoredPng(QByteArrayView bytes);

struct PngHeader {
  QSize size;          // empty when the data is no decodable PNG
  bool alpha = false;  // an alpha channel or tRNS transparency
  // The colours its chunks describe, as read (whether lcms can use them is
  // told at the decode).
  ColourSource colours;
};

// From the chunks before the first IDAT; reads no further.
PngHeader readPngHeader(QIODevice& device);

}  // namespace yyf
