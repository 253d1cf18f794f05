#include "platform/pictures/colour_conversion.h"

#include "platform/pictures/exif_orientation.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>

#include <lcms2.h>
#include <libexif/exif-utils.h>

namespace yyf {

namespace {

// Relative colorimetric: every colour the screen can show comes out as the
// file says it is, and only those beyond sRGB are clipped to its edge.
// Perceptual would move the colours that fit too, to make room for those
// that do not, and the matrix profiles of nearly every camera and editor
// have no perceptual tables to do it with anyway. Black point compensation
// shows a CMYK print's darkest black as the screen's black instead of as a
// dark grey; an RGB profile's black is already zero, and stays so.
constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
// Without the one-pixel cache a transform holds no state across calls, so
// that decodes on several threads can share it. Converting in place, lcms
// leaves the fourth byte of each pixel (alpha) as it is: asking it to copy
// alpha would only cost another pass.
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr cmsUInt32Number kRgb32 = TYPE_BGRA_8;
// Grey spread over B, G and R: the first of them is read, the rest skipped.
constexpr cmsUInt32Number kGrey32 =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);
#else
constexpr cmsUInt32Number kRgb32 = TYPE_ARGB_8;
constexpr cmsUInt32Number kGrey32 =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3) | SWAPFIRST_SH(1);
#endif

// Below this many pixels a decode converts its rows itself: handing batches
// to other threads would save less than it costs.
constexpr qint64 kParallelPixels = 256 * 1024;
constexpr int kRowsPerTask = 64;

// Conversions kept, and the profile bytes they may hold in all: a folder
// rarely mixes more than a few profiles, but a CMYK profile can be megabytes.
constexpr size_t kKeptConversions = 16;
constexpr qsizetype kKeptProfileBytes = 32 * 1024 * 1024;
// An sRGB profile of another maker matches lcms's own within rounding.
constexpr double kColorantTolerance = 0.002;
constexpr float kCurveToleranceLevels = 0.5f;

