#pragma once

// Picture files made by the tests themselves, written through the real
// libraries (libjpeg, libpng) or byte by byte where no writer exists.

#include "platform/pictures/picture_decoder.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace yyf::testing {

// Four colours, one per quarter: top-left, top-right, bottom-left, bottom-right.
struct Quadrants {
  QColor topLeft, topRight, bottomLeft, bottomRight;
};

QImage quadrantImage(QSize size, const Quadrants& colours);
// The colour at the centre of each quarter of the area (the whole image when none), in the same
// order.
QList<QColor> quadrantSamples(const QImage& image, const QRect& area = {});

enum class JpegKind { Colour, Progressive, Grey, CmykAdobe, CmykPlain };

struct JpegOptions {
  JpegKind kind = JpegKind::Colour;
  int quality = 95;
  int orientation = 0;  // EXIF value; 0 = no EXIF segment
  bool bigEndianExif = false;
  bool progressive = false;  // for any kind, as jpeg_simple_progression scripts it
  QSize lumaSampling{2, 2};  // against 1 × 1 for the others: 4:2:0; {1, 1} is 4:4:4
  int restartInterval = 0;   // in MCUs; 0 = none
  bool arithmetic = false;   // arithmetic coding instead of Huffman
  QByteArray iccProfile{};   // embedded through jpeg_write_icc_profile
  QByteArray exif{};         // an APP1 payload written as it is, in place of the orientation's
  // CMYK kinds: the four inks of each pixel as stored, in place of the
  // image's colours converted without a profile.
  QByteArray cmykSamples{};
};

QByteArray jpegBytes(const QImage& image, const JpegOptions& options = {});
// The APP1 payload: "Exif\0\0", a TIFF header and IFD0 with the orientation.
QByteArray exifPayload(int orientation, bool bigEndian);

struct PngOptions {
  int colorType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  bool transparentTopLeft = false;  // tRNS (or alpha 0) for the top-left colour
  QByteArray iccProfile{};          // iCCP, through png_set_iCCP
  bool srgbChunk = false;
  double gamma = 0;                // gAMA, as a file gamma (1/2.2 = 0.45455); 0 = none
  QList<double> chromaticities{};  // cHRM: white, red, green and blue x, y; empty = none
};

// Grey types take the red channel; palette types list the distinct colours.
QByteArray pngBytes(const QImage& image, const PngOptions& options = {});

// Uncompressed BMP with a 40-byte header: 1, 4 and 8 bits use a palette of
// the image's colours, 16 bits is 5-5-5.
QByteArray bmpBytes(const QImage& image, int bitsPerPixel, bool topDown = false);

// A GIF of one or more frames of at most 4 colours each; transparentIndex
// >= 0 makes that palette entry transparent in the first frame.
QByteArray gifBytes(const QList<QImage>& frames, int transparentIndex = -1);

// Files that claim far more than they hold.
// A progressive JPEG of flat quarters whose last scan (over the luminance)
// is repeated extraScans more times.
QByteArray progressiveWithScans(int extraScans, QSize size);
// The same with extraScans more first scans over the luminance's AC terms,
// each changing their precision (alternately to 1 bit short and to full), so
// that every one of them refines something.
QByteArray progressiveWithRescans(int extraScans, QSize size);
// 61 bytes: signature, IHDR, then a text chunk claiming 2 GB of which 20
// bytes follow.
QByteArray lyingPngChunk();
// The GIF with its logical screen set to width × height.
QByteArray withGifScreen(QByteArray gif, int width, int height);
// 35 bytes: a logical screen of the given size holding one 1 × 1 frame.
QByteArray gifWithScreen(int width, int height);

// libjpeg's own decode at scale num/8 in QImage's RGB32 layout, every scan
// read, nothing guarded: what the tool's decoder gives for an sRGB picture.
QImage libjpegDecode(const QByteArray& bytes, unsigned num);

// The header, and the picture, read from bytes through a device as a file is.
PictureHeader readHeader(QByteArray bytes);
QImage decodeFromDevice(QByteArray bytes, QSize atLeast, const PictureHeader& header);

// Writes bytes to dir/name and returns the path.
QString writeFixture(const QString& dir, const QString& name, const QByteArray& bytes);

}  // namespace yyf::testing
