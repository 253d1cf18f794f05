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

bool isJpegFrameMarker(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
         marker != kArithmeticTables;
}

JpegScanStart walkJpegHeader(QByteArrayView file,
                             const std::function<bool(const JpegSegment&)>& visit) {
  const qsizetype size = file.size();
  if (size < 4 || byteAt(file, 0) != kMarker || byteAt(file, 1) != kStartOfImage) return {};
  qsizetype at = 2;
  while (at < size && byteAt(file, at) == kMarker) {
    const qsizetype start = at;
    while (at < size && byteAt(file, at) == kMarker) ++at;  // fill bytes
    if (at >= size) return {};
    const unsigned char marker = byteAt(file, at++);
    if (marker == kEndOfImage) return {};
    if (marker == kStartOfImage || marker == 0x01 || isRestart(marker)) {
      if (!visit({marker, start, at, {}})) return {};
      continue;
    }
    if (at + 2 > size) return {};
    const unsigned length = word(file, at);
    if (length < 2 || at + length > size) return {};
    const qsizetype end = at + length;
    if (marker == kStartOfScan) return {start, end};
    if (!visit({marker, start, end, file.sliced(at + 2, length - 2)})) return {};
    at = end;
  }
  return {};
}

JpegStream scanJpegStream(QByteArrayView file) {
  JpegStream stream;
  stream.pieces.append({0, 2});  // the start marker
  // Consecutive kept pieces make one.
  const auto keep = [&stream](qsizetype from, qsizetype to) {
    JpegStream::Piece& previous = stream.pieces.last();
    if (previous.offset + previous.length == from)
      previous.length += to - from;
    else
      stream.pieces.append({from, to - from});
  };
  bool frameSeen = false;
  bool huffman = true;
  bool exifSeen = false;
  const JpegScanStart scan = walkJpegHeader(file, [&](const JpegSegment& segment) {
    const unsigned char marker = segment.marker;
    const QByteArrayView payload = segment.payload;
    // Markers without a payload belong to the scans, not before them.
    if (marker == kStartOfImage || marker == 0x01 || isRestart(marker)) return false;
    // The picture turns as the decoder turns it: by the first EXIF block.
    if (marker == kApp1 && !exifSeen && isExifPayload(payload)) {
      exifSeen = true;
      stream.orientation = exifOrientationFromApp1(payload);
    }
    const bool metadata = (marker >= kApp0 && marker <= 0xEF) || marker == kComment;
    if (metadata && !keptApplicationSegment(marker, payload)) return true;
    if (marker == kArithmeticTables) huffman = false;
    if (isJpegFrameMarker(marker)) {
      if (frameSeen || payload.size() < 6) return false;
      frameSeen = true;
      huffman = huffman && isHuffmanFrame(marker) && byteAt(payload, 0) == 8;
      stream.height = int(word(payload, 1));
      stream.width = int(word(payload, 3));
      stream.components = int(byteAt(payload, 5));
    }
    keep(segment.start, segment.end);
    return true;
  });
  if (!scan.found() || !frameSeen) return stream;
  stream.headerBytes = scan.marker;
  const qsizetype last = endOfImage(file, scan.data);
  if (last == 0) return stream;
  keep(scan.marker, last);
  // Four components are CMYK or YCCK, which readers invert or not by guesswork.
  stream.embeddable = huffman && stream.width > 0 && stream.height > 0 &&
                      (stream.components == 1 || stream.components == 3);
  return stream;
}

}  // namespace yyf