// A gamma beyond these is no picture's.
constexpr double kLeastEncodingGamma = 0.05;
// How near 1/2.2 a gamma, and sRGB's a white and primaries, are taken as sRGB.
constexpr double kSrgbGammaTolerance = 0.01;
constexpr double kChromaticityTolerance = 0.001;
constexpr Chromaticities kSrgbChromaticities{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

bool nearSrgbChromaticities(const Chromaticities& c) {
  const double given[] = {c.whiteX, c.whiteY, c.redX, c.redY, c.greenX, c.greenY, c.blueX, c.blueY};
  const Chromaticities& s = kSrgbChromaticities;
  const double srgb[] = {s.whiteX, s.whiteY, s.redX, s.redY, s.greenX, s.greenY, s.blueX, s.blueY};
  for (size_t i = 0; i < std::size(given); ++i)
    if (!(std::abs(given[i] - srgb[i]) <= kChromaticityTolerance)) return false;
  return true;
}

struct ProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;

struct CurveFree {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFree>;

// sRGB's own curve: a power of 2.4 with a straight foot.
cmsToneCurve* srgbToneCurve() {
  const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

Profile openProfile(const QByteArray& bytes) {
  if (bytes.isEmpty()) return nullptr;
  return Profile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

QByteArray savedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0) return {};
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return {};
  bytes.truncate(qsizetype(size));
  return bytes;
}

cmsColorSpaceSignature spaceOf(SourceSamples samples) {
  switch (samples) {
    case SourceSamples::Grey:
      return cmsSigGrayData;
    case SourceSamples::Rgb:
      return cmsSigRgbData;
    case SourceSamples::Cmyk:
    case SourceSamples::CmykInverted:
      return cmsSigCmykData;
  }
  return cmsSigRgbData;
}

cmsUInt32Number inputFormat(SourceSamples samples) {
  switch (samples) {
    case SourceSamples::Grey:
      return kGrey32;
    case SourceSamples::Rgb:
      return kRgb32;
    case SourceSamples::Cmyk:
      return TYPE_CMYK_8;
    case SourceSamples::CmykInverted:
      return TYPE_CMYK_8_REV;  // 255 = no ink
  }
  return kRgb32;
}

bool nearlyEqual(const cmsCIEXYZ* a, const cmsCIEXYZ* b) {
  return a && b && std::abs(a->X - b->X) <= kColorantTolerance &&
         std::abs(a->Y - b->Y) <= kColorantTolerance && std::abs(a->Z - b->Z) <= kColorantTolerance;
}

// Whether the curve, encoded again with sRGB's, gives every 8-bit level back
// within half a level.
bool curveIsSrgbs(const cmsToneCurve* curve, const cmsToneCurve* srgbInverse) {
  if (!curve) return false;
  for (int level = 0; level < 256; ++level) {
    const float linear = cmsEvalToneCurveFloat(curve, float(level) / 255);
    const float back = cmsEvalToneCurveFloat(srgbInverse, linear) * 255;
    if (!(std::abs(back - float(level)) <= kCurveToleranceLevels)) return false;
  }
  return true;
}

// A profile that maps every sample where sRGB would: the many sRGB profiles
// cameras and editors embed. Converting through them would only cost time
// and round some levels by one.
bool isSrgbEquivalent(cmsHPROFILE profile, cmsHPROFILE srgb) {
  const auto* srgbCurve = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
  if (!srgbCurve) return false;
  const Curve inverse(cmsReverseToneCurve(srgbCurve));
  if (!inverse) return false;
  const auto curve = [&](cmsTagSignature tag) {
    return curveIsSrgbs(static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag)), inverse.get());
  };
  // lcms prefers tables to the matrix and curves where both are there.
  for (cmsTagSignature table : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigDToB0Tag,
                                cmsSigDToB1Tag, cmsSigDToB2Tag})
    if (cmsIsTag(profile, table)) return false;
  if (cmsGetColorSpace(profile) == cmsSigGrayData) return curve(cmsSigGrayTRCTag);
  if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile)) return false;
  for (cmsTagSignature colorant :
       {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
    if (!nearlyEqual(static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorant)),
                     static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, colorant))))
      return false;
  }
  return curve(cmsSigRedTRCTag) && curve(cmsSigGreenTRCTag) && curve(cmsSigBlueTRCTag);
}

bool usableClass(cmsProfileClassSignature deviceClass) {
  return deviceClass == cmsSigInputClass || deviceClass == cmsSigDisplayClass ||
         deviceClass == cmsSigOutputClass || deviceClass == cmsSigColorSpaceClass;
}

struct Kept {
  QByteArray profile;
  SourceSamples samples;
  std::shared_ptr<const SrgbConversion> conversion;
};

// The conversions made lately, newest last.
class KeptConversions {
 public:
  bool find(const ColourSource& source, std::shared_ptr<const SrgbConversion>& found) {
    const QMutexLocker lock(&mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->samples != source.samples || it->profile != source.profile) continue;
      found = it->conversion;
      Kept used = std::move(*it);
      kept_.erase(it);
      kept_.push_back(std::move(used));
      return true;
    }
    return false;
  }

  void keep(const ColourSource& source, const std::shared_ptr<const SrgbConversion>& conversion) {
    const QMutexLocker lock(&mutex_);
    for (const Kept& k : kept_)
      if (k.samples == source.samples && k.profile == source.profile) return;  // made twice
    kept_.push_back({source.profile, source.samples, conversion});
    bytes_ += source.profile.size();
    while (kept_.size() > 1 && (kept_.size() > kKeptConversions || bytes_ > kKeptProfileBytes)) {
      bytes_ -= kept_.front().profile.size();
      kept_.pop_front();
    }
  }

 private:
  QMutex mutex_;
  std::deque<Kept> kept_;
  qsizetype bytes_ = 0;
};

