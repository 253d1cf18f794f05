#include "platform/pictures/colour_profile.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/jpeg_stream.h"

#include <QList>

#include <array>

namespace yyf {

namespace {

constexpr uchar kApp1 = 0xE1;
constexpr uchar kApp2 = 0xE2;
constexpr uchar kApp14 = 0xEE;
// "ICC_PROFILE\0", then the chunk's sequence number and the chunk count.
constexpr QByteArrayView kIccSignature("ICC_PROFILE\0", 12);
constexpr qsizetype kIccChunkHeader = 14;
// libjpeg takes APP14 as Adobe's from this length on.
constexpr qsizetype kAdobeSegment = 12;

// What the segments before the first scan say about the samples' colours.
struct Segments {
  QList<QByteArrayView> iccChunks;  // APP2 payloads that carry a profile chunk
  QByteArrayView exif;              // the first EXIF APP1 payload
  int components = 0;               // from the frame header; 0 when there is none
  bool adobe = false;               // Adobe's APP14 marker
};

// What the segments before the first scan say; where the bytes end or stop making sense, what
// came before.
Segments readSegments(QByteArrayView bytes) {
  Segments found;
  walkJpegHeader(bytes, [&found](const JpegSegment& segment) {
    const uchar marker = segment.marker;
    const QByteArrayView payload = segment.payload;
    if (marker == kApp2 && payload.size() >= kIccChunkHeader && payload.startsWith(kIccSignature))
      found.iccChunks.append(payload);
    else if (marker == kApp1 && found.exif.isEmpty() && isExifPayload(payload))
      found.exif = payload;
    else if (marker == kApp14 && payload.size() >= kAdobeSegment && payload.startsWith("Adobe"))
      found.adobe = true;
    else if (isJpegFrameMarker(marker) && found.components == 0 && payload.size() >= 6)
      found.components = uchar(payload[5]);
    return true;
  });
  return found;
}

// The chunks in sequence order, by the rules libjpeg joins them by: every
// chunk names the same count, and each number from 1 to it comes once.
QByteArray joinedProfile(const QList<QByteArrayView>& chunks) {
  if (chunks.isEmpty()) return {};
  const int count = uchar(chunks.front()[13]);
  if (count == 0) return {};
  std::array<QByteArrayView, 256> bySequence{};
  std::array<bool, 256> seen{};
  qsizetype total = 0;
  for (const QByteArrayView chunk : chunks) {
    const int sequence = uchar(chunk[12]);
    if (uchar(chunk[13]) != count || sequence == 0 || sequence > count || seen[size_t(sequence)])
      return {};
    seen[size_t(sequence)] = true;
    bySequence[size_t(sequence)] = chunk.sliced(kIccChunkHeader);
    total += bySequence[size_t(sequence)].size();
  }
  QByteArray joined;
  joined.reserve(total);
  for (int sequence = 1; sequence <= count; ++sequence) {
    if (!seen[size_t(sequence)]) return {};
    joined.append(bySequence[size_t(sequence)]);
  }
  return joined;
}

}  // namespace

QByteArray jpegSourceProfile(QByteArrayView header) {
  const Segments segments = readSegments(header);
  if (segments.components == 0) return {};
  const ColourSource source = jpegColours(joinedProfile(segments.iccChunks), segments.exif,
                                          segments.components, segments.adobe);
  return conversionToSrgb(source) ? source.profile : QByteArray();
}

}  // namespace yyf
