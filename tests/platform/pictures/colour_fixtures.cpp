/*
 * Makes ICC profiles, charts encoded in their colours, and the file bytes that carry them. Each
 * profile maker hands its lcms handle to saved, which closes it, so profiles travel between
 * functions as plain bytes, empty on failure. encodedFromSrgb and inksFromSrgb open those bytes
 * again through transformBetween and convert a chart from sRGB; a test can then compare
 * chartSamples of the decoded picture with chartColours. The last functions edit JPEG segments and
 * PNG chunks directly, so the coded pixels stay as they were. No state is kept between calls.
 */
#include "colour_fixtures.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <lcms2.h>
#include <zlib.h>

namespace yyf::testing {

namespace {

// The two must multiply to the length of chartColours, 4 x 2 = 8, because colourChart indexes that
// list by row and column.
constexpr int kAcross = 4;
constexpr int kDown = 2;
// Each channel of the light the press gives is plain ink arithmetic to this power.
constexpr double kPressCurve = 0.8;
// Points along each input axis. Four inks give 17^4 = 83,521 nodes and three Lab values 33^3 =
// 35,937, so the saved profile runs to hundreds of kilobytes and needs several APP2 segments.
constexpr int kCmykToLabGrid = 17;
constexpr int kLabToCmykGrid = 33;

// Takes over the profile and closes it, whether or not saving worked. A null profile gives an
// empty array, so callers can pass on a failed creation unchecked.
QByteArray saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  QByteArray bytes;
  // With no buffer lcms only reports the size needed; the second call fills the buffer.
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
    bytes.resize(qsizetype(size));
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

void describe(cmsHPROFILE profile, const char* text) {
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(description, "en", "US", text);
  // lcms stores a copy in the profile, so the text can be freed straight after.
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
  cmsMLUfree(description);
}

// Takes over the curve and frees it, so callers can pass a freshly built one. The three channels
// share that one pointer, hence the single free.
QByteArray rgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries,
                      cmsToneCurve* curve, const char* text) {
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  if (profile) {
    // Set before the description is written, because lcms picks a tag's type by the profile's
    // version.
    cmsSetProfileVersion(profile, 2.1);
    describe(profile, text);
  }
  return saved(profile);
}

// Passed to the samplers as their cargo. It does not own the handles: cmykTestProfile makes and
// deletes them.
struct Transforms {
  cmsHTRANSFORM toLab = nullptr;  // sRGB, doubles, to Lab
  cmsHTRANSFORM toRgb = nullptr;  // Lab to sRGB, doubles
};

// The press: inks (0 = none, 1 = full) to the sRGB light it gives.
void pressLight(const double inks[4], double rgb[3]) {
  // Black dims each channel along with that channel's own ink. Half an ink without black gives
  // 0.5^0.8 = 0.574, level 146 of 255, where plain arithmetic would give 128.
  for (int i = 0; i < 3; ++i) rgb[i] = std::pow((1 - inks[i]) * (1 - inks[3]), kPressCurve);
}

// lcms calls this once for each node of the table, with inks from 0 to 65535. Returning TRUE lets
// the sampling go on.
int inksToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* t = static_cast<const Transforms*>(cargo);
  double inks[4];
  for (int i = 0; i < 4; ++i) inks[i] = in[i] / 65535.0;
  double rgb[3];
  pressLight(inks, rgb);
  cmsCIELab lab;
  cmsDoTransform(t->toLab, rgb, &lab, 1);
  // Lab in a lut16 table uses the encoding of ICC version 2, where L* 100 is 0xFF00; the version 4
  // encoding would shift the colours.
  cmsFloat2LabEncodedV2(out, &lab);
  return TRUE;
}

