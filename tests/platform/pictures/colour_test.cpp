// What the file says of its colours is what the decode shows: pictures in
// Adobe RGB, ProPhoto RGB, a press's CMYK or linear light come out in sRGB at
// every decoded size, sRGB and untagged pictures exactly as libjpeg and libpng
// give them, and broken colour descriptions as if there were none.

#include "colour_fixtures.h"
#include "picture_fixtures.h"
#include "support/exif_fixture.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/colour_profile.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/thumbnails/exif_thumbnail.h"

#include <QTest>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include <lcms2.h>
#include <png.h>

using namespace yyf;
using namespace yyf::testing;

namespace {

// The preview and a thumbnail of the 512 × 256 chart: JPEG at 1/2 and 1/8.
const QSize kPreview(256, 128);
const QSize kThumbnail(64, 32);
// The empty size asks for the full picture.
const QList<QSize> kSizes{kPreview, kThumbnail, QSize()};
// In levels of 255 for each channel: room for JPEG's loss and for the rounding of converting to
// the profile and back.
constexpr int kTolerance = 3;

QString describe(const QList<QColor>& colours) {
  QStringList names;
  for (const QColor& c : colours)
    names << QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
  return names.join(' ');
}

QString sizeName(QSize size) {
  return size.isEmpty() ? QStringLiteral("full size")
                        : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The DCT scale libjpeg needs for a picture as wide as kChartSize: 8 x 256 / 512 = 4 eighths for
// the preview, 1 for the thumbnail, 8 for the full size.
unsigned eighthsFor(QSize atLeast) {
  if (atLeast.isEmpty()) return 8;
  return unsigned(8 * atLeast.width() / kChartSize.width());
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
QByteArray noiseBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& b : bytes) b = char(random());
  return bytes;
}

// The profile in chunks of at most the given size, in APP2 segments.
QByteArray iccSegments(const QByteArray& profile, qsizetype chunk, bool reversed = false) {
  QList<QByteArray> segments;
  // Rounded up, so a last, shorter chunk is counted: 100,000 bytes in chunks of 65519 make 2.
  const int count = int((profile.size() + chunk - 1) / chunk);
  for (int i = 0; i < count; ++i)
    segments << iccSegment(profile.mid(i * chunk, chunk), i + 1, count);
  // The segments change places but keep their numbers, so a reader has to sort by number and not
  // by position.
  if (reversed) std::reverse(segments.begin(), segments.end());
  return segments.join();
}

// Only attaches the profile: the picture given to jpegBytes must already be encoded in its
// colours.
JpegOptions taggedJpeg(const QByteArray& profile, JpegKind kind = JpegKind::Colour) {
  JpegOptions options{kind};
  options.iccProfile = profile;
  return options;
}

// The flag must agree with the inversion asked of inksFromSrgb, or the file would mean the
// opposite inks.
JpegOptions cmykJpeg(const QByteArray& inks, bool adobe, const QByteArray& profile) {
  JpegOptions options{adobe ? JpegKind::CmykAdobe : JpegKind::CmykPlain};
  options.cmykSamples = inks;
  options.iccProfile = profile;
  return options;
}

PngOptions taggedPng(int colorType, int depth, const QByteArray& profile) {
  PngOptions options{colorType, depth};
  options.iccProfile = profile;
  return options;
}

// What a picture's pixels convert to through a profile, by lcms on its own.
QList<QColor> throughProfile(const QList<QColor>& colours, const QByteArray& profile) {
  cmsHPROFILE source = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = source ? cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8,
                                                        INTENT_RELATIVE_COLORIMETRIC, 0)
                                   : nullptr;
  QList<QColor> out;
  for (const QColor& c : colours) {
    const uchar in[3] = {uchar(c.red()), uchar(c.green()), uchar(c.blue())};
    // Stays black when the profile cannot be used, so a comparison with the chart fails instead of
    // passing on the input's own values.
    uchar rgb[3] = {};
    if (transform) cmsDoTransform(transform, in, rgb, 1);
    out << QColor(rgb[0], rgb[1], rgb[2]);
  }
  if (transform) cmsDeleteTransform(transform);
  if (source) cmsCloseProfile(source);
  cmsCloseProfile(srgb);
  return out;
}

}  // namespace

// Where a test has a _data slot, its rows hold whole files as bytes. Several tests decode them
// twice, from memory and through decodeFromDevice, and want the same image of both, so the two
// ways into the decoder cannot drift apart.
class ColourTest : public QObject {
  Q_OBJECT

