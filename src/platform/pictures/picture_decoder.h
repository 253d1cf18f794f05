#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

namespace yyf {

// Decodes JPEG, PNG, GIF or BMP, told apart by content, turned upright by a
// JPEG's EXIF orientation. The result covers atLeast (upright): JPEG through
// the smallest DCT scale that does, other formats decoded whole and scaled
// down when at least twice as large. Empty atLeast = full size. Null when the
// bytes are no decodable picture or exceed the pixel cap.
QImage decodePicture(QByteArrayView bytes, QSize atLeast = QSize());

// Upright pixel size from the header only; empty when undecodable.
QSize readPictureSize(const QByteArray& bytes);
// Reads from the device's current position, only as far as the header goes.
QSize readPictureSize(QIODevice& device);

// Header reads of a file; 0 when it is missing or undecodable.
int PicturePixelWidth(const QString& path);
int PicturePixelHeight(const QString& path);

}  // namespace yyf
