#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace yyf {

// A complete 24-bit BMP file: BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER,
// BI_RGB, bottom-up rows padded to 4 bytes, no colour table. Transparent
// pixels are laid over white. Empty for a null image.
QByteArray encodeBmp24(const QImage& image);

// The length of that file for a picture of this size.
qint64 bmp24FileBytes(QSize size);

// Statuses of ConvertToBmp.
inline constexpr int kConvertOk = 1;
inline constexpr int kConvertPathMissing = -7;
inline constexpr int kConvertWriteFailed = -4;
inline constexpr int kConvertReadFailed = -1;
inline constexpr int kConvertDecodeFailed = -2;

// Decodes source (any supported format, turned upright) and writes it to
// destination as encodeBmp24 does.
int ConvertToBmp(const QString& source, const QString& destination);

}  // namespace yyf
