#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace yyf {

// Decodes every PNG colour type and bit depth through libpng, interlaced or
// not; RGB32, or ARGB32 when the picture has alpha or tRNS transparency.
QImage decodePng(QByteArrayView bytes);

struct PngHeader {
  QSize size;          // empty when the data is no decodable PNG
  bool alpha = false;  // an alpha channel or tRNS transparency
};

// From the chunks before the first IDAT; reads no further.
PngHeader readPngHeader(QIODevice& device);

}  // namespace yyf
