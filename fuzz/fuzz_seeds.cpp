// Writes small valid pictures of every variant as starting corpora:
// fuzz_seeds <dir> makes <dir>/jpeg, png, gif, qt_readers and header.

#include "colour_fixtures.h"
#include "picture_fixtures.h"
#include "support/exif_fixture.h"

#include <QDir>

#include <png.h>

using namespace yyf::testing;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const QDir root(QString::fromLocal8Bit(argv[1]));
  // mkpath makes missing parents too and accepts folders already there, so seeds can be written
  // again into the same place.
  for (const char* d : {"jpeg", "png", "gif", "qt_readers", "header"}) root.mkpath(d);
  const Quadrants colours{Qt::red, Qt::green, Qt::blue, Qt::white};
  const QImage image = quadrantImage(QSize(24, 16), colours);
  int n = 0;
  // Every picture is also copied to header under the same name. One counter runs across all
  // folders, so the copies do not overwrite each other there: the four plain JPEGs are 1 to 4 and
  // the first PNG is 5.
  auto put = [&](const char* dir, const QByteArray& bytes) {
    const QString name = QString::number(++n);
    writeFixture(root.filePath(dir), name, bytes);
    writeFixture(root.filePath("header"), name, bytes);
  };
  for (JpegKind kind :
       {JpegKind::Colour, JpegKind::Progressive, JpegKind::Grey, JpegKind::CmykAdobe})
    put("jpeg", jpegBytes(image, {kind, 80, 6}));
  for (int type :
       {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA})
    for (bool interlaced : {false, true}) put("png", pngBytes(image, {type, 8, interlaced, true}));
  // Sample depths the 8-bit loop above does not reach: several pixels to a byte, then two bytes to
  // a sample.
  put("png", pngBytes(image, {PNG_COLOR_TYPE_GRAY, 2, false, false}));
  put("png", pngBytes(image, {PNG_COLOR_TYPE_RGB, 16, false, true}));
  put("gif", gifBytes({image, image.mirrored()}, 1));
  put("gif", withGifScreen(gifBytes({image}), 400, 300));
  for (int bits : {1, 4, 8, 16, 24, 32}) put("qt_readers", bmpBytes(image, bits, bits == 8));
  // Colours described: an ICC profile in APP2 or iCCP, EXIF's Adobe RGB, a gamma.
  const QByteArray adobe = adobeRgbTestProfile();
  JpegOptions tagged{JpegKind::Colour, 80};
  tagged.iccProfile = adobe;
  put("jpeg", jpegBytes(image, tagged));
  put("jpeg", withSegments(jpegBytes(image),
                           iccSegment(adobe.left(300), 2, 2) + iccSegment(adobe.mid(300), 1, 2)));
  // In EXIF, colour space 65535 means uncalibrated; the interoperability index R03 is what then
  // points to Adobe RGB.
  put("jpeg", withExif(jpegBytes(image), {}, 0, 65535, "R03"));
  PngOptions iccp{PNG_COLOR_TYPE_RGB, 8};
  iccp.iccProfile = adobe;
  put("png", pngBytes(image, iccp));
  PngOptions linear{PNG_COLOR_TYPE_GRAY, 8};
  linear.gamma = 1.0;
  // x and y pairs for white, red, green and blue. They are sRGB's own, which leaves the gamma as
  // the difference.
  linear.chromaticities = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
  put("png", pngBytes(image, linear));
  // Files that claim far more than they hold.
  put("jpeg", progressiveWithScans(200, QSize(64, 64)));
  put("png", lyingPngChunk());
  // 60000 by 20000 is 1.2 billion pixels, 4.8 GB at four bytes each, yet both sides fit GIF's
  // 16-bit fields.
  put("gif", gifWithScreen(60000, 20000));
  put("gif", gifWithScreen(300, 0));
  return 0;
}
