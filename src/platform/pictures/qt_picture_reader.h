#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace yyf {

// GIF (first frame) and BMP through Qt's own readers, format given by name
// ("gif", "bmp"), never guessed.
QImage decodeWithQt(QByteArrayView bytes, const char* format);
QImage decodeWithQt(QIODevice& device, const char* format);
QSize readSizeWithQt(QIODevice& device, const char* format);

// RGB32, or ARGB32 when the picture has an alpha channel.
QImage toRgb32(const QImage& image);

}  // namespace yyf