 private slots:
  void taggedPicturesShowTheirColours_data();
  void taggedPicturesShowTheirColours();
  void linearGreysShowLighter_data();
  void linearGreysShowLighter();
  void alphaStaysAsStored();
  void cutShortKeepsTheColoursDecoded_data();
  void cutShortKeepsTheColoursDecoded();
  void srgbAndUntaggedStayAsTheyWere_data();
  void srgbAndUntaggedStayAsTheyWere();
  void badDescriptionsReadAsUntagged_data();
  void badDescriptionsReadAsUntagged();
  void jpegSourceProfileIsTheSamplesProfile_data();
  void jpegSourceProfileIsTheSamplesProfile();
  void jpegSourceProfileOfExifAdobeRgbConvertsAsAdobeRgb();
  void jpegSourceProfileStaysInsideAnyPrefix();
  void srgbProfileIsSrgb();
  void exifThumbnailTakesThePicturesColours_data();
  void exifThumbnailTakesThePicturesColours();
  void decodesOnManyThreadsAgree();
};

void ColourTest::taggedPicturesShowTheirColours_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("untagged");  // the same file saying nothing of its colours

  const QImage chart = colourChart();
  const QByteArray adobe = adobeRgbTestProfile();
  const QByteArray proPhoto = proPhotoTestProfile();
  const QByteArray press = cmykTestProfile();
  QVERIFY(!adobe.isEmpty() && !proPhoto.isEmpty() && !press.isEmpty());
  // Otherwise the CMYK rows would not test the joining of chunks.
  QVERIFY(press.size() > 65519);  // more than one APP2 chunk
  const QImage inAdobe = encodedFromSrgb(chart, adobe);
  const QImage inProPhoto = encodedFromSrgb(chart, proPhoto);
  // Pixels in Adobe RGB numbers, with nothing in the file to say so; the Exif row below adds the
  // only word on it.
  const QByteArray plainAdobe = jpegBytes(inAdobe);
  // The second column is made from the first, so the two files differ in their colour description
  // and not in their coded pixels.
  const auto tagged = [](const char* name, const QByteArray& bytes) {
    QTest::newRow(name) << bytes << withoutColourSegments(bytes);
  };

  tagged("jpeg adobe rgb", jpegBytes(inAdobe, taggedJpeg(adobe)));
  tagged("jpeg adobe rgb progressive",
         jpegBytes(inAdobe, taggedJpeg(adobe, JpegKind::Progressive)));
  tagged("jpeg prophoto rgb", jpegBytes(inProPhoto, taggedJpeg(proPhoto)));
  // Colour space 65535 (uncalibrated) with index R03 is how Exif names Adobe RGB. The twin is
  // written by hand with sRGB, 1 and R98, because withoutColourSegments leaves Exif in place.
  QTest::newRow("jpeg adobe rgb named by exif only")
      << withExif(plainAdobe, {}, 0, 65535, "R03") << withExif(plainAdobe, {}, 0, 1, "R98");
  for (const bool adobeInverted : {true, false}) {
    const QByteArray inks = inksFromSrgb(chart, press, adobeInverted);
    const char* name = adobeInverted ? "jpeg cmyk adobe inverted" : "jpeg cmyk plain";
    tagged(name, jpegBytes(chart, cmykJpeg(inks, adobeInverted, press)));
    // The picture is written without a profile first, then gets the segments in reverse order,
    // last chunk first.
    if (adobeInverted)
      tagged("jpeg cmyk, chunks out of order",
             withSegments(jpegBytes(chart, cmykJpeg(inks, true, {})),
                          iccSegments(press, 40000, true)));
  }
  // Large enough that a full decode converts its rows on other threads.
  const QImage large = colourChart(QSize(2048, 1024));
  tagged("jpeg adobe rgb 2048 x 1024", jpegBytes(encodedFromSrgb(large, adobe), taggedJpeg(adobe)));
  tagged("jpeg cmyk 2048 x 1024",
         jpegBytes(large, cmykJpeg(inksFromSrgb(large, press, true), true, press)));
  tagged("png adobe rgb", pngBytes(inAdobe, taggedPng(PNG_COLOR_TYPE_RGB, 8, adobe)));
  tagged("png adobe rgb 16", pngBytes(inAdobe, taggedPng(PNG_COLOR_TYPE_RGB, 16, adobe)));
  tagged("png adobe rgb palette", pngBytes(inAdobe, taggedPng(PNG_COLOR_TYPE_PALETTE, 8, adobe)));
  // A lambda called on the spot, so that the one option taggedPng does not take can be set within
  // the row.
  tagged("png prophoto rgb interlaced", [&] {
    PngOptions options = taggedPng(PNG_COLOR_TYPE_RGB, 8, proPhoto);
    options.interlaced = true;
    return pngBytes(inProPhoto, options);
  }());
  // The same ProPhoto pixels described by gAMA and cHRM alone.
  PngOptions described{PNG_COLOR_TYPE_RGB, 8};
  // gAMA holds the exponent used to encode, the inverse of the profile's 1.8.
  described.gamma = 1 / 1.8;
  // White, red, green and blue as x, y pairs, the same numbers as in proPhotoTestProfile.
  described.chromaticities = {0.3457, 0.3585, 0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001};
  tagged("png prophoto by gamma and primaries", pngBytes(inProPhoto, described));
}

