#include "platform/pictures/colour_profile.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/exif_orientation.h"

#include <QList>

#include <array>

#include <lcms2.h>

namespace yyf {

namespace {

constexpr uchar kSoi = 0xD8;
constexpr uchar kEoi = 0xD9;
constexpr uchar kSos = 0xDA;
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

bool isFrameMarker(uchar marker) {
  // SOF0 to SOF15, less DHT, JPG and DAC.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool standsAlone(uchar marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);  // TEM, RST0 to RST7
}

// Walks the segments from SOI to the first SOS; stops where the bytes end or
// stop making sense, keeping what came before.
Segments readSegments(QByteArrayView bytes) {
  Segments found;
  const auto at = [&](qsizetype i) { return uchar(bytes[i]); };
  if (bytes.size() < 4 || at(0) != 0xFF || at(1) != kSoi) return found;
  qsizetype pos = 2;
  while (pos < bytes.size() && at(pos) == 0xFF) {
    while (pos < bytes.size() && at(pos) == 0xFF) ++pos;  // fill bytes
    if (pos >= bytes.size()) break;
    const uchar marker = at(pos++);
    if (marker == kSos || marker == kEoi) break;
    if (standsAlone(marker)) continue;
    if (bytes.size() - pos < 2) break;
    const qsizetype length = qsizetype(at(pos)) << 8 | at(pos + 1);
    if (length < 2 || length > bytes.size() - pos) break;
    const QByteArrayView payload = bytes.sliced(pos + 2, length - 2);
    pos += length;
    if (marker == kApp2 && payload.size() >= kIccChunkHeader && payload.startsWith(kIccSignature))
      found.iccChunks.append(payload);
    else if (marker == kApp1 && found.exif.isEmpty() && isExifPayload(payload))
      found.exif = payload;
    else if (marker == kApp14 && payload.size() >= kAdobeSegment && payload.startsWith("Adobe"))
      found.adobe = true;
    else if (isFrameMarker(marker) && found.components == 0 && payload.size() >= 6)
      found.components = uchar(payload[5]);
  }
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

QByteArray srgbProfile() {
  static const QByteArray bytes = [] {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    if (!profile) return QByteArray();
    cmsUInt32Number size = 0;
    QByteArray saved;
    if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
      saved.resize(qsizetype(size));
      if (!cmsSaveProfileToMem(profile, saved.data(), &size)) saved.clear();
    }
    cmsCloseProfile(profile);
    return saved;
  }();
  return bytes;
}

}  // namespace yyf