// The inverse, with all the grey the colour allows given to the black ink.
int labToInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* t = static_cast<const Transforms*>(cargo);
  cmsCIELab lab;
  cmsLabEncoded2FloatV2(&lab, in);
  double rgb[3];
  cmsDoTransform(t->toRgb, &lab, rgb, 1);
  double plain[3];
  // The Lab grid reaches far beyond sRGB, so rgb can be below 0 or above 1. Unclamped, a negative
  // value to the power 1.25 would be NaN.
  for (int i = 0; i < 3; ++i) plain[i] = std::pow(std::clamp(rgb[i], 0.0, 1.0), 1 / kPressCurve);
  // The brightest channel sets the black. Plain light (0.6, 0.3, 0.3) gives k = 0.4, no cyan, and
  // (1 - 0.3 - 0.4) / 0.6 = 0.5 of magenta and yellow; pressLight's product turns that back into
  // 0.5 x 0.6 = 0.3.
  const double k = 1 - std::max({plain[0], plain[1], plain[2]});
  for (int i = 0; i < 3; ++i) {
    // At full black the divisor is 0, and the other inks are left out.
    const double ink = k >= 1 ? 0 : (1 - plain[i] - k) / (1 - k);
    out[i] = cmsUInt16Number(std::lround(std::clamp(ink, 0.0, 1.0) * 65535));
  }
  out[3] = cmsUInt16Number(std::lround(std::clamp(k, 0.0, 1.0) * 65535));
  return TRUE;
}

// The caller frees the pipeline, which owns the table once it is inserted. The sampler runs to its
// end in here, so the transforms need not outlive the call.
cmsPipeline* sampledTable(int grid, int inputs, int outputs, cmsSAMPLER16 sampler,
                          Transforms* transforms) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs),
                                           cmsUInt32Number(outputs));
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(grid),
                                           cmsUInt32Number(inputs), cmsUInt32Number(outputs),
                                           nullptr);
  cmsStageSampleCLut16bit(table, sampler, transforms, 0);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);
  return pipeline;
}

// Empty bytes stand for sRGB. The result is null when a profile does not open or lcms cannot join
// the two; otherwise the caller deletes it. The profiles can be closed at once, as an lcms
// transform does not need them after its creation.
cmsHTRANSFORM transformBetween(const QByteArray& from, cmsUInt32Number fromFormat,
                               const QByteArray& to, cmsUInt32Number toFormat) {
  cmsHPROFILE source = from.isEmpty() ? cmsCreate_sRGBProfile()
                                      : cmsOpenProfileFromMem(from.constData(),
                                                              cmsUInt32Number(from.size()));
  cmsHPROFILE target = to.isEmpty() ? cmsCreate_sRGBProfile()
                                    : cmsOpenProfileFromMem(to.constData(),
                                                            cmsUInt32Number(to.size()));
  cmsHTRANSFORM transform =
      source && target ? cmsCreateTransform(source, fromFormat, target, toFormat,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE)
                       : nullptr;
  if (source) cmsCloseProfile(source);
  if (target) cmsCloseProfile(target);
  return transform;
}

int to8(cmsUInt16Number v) {
  // Rounds to the nearest level: 65535 gives 255 and 32768 gives 128. The largest product, 65535 x
  // 255, is well within an int.
  return (int(v) * 255 + 32767) / 65535;
}

}  // namespace

QList<QColor> chartColours() {
  return {QColor(180, 80, 70),  QColor(80, 160, 90),  QColor(70, 100, 180), QColor(200, 190, 80),
          QColor(80, 170, 180), QColor(170, 90, 160), QColor(210, 160, 130), QColor(120, 120, 120)};
}

QImage colourChart(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  const QList<QColor> colours = chartColours();
  for (int y = 0; y < size.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Integer division turns the position into a patch: in a 512 x 256 chart, (300, 200) is in row
    // 200 x 2 / 256 = 1 and column 300 x 4 / 512 = 2, so it takes colour 6.
    for (int x = 0; x < size.width(); ++x)
      line[x] = colours[(y * kDown / size.height()) * kAcross + x * kAcross / size.width()].rgb();
  }
  return image;
}

QList<QColor> chartSamples(const QImage& image) {
  QList<QColor> samples;
  // Odd multiples of half a patch are the centres: at width 512, column 1 is read at 3 x 512 / 8 =
  // 192, far from the edges where scaling and JPEG blend neighbours.
  for (int row = 0; row < kDown; ++row)
    for (int column = 0; column < kAcross; ++column)
      samples << image.pixelColor((2 * column + 1) * image.width() / (2 * kAcross),
                                  (2 * row + 1) * image.height() / (2 * kDown));
  return samples;
}

int largestDifference(const QList<QColor>& a, const QList<QColor>& b) {
  // Lists of different lengths count as the greatest difference there can be, so no tolerance lets
  // them pass.
  if (a.size() != b.size()) return 255;
  int most = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    most = std::max({most, std::abs(a[i].red() - b[i].red()),
                     std::abs(a[i].green() - b[i].green()), std::abs(a[i].blue() - b[i].blue())});
  return most;
}