void ColourTest::taggedPicturesShowTheirColours() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, untagged);
  const QList<QColor> chart = chartColours();
  for (const QSize atLeast : kSizes) {
    const QImage image = decodePicture(bytes, atLeast);
    QVERIFY2(!image.isNull(), qPrintable(sizeName(atLeast)));
    const QList<QColor> seen = chartSamples(image);
    QVERIFY2(largestDifference(seen, chart) <= kTolerance,
             qPrintable(sizeName(atLeast) + ": " + describe(seen)));
    // The device path takes the header already read and must give the very same pixels, not just
    // colours within the tolerance.
    QCOMPARE(decodeFromDevice(bytes, atLeast, readHeader(bytes)), image);
  }
  // Without their description the same pixels are visibly off: the
  // conversion is what brings them back.
  const QList<QColor> plain = chartSamples(decodePicture(untagged, kPreview));
  // More than 6 levels on at least one patch, twice what the check above forgives. If this failed,
  // a decoder that ignores profiles could pass the test.
  QVERIFY2(largestDifference(plain, chart) > 2 * kTolerance, qPrintable(describe(plain)));
}

// Grey 128 in linear light is sRGB's 188.
void ColourTest::linearGreysShowLighter_data() {
  QTest::addColumn<QByteArray>("bytes");
  // One flat colour, so neither scaling nor JPEG can move the centre pixel by mixing in a
  // neighbour.
  QImage grey(64, 64, QImage::Format_RGB32);
  grey.fill(qRgb(128, 128, 128));
  PngOptions linearGrey{PNG_COLOR_TYPE_GRAY, 8};
  // An exponent of 1 means that the samples are proportional to light.
  linearGrey.gamma = 1.0;
  PngOptions linearRgb{PNG_COLOR_TYPE_RGB, 16};
  linearRgb.gamma = 1.0;
  QTest::newRow("png grey gAMA 1.0") << pngBytes(grey, linearGrey);
  QTest::newRow("png rgb 16 gAMA 1.0") << pngBytes(grey, linearRgb);
  QTest::newRow("png grey linear iCCP")
      << pngBytes(grey, taggedPng(PNG_COLOR_TYPE_GRAY, 8, greyTestProfile(1.0)));
  QTest::newRow("jpeg grey linear profile")
      << jpegBytes(grey, taggedJpeg(greyTestProfile(1.0), JpegKind::Grey));
}

void ColourTest::linearGreysShowLighter() {
  QFETCH(QByteArray, bytes);
  for (const QSize atLeast : {QSize(16, 16), QSize()}) {
    const QImage image = decodePicture(bytes, atLeast);
    QVERIFY(!image.isNull());
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // 128 / 255 = 0.502 of the light; sRGB's curve gives 1.055 x 0.502^(1/2.4) - 0.055 = 0.737,
    // and 0.737 x 255 = 188. The channels must also stay equal, as a grey may not take on a tint.
    QVERIFY2(qAbs(centre.red() - 188) <= 1 && centre.green() == centre.red() &&
                 centre.blue() == centre.red(),
             qPrintable(describe({centre})));
  }
}

// A picture's transparency is no colour: a converted PNG keeps each pixel's
// alpha exactly.
void ColourTest::alphaStaysAsStored() {
  const QByteArray adobe = adobeRgbTestProfile();
  QImage chart = encodedFromSrgb(colourChart(), adobe).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < chart.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(chart.scanLine(y));
    // Alpha falls from 255 at the left edge to 128 at the right: at x = 511, 511 x 255 / 512 =
    // 254, halved to 127. It changes along the row, so a value from the wrong pixel would show.
    for (int x = 0; x < chart.width(); ++x)
      line[x] = (line[x] & 0x00FFFFFFu) | quint32(255 - (x * 255 / chart.width()) / 2) << 24;
  }
  const QByteArray bytes = pngBytes(chart, taggedPng(PNG_COLOR_TYPE_RGB_ALPHA, 8, adobe));
  const QImage image = decodePicture(bytes);
  QCOMPARE(image.format(), QImage::Format_ARGB32);
  // Compared exactly and not within the tolerance: alpha takes no part in the conversion.
  for (int y = 0; y < chart.height(); y += 17)
    for (int x = 0; x < chart.width(); x += 13)
      QCOMPARE(qAlpha(image.pixel(x, y)), qAlpha(chart.pixel(x, y)));
  const QList<QColor> seen = chartSamples(image);
  QVERIFY2(largestDifference(seen, chartColours()) <= kTolerance, qPrintable(describe(seen)));
  const QImage preview = decodePicture(bytes, kPreview);
  QVERIFY(preview.hasAlphaChannel());
  // Brought to plain ARGB32 first, so the colours are compared unpremultiplied whatever format the
  // reduced picture comes in.
  const QList<QColor> reduced = chartSamples(preview.convertToFormat(QImage::Format_ARGB32));
  QVERIFY2(largestDifference(reduced, chartColours()) <= kTolerance, qPrintable(describe(reduced)));
}