KeptConversions& keptConversions() {
  static KeptConversions kept;
  return kept;
}

}  // namespace

SrgbConversion::SrgbConversion(void* transform, SourceSamples samples)
    : transform_(transform), samples_(samples) {}

SrgbConversion::~SrgbConversion() {
  cmsDeleteTransform(transform_);
}

void SrgbConversion::apply(QImage& image, int fromRow, int toRow) const {
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, image.height());
  if (fromRow >= toRow || image.depth() != 32) return;
  apply(image.scanLine(fromRow), image.bytesPerLine(), image.width(), toRow - fromRow);
}

void SrgbConversion::apply(uchar* first, qsizetype stride, int width, int rows) const {
  if (!first || width <= 0 || rows <= 0) return;
  cmsDoTransformLineStride(transform_, first, first, cmsUInt32Number(width), cmsUInt32Number(rows),
                           cmsUInt32Number(stride), cmsUInt32Number(stride), 0, 0);
  if (samples_ != SourceSamples::Cmyk && samples_ != SourceSamples::CmykInverted) return;
  // The fourth byte still holds the black ink.
  for (int y = 0; y < rows; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(first + y * stride);
    for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
  }
}

void RowConverter::start(QImage& image) {
  finish();
  bits_ = conversion_ && image.depth() == 32 ? image.bits() : nullptr;
  stride_ = image.bytesPerLine();
  width_ = image.width();
  height_ = image.height();
  parallel_ = qint64(width_) * height_ >= kParallelPixels;
  queued_ = done_ = 0;
}

void RowConverter::convert(int fromRow, int toRow) const {
  conversion_->apply(bits_ + fromRow * stride_, stride_, width_, toRow - fromRow);
}

void RowConverter::rowsDone(int toRow) {
  if (!bits_) return;
  done_ = std::clamp(toRow, done_, height_);
  if (!parallel_) {
    convert(queued_, done_);
    queued_ = done_;
    return;
  }
  if (done_ - queued_ < kRowsPerTask && done_ < height_) return;
  const int from = queued_;
  const int to = done_;
  running_.append(QtConcurrent::run([this, from, to] { convert(from, to); }));
  queued_ = done_;
}

void RowConverter::finish() {
  if (bits_ && queued_ < done_) convert(queued_, done_);
  queued_ = done_;
  // A batch still queued is taken off the pool and run here.
  for (QFuture<void>& future : running_) future.waitForFinished();
  running_.clear();
}

std::shared_ptr<const SrgbConversion> conversionToSrgb(const ColourSource& source) {
  if (source.profile.isEmpty()) return nullptr;
  KeptConversions& kept = keptConversions();
  std::shared_ptr<const SrgbConversion> conversion;
  if (kept.find(source, conversion)) return conversion;
  const Profile profile = openProfile(source.profile);
  const Profile srgb(cmsCreate_sRGBProfile());
  if (profile && srgb && cmsGetColorSpace(profile.get()) == spaceOf(source.samples) &&
      usableClass(cmsGetDeviceClass(profile.get())) &&
      !isSrgbEquivalent(profile.get(), srgb.get())) {
    if (cmsHTRANSFORM transform = cmsCreateTransform(profile.get(), inputFormat(source.samples),
                                                     srgb.get(), kRgb32, kIntent, kFlags))
      conversion.reset(new SrgbConversion(transform, source.samples));
  }
  kept.keep(source, conversion);
  return conversion;
}

void convertToSrgb(QImage& image, const ColourSource& source) {
  if (image.isNull()) return;
  if (const auto conversion = conversionToSrgb(source)) conversion->apply(image, 0, image.height());
}

