#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/gif_decoder.h"
#include "platform/pictures/jpeg_decoder.h"
#include "platform/pictures/picture_format.h"

namespace yyf {

// What one read of a file's header tells.
struct PictureHeader {
  PictureFormat format = PictureFormat::Unknown;
  QSize size;  // upright; empty when the file is no decodable picture;
               // always the size a full decode gives
  // A reduction of a picture with alpha first makes a premultiplied copy.
  bool alpha = false;
  bool palette = false;     // BMP: read at 8 bits per pixel or fewer, then converted
  JpegLayout jpeg;          // JPEG only
  GifLayout gif;            // GIF only
  ColourSource pngColours;  // PNG only: what its chunks say of its colours

  // The memory a decode covering atLeast (empty = full size) takes at its
  // peak, the file's own bytes not counted.
  qint64 decodeBytes(QSize atLeast) const;
  // What a decode from a device holds of a file of fileBytes at once.
  qint64 fileBytesHeld(qint64 fileBytes) const;
};

// Reads from the device's current position, only as far as the header goes.
PictureHeader readPictureHeader(QIODevice& device);

// Decodes JPEG, PNG, GIF or BMP, told apart by content, turned upright by a
// JPEG's EXIF orientation, in sRGB: a JPEG or PNG whose colours are
// described otherwise is converted. The result covers atLeast (upright): JPEG through
// the smallest DCT scale that does, a GIF's first frame boxed down as it is
// decoded and other formats decoded whole and scaled down, when at least
// twice as large. Empty atLeast = full size. Null when the
// bytes are no decodable picture or exceed the pixel cap.
QImage decodePicture(QByteArrayView bytes, QSize atLeast = QSize());
// The same with the header already read from these bytes (read once to price
// the decode): only the decoding library's own parse of it runs again. Null
// when the bytes turn out to be another picture.
QImage decodePicture(QByteArrayView bytes, QSize atLeast, const PictureHeader& header);

// The same from a device at the picture's start: a JPEG is read a chunk at a
// time as libjpeg asks, the other formats whole.
QImage decodePicture(QIODevice& device, QSize atLeast, const PictureHeader& header);

// Upright pixel size from the header only; empty when undecodable.
QSize readPictureSize(const QByteArray& bytes);
// Reads from the device's current position, only as far as the header goes.
QSize readPictureSize(QIODevice& device);

}  // namespace yyf