void ColourTest::cutShortKeepsTheColoursDecoded_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QImage large = colourChart(QSize(2048, 1024));
  const QByteArray adobe = adobeRgbTestProfile();
  const QByteArray press = cmykTestProfile();
  const QByteArray rgb = jpegBytes(encodedFromSrgb(large, adobe), taggedJpeg(adobe));
  const QByteArray cmyk =
      jpegBytes(large, cmykJpeg(inksFromSrgb(large, press, false), false, press));
  // Past the header, six tenths into the scan.
  const auto cut = [](const QByteArray& jpeg) {
    // The share is taken of what follows the header. A CMYK profile is so large that a cut by
    // total size could fall inside it and leave no pixels: with a header of 1,000 bytes and
    // 101,000 in all, 61,000 are kept.
    const qsizetype header = jpegHeaderOf(jpeg).size();
    return jpeg.left(header + (jpeg.size() - header) * 6 / 10);
  };
  QTest::newRow("adobe rgb") << cut(rgb);
  QTest::newRow("cmyk") << cut(cmyk);
}

// The rows before the data ends are in their colours, the rest as the last
// row decoded; the same from bytes and from a device.
void ColourTest::cutShortKeepsTheColoursDecoded() {
  QFETCH(QByteArray, bytes);
  const QImage image = decodePicture(bytes);
  // The picture keeps its full size although its data ends early.
  QCOMPARE(image.size(), QSize(2048, 1024));
  // Just the upper patches, whose centres lie at a quarter of the height. The lower ones lie at
  // three quarters, past where the data is likely to end.
  const QList<QColor> top = chartSamples(image).first(4);
  QVERIFY2(largestDifference(top, chartColours().first(4)) <= kTolerance,
           qPrintable(describe(top)));
  // Taken from the bottom row, which the data does not reach: an opaque pixel there shows that the
  // row was filled.
  const QRgb last = image.pixel(100, image.height() - 1);
  QVERIFY(qAlpha(last) == 255);
  QCOMPARE(decodeFromDevice(bytes, QSize(), readHeader(bytes)), image);
}

void ColourTest::srgbAndUntaggedStayAsTheyWere_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QImage chart = colourChart();
  const QByteArray plain = jpegBytes(chart);
  QTest::newRow("jpeg untagged") << plain;
  QTest::newRow("jpeg with lcms's sRGB") << jpegBytes(chart, taggedJpeg(srgbProfile()));
  // Other bytes than lcms's profile, so it has to be known as sRGB by its colours and not by
  // comparing files.
  QTest::newRow("jpeg with another maker's sRGB")
      << jpegBytes(chart, taggedJpeg(otherSrgbProfile()));
  QTest::newRow("jpeg exif sRGB") << withExif(plain, {}, 0, 1, "R98");
  QTest::newRow("jpeg exif uncalibrated, index R98") << withExif(plain, {}, 0, 65535, "R98");
  // Colour space 1 says sRGB outright and outweighs the index.
  QTest::newRow("jpeg exif sRGB, index R03") << withExif(plain, {}, 0, 1, "R03");
  // Uncalibrated says only that it is not sRGB; without an index no space is named, so there is
  // nothing to convert from.
  QTest::newRow("jpeg exif uncalibrated, no index") << withExif(plain, {}, 0, 65535);
  QTest::newRow("jpeg grey untagged") << jpegBytes(chart, {JpegKind::Grey});
  QTest::newRow("png untagged") << pngBytes(chart);
  PngOptions srgbChunk;
  srgbChunk.srgbChunk = true;
  QTest::newRow("png sRGB chunk") << pngBytes(chart, srgbChunk);
  PngOptions gamma22;
  // PNG's usual approximation of sRGB's curve. Taken literally it would shift the dark tones
  // slightly, and the exact comparison would fail.
  gamma22.gamma = 1 / 2.2;
  QTest::newRow("png gAMA 1/2.2") << pngBytes(chart, gamma22);
  // White, red, green and blue of sRGB, so the primaries call for no conversion either.
  gamma22.chromaticities = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
  QTest::newRow("png gAMA 1/2.2, sRGB cHRM") << pngBytes(chart, gamma22);
  QTest::newRow("png iCCP lcms's sRGB")
      << pngBytes(chart, taggedPng(PNG_COLOR_TYPE_RGB, 8, srgbProfile()));
  QTest::newRow("png iCCP another maker's sRGB")
      << pngBytes(chart, taggedPng(PNG_COLOR_TYPE_RGB, 8, otherSrgbProfile()));
}

