#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>

namespace yyf {

// BMP through Qt's own reader, taken as BMP, never guessed.
QImage decodeWithQt(QByteArrayView bytes);
QImage decodeWithQt(QIODevice& device);
QSize readSizeWithQt(QIODevice& device);

// RGB32, or ARGB32 when the picture has an alpha channel.
QImage toRgb32(const QImage& image);

}  // namespace yyf