QByteArray gammaProfile(double encodingGamma, const Chromaticities* primaries,
                        SourceSamples samples) {
  if (!(encodingGamma >= kLeastEncodingGamma && encodingGamma <= 1 / kLeastEncodingGamma))
    return {};
  const Chromaticities& c = primaries ? *primaries : kSrgbChromaticities;
  // Writers mean sRGB by 1/2.2, which its curve only approximates; taken as
  // a pure power law it would darken the shadows of every such picture.
  const bool srgbCurve = std::abs(encodingGamma * 2.2 - 1) <= kSrgbGammaTolerance;
  if (srgbCurve && nearSrgbChromaticities(c)) return {};
  const Curve curve(srgbCurve ? srgbToneCurve() : cmsBuildGamma(nullptr, 1 / encodingGamma));
  if (!curve) return {};
  const cmsCIExyY white{c.whiteX, c.whiteY, 1.0};
  Profile profile;
  if (samples == SourceSamples::Grey) {
    profile.reset(cmsCreateGrayProfile(&white, curve.get()));
  } else if (samples == SourceSamples::Rgb) {
    const cmsCIExyYTRIPLE triple{
        {c.redX, c.redY, 1.0}, {c.greenX, c.greenY, 1.0}, {c.blueX, c.blueY, 1.0}};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    profile.reset(cmsCreateRGBProfile(&white, &triple, curves));
  }
  return savedProfile(profile.get());
}

QByteArray adobeRgbProfile() {
  static const QByteArray bytes = [] {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    const Curve gamma(cmsBuildGamma(nullptr, 563.0 / 256.0));
    cmsToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};
    const Profile profile(gamma ? cmsCreateRGBProfile(&white, &primaries, curves) : nullptr);
    if (!profile) return QByteArray();
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    if (description) {
      cmsMLUsetASCII(description, "en", "US", "Adobe RGB (1998)");
      cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description);
      cmsMLUfree(description);
    }
    return savedProfile(profile.get());
  }();
  return bytes;
}

QByteArray srgbProfile() {
  static const QByteArray bytes = [] {
    const Profile profile(cmsCreate_sRGBProfile());
    return savedProfile(profile.get());
  }();
  return bytes;
}

bool exifMarksAdobeRgb(QByteArrayView exifBlock) {
  // The index is written as its letters, so a block without them need not be
  // parsed: nearly every camera file's header read is spared libexif.
  if (!isExifPayload(exifBlock) || !exifBlock.contains(QByteArrayView("R03"))) return false;
  // Read as written: the fix-ups would add tags the camera did not write.
  const ExifTags tags = readExifTags(exifBlock);
  if (!tags) return false;
  const ExifByteOrder order = exif_data_get_byte_order(tags.get());
  // The index sits in its own folder: tag 1 elsewhere is another tag.
  const ExifEntry* space = exifEntry(*tags, EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE);
  const ExifEntry* index =
      exifEntry(*tags, EXIF_IFD_INTEROPERABILITY, EXIF_TAG_INTEROPERABILITY_INDEX);
  const bool uncalibrated = space && space->format == EXIF_FORMAT_SHORT && space->size >= 2 &&
                            space->data && exif_get_short(space->data, order) == 0xFFFF;
  const bool r03 =
      index && index->size >= 3 && index->data && std::memcmp(index->data, "R03", 3) == 0;
  return uncalibrated && r03;
}

SourceSamples jpegSamples(int components, bool adobeMarker) {
  if (components == 1) return SourceSamples::Grey;
  if (components != 4) return SourceSamples::Rgb;
  return adobeMarker ? SourceSamples::CmykInverted : SourceSamples::Cmyk;
}

ColourSource jpegColours(QByteArray iccProfile, QByteArrayView exifBlock, int components,
                         bool adobeMarker) {
  ColourSource source;
  source.samples = jpegSamples(components, adobeMarker);
  if (components != 1 && components != 3 && components != 4) return source;
  source.profile = std::move(iccProfile);
  if (source.profile.isEmpty() && components == 3 && exifMarksAdobeRgb(exifBlock))
    source.profile = adobeRgbProfile();
  return source;
}

}  // namespace yyf