// Byte for byte: a JPEG as libjpeg decodes it, a PNG as stored (reduced as
// the same file without colour chunks is).
void ColourTest::srgbAndUntaggedStayAsTheyWere() {
  QFETCH(QByteArray, bytes);
  const bool jpeg = bytes.startsWith("\xFF\xD8");
  for (const QSize atLeast : kSizes) {
    const QImage image = decodePicture(bytes, atLeast);
    QVERIFY(!image.isNull());
    // The full-size PNG can be held against the chart itself, as PNG loses nothing; the reduced
    // one needs a decoded twin that went through the same scaling.
    if (jpeg)
      QCOMPARE(image, libjpegDecode(bytes, eighthsFor(atLeast)));
    else if (atLeast.isEmpty())
      QCOMPARE(image, colourChart());
    else
      QCOMPARE(image, decodePicture(pngBytes(colourChart()), atLeast));
    QCOMPARE(decodeFromDevice(bytes, atLeast, readHeader(bytes)), image);
  }
  // An empty profile is the answer for sRGB as well as for no description.
  if (jpeg) QVERIFY(jpegSourceProfile(jpegHeaderOf(bytes)).isEmpty());
}

void ColourTest::badDescriptionsReadAsUntagged_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("untagged");
  const QImage chart = colourChart();
  const QByteArray adobe = adobeRgbTestProfile();
  // The two halves of a good profile: what is wrong in the next rows is the numbering, not the
  // contents.
  const QByteArray first = adobe.left(adobe.size() / 2);
  const QByteArray second = adobe.mid(adobe.size() / 2);
  const QByteArray garbage = noiseBytes(3000, 7);
  const QByteArray plain = jpegBytes(chart);
  // The untagged twin is the very picture the segments were put into.
  const auto jpeg = [&](const char* name, const QByteArray& segments) {
    QTest::newRow(name) << withSegments(plain, segments) << plain;
  };
  // Chunks 1 and 2 of 3: what is there would make a whole profile, but the count says that one is
  // missing.
  jpeg("jpeg chunk missing", iccSegment(first, 1, 3) + iccSegment(second, 2, 3));
  jpeg("jpeg chunks disagree on the count", iccSegment(first, 1, 2) + iccSegment(second, 2, 3));
  jpeg("jpeg chunk twice", iccSegment(first, 1, 2) + iccSegment(first, 1, 2));
  jpeg("jpeg chunk numbered 0", iccSegment(first, 0, 2) + iccSegment(second, 1, 2));
  jpeg("jpeg chunk numbered past the count", iccSegment(first, 1, 1) + iccSegment(second, 2, 1));
  jpeg("jpeg count of 0", iccSegment(adobe, 1, 0));
  jpeg("jpeg empty chunk", iccSegment({}, 1, 1));
  // The length of 14 covers itself and the twelve bytes of the name, so the segment ends before
  // the sequence and the count. Taking 16 bytes leaves the last one of the literal out.
  jpeg("jpeg chunk header cut short", QByteArray("\xFF\xE2\x00\x0E"
                                                 "ICC_PROFILE\0\x01",
                                                 16));
  jpeg("jpeg garbage profile", iccSegment(garbage, 1, 1));
  // An ICC header is 128 bytes, so this one passes a check of the header and fails on what comes
  // after.
  jpeg("jpeg garbage after a profile header", iccSegment(adobe.left(128) + garbage, 1, 1));
  // The header still states the full size, 40 bytes more than there are.
  jpeg("jpeg profile cut short", iccSegment(adobe.left(adobe.size() - 40), 1, 1));
  jpeg("jpeg profile of its header only", iccSegment(adobe.left(128), 1, 1));
  // A good profile for the wrong kind of samples: four inks, where the picture has three channels.
  jpeg("jpeg cmyk profile on rgb", iccSegments(cmykTestProfile(), 65519));
  jpeg("jpeg grey profile on rgb", iccSegment(greyTestProfile(1.0), 1, 1));
  // A device link opens as a profile and takes CMYK, but it leads to CMYK again and not to Lab or
  // XYZ, so it says nothing of how the inks look.
  cmsHPROFILE link = cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 250);
  cmsUInt32Number linkSize = 0;
  cmsSaveProfileToMem(link, nullptr, &linkSize);
  QByteArray linkBytes(qsizetype(linkSize), '\0');
  cmsSaveProfileToMem(link, linkBytes.data(), &linkSize);
  cmsCloseProfile(link);
  const QByteArray cmyk = jpegBytes(chart, {JpegKind::CmykAdobe});
  QTest::newRow("jpeg cmyk with a device link")
      << withSegments(cmyk, iccSegments(linkBytes, 65519)) << cmyk;
  QTest::newRow("jpeg cmyk with an rgb profile")
      << withSegments(cmyk, iccSegment(adobe, 1, 1)) << cmyk;
  const QByteArray grey = jpegBytes(chart, {JpegKind::Grey});
  QTest::newRow("jpeg grey with an rgb profile")
      << withSegments(grey, iccSegment(adobe, 1, 1)) << grey;
  // A grey picture has no RGB primaries to apply. The twin keeps an Exif block too, one that names
  // no colour space.
  QTest::newRow("jpeg grey named adobe rgb by exif")
      << withExif(grey, {}, 0, 65535, "R03") << withExif(grey, {}, 0, 0);

  const QByteArray png = pngBytes(chart);
  // withPngChunk writes a correct CRC, so a reader cannot drop the chunk as damaged: it has to
  // judge the data.
  const auto pngWith = [&](const char* name, const char* type, const QByteArray& data) {
    QTest::newRow(name) << withPngChunk(png, type, data) << png;
  };
  pngWith("png garbage iCCP", "iCCP", iccpChunkData(garbage));
  pngWith("png iCCP cut short", "iCCP", iccpChunkData(adobe.left(adobe.size() - 40)));
  // The profile was whole when compressed; here the zlib stream loses its end.
  pngWith("png iCCP stream cut short", "iCCP", iccpChunkData(adobe).chopped(30));
  pngWith("png iCCP with no stream", "iCCP", QByteArray("profile\0\0", 9));
  pngWith("png cmyk iCCP", "iCCP", iccpChunkData(cmykTestProfile()));
  pngWith("png grey iCCP on rgb", "iCCP", iccpChunkData(greyTestProfile(1.0)));
  pngWith("png gAMA of 0", "gAMA", QByteArray(4, '\0'));
  // PNG stores these values times 100,000: 0x7a12 is 31250, so each coordinate is 0.3125, and
  // 0x186a0 is a gamma of 1.0. Primaries at one point span no triangle and give no usable matrix.
  // The gamma must then be ignored too.
  QTest::newRow("png gAMA 1.0 with primaries all at one point")
      << withPngChunk(withPngChunk(png, "cHRM", QByteArray::fromHex("00007a12").repeated(8)),
                      "gAMA", QByteArray::fromHex("000186a0"))
      << png;
}

