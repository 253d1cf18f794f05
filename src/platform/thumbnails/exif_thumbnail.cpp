#include "platform/thumbnails/exif_thumbnail.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_format.h"

#include <QBuffer>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace yyf {

QImage exifThumbnail(QByteArrayView exifBlock, const ColourSource& pictureColours) {
  if (exifBlock.isEmpty()) return {};
  const ExifTags data = readExifTags(exifBlock);
  if (!data || !data->data || data->size == 0) return {};
  QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data->data), qsizetype(data->size));
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  const PictureHeader header = readPictureHeader(device);
  QImage stored = decodePicture(bytes, QSize(), header);
  if (stored.isNull()) return {};
  // One that names its own colours has been converted from them already, and
  // a CMYK one has become RGB; where the thumbnail's colour space is not the
  // picture's, no conversion is made.
  if (header.format == PictureFormat::Jpeg && header.jpeg.colours.profile.isEmpty() &&
      header.jpeg.colours.samples != SourceSamples::Cmyk &&
      header.jpeg.colours.samples != SourceSamples::CmykInverted)
    convertToSrgb(stored, {pictureColours.profile, header.jpeg.colours.samples});
  // Turned as the picture itself is.
  return applyOrientation(stored, orientationIn(*data));
}

namespace {

constexpr int kGrid = 8;
constexpr int kSamplesPerCell = 6;
// Mean difference of a grid cell's colour, in levels, beyond which the two
// show different pictures: resampling and recompression stay well within it.
constexpr int kMostMeanDifference = 24;

// The mean colour of each grid cell, red, green and blue, from evenly spread
// samples.
std::array<int, kGrid * kGrid * 3> gridMeans(const QImage& image) {
  std::array<int, kGrid * kGrid * 3> means{};
  const QImage rgb =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
          ? image
          : image.convertToFormat(QImage::Format_RGB32);
  const int steps = kGrid * kSamplesPerCell;
  for (int sy = 0; sy < steps; ++sy) {
    const QRgb* line = reinterpret_cast<const QRgb*>(
        rgb.constScanLine(int((int64_t(sy) * 2 + 1) * rgb.height() / (2 * steps))));
    for (int sx = 0; sx < steps; ++sx) {
      const QRgb p = line[(int64_t(sx) * 2 + 1) * rgb.width() / (2 * steps)];
      int* cell = means.data() + ((sy / kSamplesPerCell) * kGrid + sx / kSamplesPerCell) * 3;
      cell[0] += qRed(p);
      cell[1] += qGreen(p);
      cell[2] += qBlue(p);
    }
  }
  for (int& m : means) m /= kSamplesPerCell * kSamplesPerCell;
  return means;
}

}  // namespace

bool showsSamePicture(const QImage& thumbnail, const QImage& picture) {
  if (thumbnail.isNull() || picture.isNull()) return false;
  const auto a = gridMeans(thumbnail);
  const auto b = gridMeans(picture);
  int difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference += std::abs(a[i] - b[i]);
  return difference <= kMostMeanDifference * int(a.size());
}

bool sameShape(QSize thumbnail, QSize picture) {
  if (thumbnail.isEmpty() || picture.isEmpty()) return false;
  const double a = double(thumbnail.width()) / thumbnail.height();
  const double b = double(picture.width()) / picture.height();
  // 160×120 against 4000×3000 differs by 0; against 4000×2250 by 0.44, over the 0.018 allowed.
  return std::abs(a - b) <= 0.01 * b;
}

}  // namespace yyf
