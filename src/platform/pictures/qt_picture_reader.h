#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace yyf {

// BMP through Qt's own reader, format given by name ("bmp"), never guessed.
QImage decodeWithQt(QByteArrayView bytes, const char* format);
QImage decodeWithQt(QIODevice& device, const char* format);
QSize readSizeWithQt(QIODevice& device, const char* format);

// RGB32, or ARGB32 when the picture has an alpha channel.
QImage toRgb32(const QImage& image);

}  // namespace yyf