// As the same file without them: never null, never another colour.
void ColourTest::badDescriptionsReadAsUntagged() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, untagged);
  for (const QSize atLeast : kSizes) {
    const QImage expected = decodePicture(untagged, atLeast);
    QVERIFY(!expected.isNull());
    QCOMPARE(decodePicture(bytes, atLeast), expected);
    const PictureHeader header = readHeader(bytes);
    // A bad description must not stop the rest of the header from being read.
    QCOMPARE(header.size, kChartSize);
    QCOMPARE(decodeFromDevice(bytes, atLeast, header), expected);
  }
  if (bytes.startsWith("\xFF\xD8")) QVERIFY(jpegSourceProfile(jpegHeaderOf(bytes)).isEmpty());
}

void ColourTest::jpegSourceProfileIsTheSamplesProfile_data() {
  QTest::addColumn<QByteArray>("header");
  QTest::addColumn<QByteArray>("profile");
  // Small, as these rows are about the segments before the scan and not the pixels.
  const QImage chart = colourChart(QSize(64, 32));
  const QByteArray adobe = adobeRgbTestProfile();
  const QByteArray press = cmykTestProfile();
  const QByteArray grey = greyTestProfile(1.0);
  const QByteArray tagged = jpegBytes(chart, taggedJpeg(adobe));
  QTest::newRow("adobe rgb") << jpegHeaderOf(tagged) << adobe;
  QTest::newRow("adobe rgb, the whole file") << tagged << adobe;
  // The marker alone, without the length that should follow: reading has to stop there and not
  // look for more.
  QTest::newRow("adobe rgb, with the scan's marker") << jpegHeaderOf(tagged) + "\xFF\xDA" << adobe;
  const QByteArray cmyk = jpegBytes(chart, taggedJpeg(press, JpegKind::CmykAdobe));
  QTest::newRow("cmyk in chunks") << jpegHeaderOf(cmyk) << press;
  QTest::newRow("cmyk in chunks out of order")
      << jpegHeaderOf(
             withSegments(jpegBytes(chart, {JpegKind::CmykPlain}), iccSegments(press, 30000, true)))
      << press;
  // The search starts one byte after the first match, so it finds the second chunk. The cut 1000
  // bytes further on leaves a first chunk that is complete but a profile that is not.
  const qsizetype secondChunk = cmyk.indexOf("ICC_PROFILE", cmyk.indexOf("ICC_PROFILE") + 1);
  QVERIFY(secondChunk > 0);
  QTest::newRow("cmyk cut in its second chunk") << cmyk.left(secondChunk + 1000) << QByteArray();
  QTest::newRow("grey") << jpegHeaderOf(jpegBytes(chart, taggedJpeg(grey, JpegKind::Grey))) << grey;
  QTest::newRow("untagged") << jpegHeaderOf(jpegBytes(chart)) << QByteArray();
  QTest::newRow("sRGB") << jpegHeaderOf(jpegBytes(chart, taggedJpeg(srgbProfile())))
                        << QByteArray();
  QTest::newRow("garbage profile")
      << jpegHeaderOf(withSegments(jpegBytes(chart), iccSegment(noiseBytes(500, 3), 1, 1)))
      << QByteArray();
  // Without a frame header nothing tells how many channels the samples have, so the profile cannot
  // be matched to them.
  QTest::newRow("no frame") << QByteArray("\xFF\xD8") + iccSegment(adobe, 1, 1) << QByteArray();
  QTest::newRow("no JPEG") << pngBytes(chart, taggedPng(PNG_COLOR_TYPE_RGB, 8, adobe))
                           << QByteArray();
  QTest::newRow("nothing") << QByteArray() << QByteArray();
}