QByteArray adobeRgbTestProfile() {
  // Red and blue are the primaries of otherSrgbProfile; the green one and the curve make the
  // difference.
  return rgbProfile({0.3127, 0.3290, 1}, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                    cmsBuildGamma(nullptr, 2.2), "Test Adobe RGB");
}

QByteArray proPhotoTestProfile() {
  return rgbProfile({0.3457, 0.3585, 1},
                    {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}},
                    cmsBuildGamma(nullptr, 1.8), "Test ProPhoto RGB");
}

QByteArray otherSrgbProfile() {
  // In the order lcms wants for type 4: g, a, b, c, d, for (aX + b)^g from d upwards and cX below
  // it.
  const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return rgbProfile({0.3127, 0.3290, 1}, {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}},
                    cmsBuildParametricToneCurve(nullptr, 4, parameters), "Test sRGB");
}

QByteArray greyTestProfile(double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  if (profile) describe(profile, "Test grey");
  return saved(profile);
}

QByteArray cmykTestProfile() {
  Transforms transforms;
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  transforms.toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  transforms.toRgb = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL,
                                        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  // As in rgbProfile, the version comes before the tags; below version 4 it also makes lcms write
  // the tables as lut16.
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  describe(profile, "Test press");
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* toLab = sampledTable(kCmykToLabGrid, 4, 3, inksToLab, &transforms);
  cmsPipeline* toInks = sampledTable(kLabToCmykGrid, 3, 4, labToInks, &transforms);
  // A is the device side and B the Lab side. The profile keeps copies, so both pipelines are freed
  // here.
  cmsWriteTag(profile, cmsSigAToB0Tag, toLab);
  cmsWriteTag(profile, cmsSigBToA0Tag, toInks);
  cmsPipelineFree(toLab);
  cmsPipelineFree(toInks);
  cmsDeleteTransform(transforms.toLab);
  cmsDeleteTransform(transforms.toRgb);
  return saved(profile);
}

QImage encodedFromSrgb(const QImage& srgb, const QByteArray& profile) {
  const QImage in = srgb.convertToFormat(QImage::Format_RGB32);
  // Opened just to learn whether a pixel has one sample or three; transformBetween opens the bytes
  // again for itself.
  cmsHPROFILE target = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
  const bool grey = target && cmsGetColorSpace(target) == cmsSigGrayData;
  if (target) cmsCloseProfile(target);
  cmsHTRANSFORM transform =
      transformBetween({}, TYPE_BGRA_8, profile, grey ? TYPE_GRAY_16 : TYPE_RGB_16);
  if (!transform) return {};
  QImage out(in.size(), QImage::Format_RGB32);
  // Room for three samples a pixel, which is more than enough for grey. Converting to 16 bits
  // leaves the rounding to 8 to a single step, to8.
  std::vector<cmsUInt16Number> row(size_t(in.width()) * 3);
  for (int y = 0; y < in.height(); ++y) {
    cmsDoTransform(transform, in.constScanLine(y), row.data(), cmsUInt32Number(in.width()));
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < in.width(); ++x) {
      const size_t at = grey ? size_t(x) : size_t(x) * 3;
      line[x] = grey ? qRgb(to8(row[at]), to8(row[at]), to8(row[at]))
                     : qRgb(to8(row[at]), to8(row[at + 1]), to8(row[at + 2]));
    }
  }
  cmsDeleteTransform(transform);
  return out;
}

QByteArray inksFromSrgb(const QImage& srgb, const QByteArray& profile, bool inverted) {
  const QImage in = srgb.convertToFormat(QImage::Format_RGB32);
  cmsHTRANSFORM transform = transformBetween({}, TYPE_BGRA_8, profile, TYPE_CMYK_16);
  if (!transform) return {};
  // Packed without padding between rows, unlike a QImage: in a picture 512 wide, pixel (3, 2)
  // starts at 2 x 512 x 4 + 3 x 4 = 4108.
  QByteArray inks(qsizetype(in.width()) * in.height() * 4, Qt::Uninitialized);
  std::vector<cmsUInt16Number> row(size_t(in.width()) * 4);
  for (int y = 0; y < in.height(); ++y) {
    cmsDoTransform(transform, in.constScanLine(y), row.data(), cmsUInt32Number(in.width()));
    for (int x = 0; x < in.width() * 4; ++x) {
      const int ink = to8(row[size_t(x)]);
      inks[qsizetype(y) * in.width() * 4 + x] = char(inverted ? 255 - ink : ink);
    }
  }
  cmsDeleteTransform(transform);
  return inks;
}

