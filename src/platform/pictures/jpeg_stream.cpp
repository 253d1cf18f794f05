#include "platform/pictures/jpeg_stream.h"

#include <cstring>

namespace yyf {

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kArithmeticTables = 0xCC;
constexpr unsigned char kApp0 = 0xE0;
constexpr unsigned char kApp1 = 0xE1;
constexpr unsigned char kApp14 = 0xEE;
constexpr unsigned char kComment = 0xFE;

bool isRestart(unsigned char marker) {
  return marker >= 0xD0 && marker <= 0xD7;
}

// Start-of-frame markers; 0xC4 (tables), 0xC8 (reserved) and 0xCC (arithmetic tables) share the
// range without being frames.
bool isFrame(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
         marker != kArithmeticTables;
}

// Baseline, extended sequential and progressive with Huffman coding; the rest (lossless,
// hierarchical, arithmetic) few readers take.
bool isHuffmanFrame(unsigned char marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

bool startsWith(QByteArrayView payload, QByteArrayView tag) {
  return payload.size() >= tag.size() && payload.first(tag.size()) == tag;
}

// The application segments a reader needs to decode the samples: JFIF and Adobe's, which says
// how the components are coded.
bool keptApplicationSegment(unsigned char marker, QByteArrayView payload) {
  if (marker == kApp0) return startsWith(payload, QByteArrayView("JFIF\0", 5));
  if (marker == kApp14) return startsWith(payload, "Adobe");
  return false;
}

unsigned byteAt(QByteArrayView bytes, qsizetype at) {
  return static_cast<unsigned char>(bytes[at]);
}

unsigned word(QByteArrayView bytes, qsizetype at) {
  return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

// From just past a start-of-scan segment to just past the end marker; 0 when the data stops
// first or a segment between scans runs past the end.
qsizetype endOfImage(QByteArrayView file, qsizetype at) {
  const qsizetype size = file.size();
  while (at < size) {
    const char* next = static_cast<const char*>(memchr(file.data() + at, kMarker, size - at));
    if (!next) return 0;
    at = next - file.data() + 1;
    while (at < size && byteAt(file, at) == kMarker) ++at;  // fill bytes
    if (at >= size) return 0;
    const unsigned char marker = byteAt(file, at++);
    if (marker == 0x00 || isRestart(marker)) continue;  // a stuffed byte, a restart
    if (marker == kEndOfImage) return at;
    // Tables or a further scan between scans.
    if (at + 2 > size) return 0;
    const unsigned length = word(file, at);
    if (length < 2 || at + length > size) return 0;
    at += length;
  }
  return 0;
}

}  // namespace

qsizetype JpegStream::streamBytes() const {
  qsizetype total = 0;
  for (const Piece& piece : pieces) total += piece.length;
  return total;
}

JpegStream scanJpegStream(QByteArrayView file) {
  JpegStream stream;
  const qsizetype size = file.size();
  if (size < 4 || byteAt(file, 0) != kMarker || byteAt(file, 1) != kStartOfImage) return stream;
  stream.pieces.append({0, 2});
  bool frameSeen = false;
  bool huffman = true;
  qsizetype at = 2;
  for (;;) {
    if (at >= size || byteAt(file, at) != kMarker) return stream;
    const qsizetype segment = at;
    while (at < size && byteAt(file, at) == kMarker) ++at;
    if (at + 3 > size) return stream;
    const unsigned char marker = byteAt(file, at++);
    if (marker == kEndOfImage || marker == kStartOfImage || isRestart(marker) || marker == 0x01)
      return stream;
    const unsigned length = word(file, at);
    if (length < 2 || at + length > size) return stream;
    const QByteArrayView payload = file.sliced(at + 2, length - 2);
    const qsizetype end = at + length;
    at = end;

    const bool metadata = (marker >= kApp0 && marker <= 0xEF) || marker == kComment;
    if (marker == kApp1 && isExifPayload(payload))
      stream.orientation = exifOrientationFromApp1(payload);
    if (metadata && !keptApplicationSegment(marker, payload)) continue;
    if (marker == kArithmeticTables) huffman = false;
    if (isFrame(marker)) {
      if (frameSeen || payload.size() < 6) return stream;
      frameSeen = true;
      huffman = huffman && isHuffmanFrame(marker);
      const int precision = int(byteAt(payload, 0));
      stream.height = int(word(payload, 1));
      stream.width = int(word(payload, 3));
      stream.components = int(byteAt(payload, 5));
      huffman = huffman && precision == 8;
    }
    if (marker == kStartOfScan) {
      stream.headerBytes = segment;
      const qsizetype last = endOfImage(file, end);
      if (last == 0 || !frameSeen) return stream;
      stream.pieces.append({segment, last - segment});
      // Four components are CMYK or YCCK, which readers invert or not by guesswork.
      stream.embeddable = huffman && stream.width > 0 && stream.height > 0 &&
                          (stream.components == 1 || stream.components == 3);
      return stream;
    }
    // Consecutive kept segments make one piece.
    JpegStream::Piece& previous = stream.pieces.last();
    if (previous.offset + previous.length == segment)
      previous.length += end - segment;
    else
      stream.pieces.append({segment, end - segment});
  }
}

}  // namespace yyf