void ColourTest::jpegSourceProfileIsTheSamplesProfile() {
  QFETCH(QByteArray, header);
  QFETCH(QByteArray, profile);
  QCOMPARE(jpegSourceProfile(header), profile);
}

// A camera's Adobe RGB file without a profile gets one that shows its
// pixels as the embedded profile of an editor's Adobe RGB file does.
void ColourTest::jpegSourceProfileOfExifAdobeRgbConvertsAsAdobeRgb() {
  const QByteArray jpeg = withExif(jpegBytes(colourChart(QSize(64, 32))), {}, 0, 65535, "R03");
  const QByteArray profile = jpegSourceProfile(jpegHeaderOf(jpeg));
  QVERIFY(!profile.isEmpty());
  // The numbers a camera would store for the chart, taken before any JPEG coding. With no such
  // loss in the way, 2 levels are enough below.
  const QList<QColor> stored = chartSamples(encodedFromSrgb(colourChart(), adobeRgbTestProfile()));
  const QList<QColor> seen = throughProfile(stored, profile);
  QVERIFY2(largestDifference(seen, chartColours()) <= 2, qPrintable(describe(seen)));
}

// Every cut of a tagged header is read within its bytes (each held in a
// buffer of exactly its size, for the sanitizers to guard), and names the
// whole profile or none.
void ColourTest::jpegSourceProfileStaysInsideAnyPrefix() {
  const QByteArray adobe = adobeRgbTestProfile();
  // Carries both descriptions, so a cut may end before either, between them or after both.
  const QByteArray jpeg =
      withExif(jpegBytes(colourChart(QSize(32, 16)), taggedJpeg(adobe)), {}, 0, 65535, "R03");
  const QByteArray header = jpegHeaderOf(jpeg);
  // Dropping the APP2 segments leaves Exif as the only description, which gives the profile
  // expected when a cut keeps that much.
  const QByteArray fromExif = jpegSourceProfile(jpegHeaderOf(withoutColourSegments(jpeg)));
  QVERIFY(!fromExif.isEmpty());
  // Runs from no bytes at all up to the whole header, both included.
  for (qsizetype length = 0; length <= header.size(); ++length) {
    const std::unique_ptr<char[]> exact(new char[size_t(std::max<qsizetype>(length, 1))]);
    std::memcpy(exact.get(), header.constData(), size_t(length));
    const QByteArray profile = jpegSourceProfile(QByteArrayView(exact.get(), length));
    QVERIFY2(profile.isEmpty() || profile == adobe || profile == fromExif,
             qPrintable(QString::number(length)));
  }
  // With both complete, the embedded profile wins over Exif.
  QCOMPARE(jpegSourceProfile(header), adobe);
}

