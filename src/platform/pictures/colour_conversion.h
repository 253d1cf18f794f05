#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QImage>
#include <QList>

#include <memory>

namespace yyf {

// What a decoder's four bytes a pixel hold before conversion. Grey and RGB
// are in QImage's RGB32 / ARGB32 layout (grey spread over the three
// channels, as libjpeg and libpng expand it); CMYK is libjpeg's output, four
// inks in byte order.
enum class SourceSamples { Grey, Rgb, Cmyk, CmykInverted };

// The colours a picture's samples are in.
struct ColourSource {
  QByteArray profile;  // an ICC profile as the file gives it; empty = sRGB
  SourceSamples samples = SourceSamples::Rgb;
};

// Turns a picture's samples into sRGB rows in QImage's 32-bit layout. Made
// once per profile and shared by every decode on every thread.
class SrgbConversion {
 public:
  ~SrgbConversion();
  SrgbConversion(const SrgbConversion&) = delete;
  SrgbConversion& operator=(const SrgbConversion&) = delete;

  // Rows [fromRow, toRow) of image (RGB32 or ARGB32, not shared) in place;
  // alpha stays as it is, CMYK rows come out opaque.
  void apply(QImage& image, int fromRow, int toRow) const;
  // The same for rows of 32-bit pixels stride bytes apart, from first: on
  // disjoint rows, from several threads at once.
  void apply(uchar* first, qsizetype stride, int width, int rows) const;

 private:
  friend std::shared_ptr<const SrgbConversion> conversionToSrgb(const ColourSource& source);
  SrgbConversion(void* transform, SourceSamples samples);
  void* transform_;
  SourceSamples samples_;
};

// The conversion of the source's colours to sRGB; null when there is
// nothing to convert: no profile, one equivalent to sRGB, one lcms cannot
// use, or one whose colour space is not the samples'.
std::shared_ptr<const SrgbConversion> conversionToSrgb(const ColourSource& source);

// Converts an image's rows as a decoder fills them. For a large image each
// batch runs on the shared thread pool while the decoder goes on with the
// next rows, so that the conversion adds little to the decode's time; what no
// pool thread has begun by finish() the caller converts itself.
class RowConverter {
 public:
  explicit RowConverter(const SrgbConversion* conversion) : conversion_(conversion) {}
  ~RowConverter() { finish(); }
  RowConverter(const RowConverter&) = delete;
  RowConverter& operator=(const RowConverter&) = delete;

  bool converts() const { return conversion_ != nullptr; }
  // The image about to be filled (not shared, not reallocated until finish()).
  void start(QImage& image);
  // The rows above toRow are decoded.
  void rowsDone(int toRow);
  // Returns once every row passed is converted.
  void finish();

 private:
  void convert(int fromRow, int toRow) const;

  const SrgbConversion* conversion_;
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool parallel_ = false;
  int queued_ = 0;  // rows handed on so far
  int done_ = 0;    // rows decoded so far
  QList<QFuture<void>> running_;
};

// The whole image, when the source needs a conversion.
void convertToSrgb(QImage& image, const ColourSource& source);

// Adobe RGB (1998): D65 white, its primaries and gamma 563/256.
QByteArray adobeRgbProfile();
// lcms's built-in sRGB profile.
QByteArray srgbProfile();

// A camera that writes Adobe RGB without embedding a profile says so in
// EXIF: ColorSpace uncalibrated (65535) and interoperability index "R03".
bool exifMarksAdobeRgb(QByteArrayView exifBlock);

// How a JPEG's samples come out of libjpeg: by the number of components,
// and for CMYK by Adobe's APP14 marker, which says it is stored inverted.
SourceSamples jpegSamples(int components, bool adobeMarker);
// A JPEG's colours from its header: the profile its APP2 chunks join to
// (empty when there are none or they do not join), else Adobe RGB's when
// its EXIF block marks it.
ColourSource jpegColours(QByteArray iccProfile, QByteArrayView exifBlock, int components,
                         bool adobeMarker);

// A white point and primaries as CIE xy.
struct Chromaticities {
  double whiteX, whiteY, redX, redY, greenX, greenY, blueX, blueY;
};

// The profile of samples encoded with a power-law gamma (as a PNG's gAMA
// gives it: 1/2.2 for a display gamma of 2.2) and primaries (null: sRGB's);
// empty when they describe sRGB, or no profile at all.
QByteArray gammaProfile(double encodingGamma, const Chromaticities* primaries,
                        SourceSamples samples);

// What making a conversion takes at most, besides as much again as its
// profile (lcms's reading of the profile's tables), as decodes price their
// memory: a CMYK profile's tables are the largest.
inline constexpr qint64 kSrgbConversionBytes = 256 * 1024;

}  // namespace yyf