QByteArray iccSegment(const QByteArray& chunk, int sequence, int count) {
  // The length 12 is given because the name ends in a NUL that belongs to it. The numbers go in
  // unchecked, so wrong ones can be made on purpose.
  const QByteArray payload = QByteArray("ICC_PROFILE\0", 12) + char(sequence) + char(count) + chunk;
  QByteArray segment("\xFF\xE2", 2);
  // The length field counts its own two bytes but not the marker. A chunk of 65519 bytes gives
  // 65519 + 14 + 2 = 65535, the most the field can hold.
  const int length = int(payload.size()) + 2;
  return segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
}

QByteArray withSegments(const QByteArray& jpeg, const QByteArray& segments) {
  return jpeg.left(2) + segments + jpeg.mid(2);
}

QByteArray withPngChunk(const QByteArray& png, const QByteArray& type, const QByteArray& data) {
  // The signature is 8 bytes; IHDR is 4 of length, 4 of type, 13 of data and 4 of CRC.
  constexpr qsizetype kAfterIhdr = 8 + 25;
  QByteArray chunk(4, '\0');
  qToBigEndian<quint32>(quint32(data.size()), chunk.data());
  chunk += type + data;
  QByteArray crc(4, '\0');
  // A PNG chunk's CRC covers its type and data but not its length, hence the 4 bytes skipped.
  qToBigEndian<quint32>(
      quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4))),
      crc.data());
  return png.left(kAfterIhdr) + chunk + crc + png.mid(kAfterIhdr);
}

QByteArray iccpChunkData(const QByteArray& profile) {
  // The worst case for zlib; compress then sets size to what it really used, and the rest is cut
  // off.
  uLongf size = compressBound(uLong(profile.size()));
  QByteArray stream(qsizetype(size), '\0');
  compress(reinterpret_cast<Bytef*>(stream.data()), &size,
           reinterpret_cast<const Bytef*>(profile.constData()), uLong(profile.size()));
  stream.truncate(qsizetype(size));
  // Nine bytes: the name, the NUL that ends it and compression method 0.
  return QByteArray("profile\0\0", 9) + stream;
}

QByteArray jpegHeaderOf(const QByteArray& jpeg) {
  qsizetype at = 2;
  // Goes from segment to segment by their lengths. The field counts itself but not the marker, so
  // a length of 16 moves on by 18. It ends at the start of scan, or where no marker stands.
  while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA)
    at += 2 + (qsizetype(uchar(jpeg[at + 2])) << 8 | uchar(jpeg[at + 3]));
  return jpeg.left(at);
}

QByteArray withoutColourSegments(const QByteArray& picture) {
  QByteArray out;
  if (picture.startsWith("\xFF\xD8")) {
    qsizetype at = 2;
    out = picture.left(2);
    while (at + 4 <= picture.size() && uchar(picture[at]) == 0xFF &&
           uchar(picture[at + 1]) != 0xDA) {
      const qsizetype length = 2 + (qsizetype(uchar(picture[at + 2])) << 8 | uchar(picture[at + 3]));
      // Drops each APP2 segment, whatever it holds. Exif lives in APP1 and stays, with what it
      // says of the colours.
      if (uchar(picture[at + 1]) != 0xE2) out += picture.mid(at, length);
      at += length;
    }
    return out + picture.mid(at);
  }
  // PNG: the signature, then chunks of length, type, data and CRC.
  out = picture.left(8);
  for (qsizetype at = 8; at + 12 <= picture.size();) {
    // Length, type and CRC add 12 bytes to the data, so the kept chunks are copied with their CRC
    // and stay valid.
    const qsizetype length = 12 + qFromBigEndian<quint32>(picture.constData() + at);
    const QByteArray type = picture.mid(at + 4, 4);
    if (type != "iCCP" && type != "sRGB" && type != "gAMA" && type != "cHRM")
      out += picture.mid(at, length);
    at += length;
  }
  return out;
}

}  // namespace yyf::testing