void ColourTest::srgbProfileIsSrgb() {
  const QByteArray profile = srgbProfile();
  cmsHPROFILE opened = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
  QVERIFY(opened);
  QCOMPARE(cmsGetColorSpace(opened), cmsSigRgbData);
  cmsCloseProfile(opened);
  // Without any tolerance: converting from sRGB to sRGB must give back each chart colour as it
  // was.
  QCOMPARE(throughProfile(chartColours(), profile), chartColours());
}

void ColourTest::exifThumbnailTakesThePicturesColours_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QList<QColor>>("expected");
  QTest::addColumn<int>("tolerance");
  const QByteArray adobe = adobeRgbTestProfile();
  const QImage inAdobe = encodedFromSrgb(colourChart(), adobe);
  // The thumbnail has Adobe RGB numbers and no description of its own, so its colours can come
  // right only through those of the picture around it.
  const QByteArray thumbnail = jpegBytes(encodedFromSrgb(colourChart(QSize(160, 80)), adobe));
  QTest::newRow("profile embedded") << withExif(jpegBytes(inAdobe, taggedJpeg(adobe)), thumbnail, 0)
                                    << chartColours() << kTolerance;
  QTest::newRow("adobe rgb named by exif")
      << withExif(jpegBytes(inAdobe), thumbnail, 0, 65535, "R03") << chartColours() << kTolerance;
  const QByteArray srgbThumbnail = jpegBytes(colourChart(QSize(160, 80)));
  // Expected is libjpeg's own decode of the thumbnail, JPEG's loss included, so a tolerance of 0
  // is possible.
  QTest::newRow("untagged") << withExif(jpegBytes(colourChart()), srgbThumbnail, 0)
                            << chartSamples(libjpegDecode(srgbThumbnail, 8)) << 0;
}

void ColourTest::exifThumbnailTakesThePicturesColours() {
  QFETCH(QByteArray, bytes);
  QFETCH(QList<QColor>, expected);
  QFETCH(int, tolerance);
  const PictureHeader header = readHeader(bytes);
  // The colours come from the header of the main picture, which is how a thumbnail learns of a
  // profile it does not carry.
  const QImage thumbnail = exifThumbnail(header.jpeg.exif, header.jpeg.colours);
  QCOMPARE(thumbnail.size(), QSize(160, 80));
  const QList<QColor> seen = chartSamples(thumbnail);
  QVERIFY2(largestDifference(seen, expected) <= tolerance, qPrintable(describe(seen)));
}

// Decodes on worker threads share the conversions: each gives what a decode
// alone gives.
void ColourTest::decodesOnManyThreadsAgree() {
  const QImage chart = colourChart();
  const QByteArray adobe = adobeRgbTestProfile();
  const QByteArray press = cmykTestProfile();
  // Constant, so that indexing it from several threads does not detach the list. The five files
  // differ in profile, format or size, so different conversions are in use at the same time.
  const QList<QByteArray> files{
      jpegBytes(encodedFromSrgb(chart, adobe), taggedJpeg(adobe)),
      jpegBytes(chart, cmykJpeg(inksFromSrgb(chart, press, true), true, press)),
      pngBytes(encodedFromSrgb(chart, proPhotoTestProfile()),
               taggedPng(PNG_COLOR_TYPE_RGB, 8, proPhotoTestProfile())),
      withExif(jpegBytes(encodedFromSrgb(chart, adobe)), {}, 0, 65535, "R03"),
      jpegBytes(encodedFromSrgb(colourChart(QSize(1024, 512)), adobe), taggedJpeg(adobe))};
  QList<int> jobs;
  for (int i = 0; i < 64; ++i) jobs << i;
  // Five files and two sizes make ten pairs, and the 64 jobs go through each at least six times.
  // The results come in the order of the jobs, and the call returns when all are done, so the
  // lambda may refer to local variables.
  const QList<QImage> decoded = QtConcurrent::blockingMapped(jobs, [&](int i) {
    return decodePicture(files[i % files.size()], i % 2 ? QSize() : kThumbnail);
  });
  // The reference is decoded here on one thread, after the workers are done.
  for (int i = 0; i < jobs.size(); ++i)
    QCOMPARE(decoded[i], decodePicture(files[i % files.size()], i % 2 ? QSize() : kThumbnail));
}

// Starts without a display: QImage and QColor need no GUI application.
QTEST_GUILESS_MAIN(ColourTest)
#include "colour_test.moc"
