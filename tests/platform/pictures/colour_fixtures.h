#pragma once

// Pictures in colours other than sRGB, as editors and cameras save them: a
// chart of mid-saturated patches converted through ICC profiles that Little
// CMS makes here, independently of the tool's own.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

namespace yyf::testing {

// Eight patches, four across and two down, in sRGB: mid-saturated colours
// that every colour space here holds, and a grey.
QList<QColor> chartColours();
// Patches of whole 16-pixel blocks at every DCT scale down to 1/8.
inline constexpr QSize kChartSize(512, 256);
QImage colourChart(QSize size = kChartSize);
// The colour at the centre of each patch, in the same order.
QList<QColor> chartSamples(const QImage& image);
// The largest difference of any channel between the two lists.
int largestDifference(const QList<QColor>& a, const QList<QColor>& b);

// Matrix profiles of the usual RGB spaces, as editors embed them.
QByteArray adobeRgbTestProfile();  // D65, gamma 2.2
QByteArray proPhotoTestProfile();  // D50, gamma 1.8
// sRGB as another maker writes it: lcms's primaries and curve rebuilt.
QByteArray otherSrgbProfile();
// A grey profile of the given gamma (1 = linear).
QByteArray greyTestProfile(double gamma);
// A printer's CMYK profile of tables (lut16, Lab connection), of a press whose
// inks darken each channel's light by a power of 0.8 after mixing them: what
// CMYK files mean then differs from plain ink arithmetic by up to 20 levels.
QByteArray cmykTestProfile();

// The sRGB image's colours as the RGB or grey profile encodes them.
QImage encodedFromSrgb(const QImage& srgb, const QByteArray& profile);
// The inks for the sRGB image through the CMYK profile, four bytes a pixel;
// inverted (255 = no ink) as Adobe's applications store them.
QByteArray inksFromSrgb(const QImage& srgb, const QByteArray& profile, bool inverted);

// APP2 segments (marker first) carrying the profile in count chunks, as
// numbered by sequence (from 1) and count; for files written wrongly.
QByteArray iccSegment(const QByteArray& chunk, int sequence, int count);
// The JPEG with the segments right after its start marker.
QByteArray withSegments(const QByteArray& jpeg, const QByteArray& segments);
// The PNG with a chunk of the given type and data right after IHDR.
QByteArray withPngChunk(const QByteArray& png, const QByteArray& type, const QByteArray& data);
// An iCCP chunk's data: name, compression method and the zlib stream.
QByteArray iccpChunkData(const QByteArray& profile);

// The bytes of a JPEG from its start up to its first scan.
QByteArray jpegHeaderOf(const QByteArray& jpeg);
// The JPEG without its APP2 segments, or the PNG without its colour chunks:
// the same picture with no word on its colours.
QByteArray withoutColourSegments(const QByteArray& picture);

}  // namespace yyf::testing
