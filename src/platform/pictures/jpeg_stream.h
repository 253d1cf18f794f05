#pragma once

#include "platform/pictures/exif_orientation.h"

#include <QByteArrayView>
#include <QList>

#include <functional>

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
};

// Start-of-frame markers: SOF0 to SOF15, less DHT, JPG and DAC, which share the range.
bool isJpegFrameMarker(unsigned char marker);

// One marker segment of a JPEG before its first scan.
struct JpegSegment {
  unsigned char marker;
  qsizetype start;         // its first fill or marker byte
  qsizetype end;           // just past it
  QByteArrayView payload;  // empty for a marker without one (SOI, TEM, RST)
};

// Where a JPEG's first scan starts: its start-of-scan marker and its data, past the scan header.
struct JpegScanStart {
  qsizetype marker = -1;
  qsizetype data = -1;
  bool found() const { return data >= 0; }
};

// Walks the segments from SOI up to the first scan, each shown to visit, which may stop the walk
// by returning false. The scan is not found when the bytes end, stop making sense, reach the end
// marker or visit stops first; what came before has been visited all the same.
JpegScanStart walkJpegHeader(QByteArrayView file,
                             const std::function<bool(const JpegSegment&)>& visit);

// Reads the segments and walks the entropy-coded data to the end marker; nothing is decoded.
// Anything malformed gives a stream that is not embeddable.
JpegStream scanJpegStream(QByteArrayView file);

}  // namespace yyf
