#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace yyf {

// Decodes every PNG colour type and bit depth through libpng, interlaced or
// not; RGB32, or ARGB32 when the picture has alpha or tRNS transparency.
QImage decodePng(QByteArrayView bytes);

// The size from the chunks before the first IDAT; reads no further.
QSize readPngSize(QIODevice& device);

}  // namespace yyf
