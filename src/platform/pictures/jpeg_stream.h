#pragma once

#include "platform/pictures/exif_orientation.h"

#include <QByteArrayView>
#include <QList>

namespace yyf {

// What a JPEG file gives a document that carries it as its own bytes.
struct JpegStream {
  // A PDF reader decodes it as it stands: Huffman-coded (baseline, extended or progressive),
  // 8 bits, one or three components, whole up to its end marker.
  bool embeddable = false;
  int width = 0;  // as stored, before the EXIF orientation
  int height = 0;
  int components = 0;
  ExifOrientation orientation = ExifOrientation::Normal;
  // From the start of the file up to its first scan: the segments the colour profile is read
  // from.
  qsizetype headerBytes = 0;
  // The pieces of the file that make the embedded stream, in order: everything but the metadata
  // segments (EXIF, XMP, ICC, comments and the like) and whatever follows the end marker.
  struct Piece {
    qsizetype offset;
    qsizetype length;
  };
  QList<Piece> pieces;

  qsizetype streamBytes() const;
};

// Reads the segments and walks the entropy-coded data to the end marker; nothing is decoded.
// Anything malformed gives a stream that is not embeddable.
JpegStream scanJpegStream(QByteArrayView file);

}  // namespace yyf
