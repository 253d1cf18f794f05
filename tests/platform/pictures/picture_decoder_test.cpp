// Real decoders on real bytes: every format and variant the tool reads, the
// scaled decode, header-only size reads and bad input.

#include "picture_fixtures.h"

#include "platform/pictures/picture_decoder.h"
#include "support/picture_size.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <sys/stat.h>

using namespace yyf;
using namespace yyf::testing;
using namespace yyf::bench;

namespace {

// Full-strength primaries, so a swapped channel order or a quarter in the wrong place misses its
// expected colour by 255 in some channel, far outside every tolerance used below.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255),
    kBlack(0, 0, 0);
// Quadrants are given as top-left, top-right, bottom-left, bottom-right. Four colours also fit a
// 2-bit palette, the smallest depth the colour palette rows use.
const Quadrants kColours{kRed, kGreen, kBlue, kWhite};
// The greys are multiples of 85 (255 / 3), so a 2-bit grey PNG stores 0, 255, 170 and 85 exactly
// and the greyscale rows can demand a tolerance of 0. Other values would be rounded at the low
// depths.
const Quadrants kGreys{kBlack, kWhite, QColor(170, 170, 170), QColor(85, 85, 85)};
// Only two colours, for the 1-bit formats. Neighbouring quarters differ, so a flip along either
// axis shows.
const Quadrants kBlackWhite{kBlack, kWhite, kWhite, kBlack};
// 48 and 32 are also multiples of 16, so with halved chroma each 16 × 16 unit still lies inside
// one quarter and colours do not bleed across the borders.
const QSize kSize(96, 64);  // quarters of 48 × 32: whole JPEG blocks

// Gives the quarters in the order in which the tests compare them, index by index, with what
// quadrantSamples returns.
QList<QColor> listOf(const Quadrants& q) {
  return {q.topLeft, q.topRight, q.bottomLeft, q.bottomRight};
}

// Shortens the PNG rows below. The braces fill the options by position: colour type, depth,
// interlaced, transparent.
QByteArray png(const Quadrants& q, int colorType, int depth, bool interlaced = false,
               bool transparent = false, QSize size = kSize) {
  return pngBytes(quadrantImage(size, q), {colorType, depth, interlaced, transparent});
}

// Not symmetric: b is the expected colour. Where that is fully transparent only the alpha of a
// counts, since the colour under a clear pixel is not visible. Otherwise each channel, alpha
// included, may be off by the tolerance on its own.
bool near(const QColor& a, const QColor& b, int tolerance) {
  if (b.alpha() == 0) return a.alpha() == 0;
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// Turns the sampled colours into one line for failure messages, in the same quarter order.
QString describe(const QList<QColor>& colours) {
  QStringList names;
  for (const QColor& c : colours)
    names
        << QStringLiteral("(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
  return names.join(' ');
}

// Counts what a reader takes from it, to prove a header read stops early.
class CountingDevice : public QIODevice {
 public:
  // Does not open itself: the caller opens it with Unbuffered, because QIODevice's own read-ahead
  // would otherwise be counted as bytes the reader asked for.
  explicit CountingDevice(QByteArray bytes) : bytes_(std::move(bytes)) {}
  // Sums what readData has handed out, so bytes read again after a seek count twice.
  qint64 bytesRead = 0;
  // QIODevice's default size for a random-access device is no use here. A reader that asks for the
  // length gets the real one, without reading to the end.
  qint64 size() const override { return bytes_.size(); }

 protected:
  qint64 readData(char* data, qint64 max) override {
    // Copies from the device's current position, so a seek needs no state here. At the exact end n
    // is 0 and the read gives 0; beyond the end n is negative and the read gives -1.
    const qint64 n = std::min(max, bytes_.size() - pos());
    if (n <= 0) return n < 0 ? -1 : 0;
    std::memcpy(data, bytes_.constData() + pos(), size_t(n));
    bytesRead += n;
    return n;
  }
  // QIODevice declares this pure virtual, so it must exist; -1 reports that nothing can be
  // written.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
};

// Gives at most a few bytes per read, as a slow or unusual file may.
class TricklingDevice : public QIODevice {
 public:
  // Opens itself, so it can be handed straight to a decoder. Unbuffered keeps QIODevice from
  // gathering the small pieces into a large block before the decoder sees them.
  TricklingDevice(QByteArray bytes, qint64 most) : bytes_(std::move(bytes)), most_(most) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  qint64 size() const override { return bytes_.size(); }

 protected:
  qint64 readData(char* data, qint64 max) override {
    // The smallest of what is asked, what one read may give and what is left. With most = 3, a
    // request for 4096 bytes yields 3, which is a valid short read and not the end of the data.
    const qint64 n = std::min({max, most_, bytes_.size() - pos()});
    if (n <= 0) return n < 0 ? -1 : 0;
    std::memcpy(data, bytes_.constData() + pos(), size_t(n));
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 most_;
};

// Builds a picture that hardly compresses, for tests that need large files or detail in every
// block. The fixed seed gives the same pixels on each run, so failures repeat.
QImage noise(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  quint32 state = 12345;
  for (int y = 0; y < size.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      // A linear congruential step that wraps modulo 2^32. The low bits of such a generator repeat
      // quickly, so the pixel takes the upper 24 bits and sets alpha to opaque.
      state = state * 1664525u + 1013904223u;
      line[x] = 0xFF000000u | (state >> 8);
    }
  }
  return image;
}

// Offsets of the markers of a JPEG up to its first scan.
qsizetype markerOffset(const QByteArray& jpeg, uchar marker, qsizetype from = 2) {
  for (qsizetype i = from; i + 1 < jpeg.size(); ++i)
    if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == marker) return i;
  return -1;
}

// Where the n-th scan's SOS marker is (from 1).
qsizetype scanOffset(const QByteArray& jpeg, int n) {
  // Each round searches from two bytes past the previous hit, so the same marker is not found
  // again; the first starts at offset 2. With fewer than n scans a search gives -1, which ends the
  // loop and is returned.
  qsizetype at = 0;
  for (int i = 0; i < n && at >= 0; ++i) at = markerOffset(jpeg, 0xDA, at + 2);
  return at;
}

// Makes a JPEG claim another size while its coded data stays as it was. It needs a baseline file,
// because it looks for SOF0 (0xC0) and progressive files carry SOF2 instead.
QByteArray withSofSize(QByteArray jpeg, int width, int height) {
  const qsizetype sof = markerOffset(jpeg, 0xC0);
  // After the marker come two bytes of length and one of precision, then height before width, each
  // big-endian. A height of 9000 is 0x2328 and is written as 0x23, 0x28.
  jpeg[sof + 5] = char(height >> 8);
  jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8);
  jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

// PNG chunk at offset 8 is IHDR: length, type, data, CRC.
QByteArray withIhdrSize(QByteArray png, int width, int height, bool fixCrc) {
  // The signature takes 8 bytes, the chunk length 4 and the type 4, so width lies at 16 and height
  // at 20.
  qToBigEndian<quint32>(quint32(width), png.data() + 16);
  qToBigEndian<quint32>(quint32(height), png.data() + 20);
  // With the checksum made right again, a refusal must come from the claimed size and not from a
  // CRC mismatch.
  if (fixCrc) {
    // A PNG CRC covers the type and the data but not the length: 4 + 13 = 17 bytes from offset 12.
    // The CRC itself follows at 12 + 17 = 29.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17));
    qToBigEndian<quint32>(crc, png.data() + 29);
  }
  return png;
}

// XOR with a non-zero value changes the byte whatever it held, so the damage cannot turn out to be
// none. The index must lie inside the array.
QByteArray flipByte(QByteArray bytes, qsizetype at) {
  bytes[at] = char(bytes[at] ^ 0x5A);
  return bytes;
}

}  // namespace

// Qt Test finds the tests by their slots: a slot whose name ends in _data fills a table, and the
// slot without the suffix runs once per row, fetching columns by name. Both names must therefore
// match, and column names and types must agree with the QFETCH lines. The class has no fields, so
// tests pass nothing to each other and each builds its own input.
class PictureDecoderTest : public QObject {
  Q_OBJECT

 private slots:
  void decodesEveryVariant_data();
  void decodesEveryVariant();
  void headerSizeIsDecodedSize_data();
  void headerSizeIsDecodedSize();
  void headerOfOtherBytesGivesNothing();
  void scaledDecodeCoversAtLeast_data();
  void scaledDecodeCoversAtLeast();
  void exifOrientationTurnsThePicture_data();
  void exifOrientationTurnsThePicture();
  void headerReadStopsEarly_data();
  void headerReadStopsEarly();
  void fileSizeReadIgnoresGarbageTail();
  void contentDecidesNotTheName();
  void badBytesGiveNothing_data();
  void badBytesGiveNothing();
  void badFilesGiveZero_data();
  void badFilesGiveZero();
  void truncatedJpegKeepsWhatDecoded();
  void fewBytesOfAHugeJpegDecodeQuickly_data();
  void fewBytesOfAHugeJpegDecodeQuickly();
  void tooManyScansAreRefused();
  void scanWorkIsCappedByCoefficients_data();
  void scanWorkIsCappedByCoefficients();
  void repeatedScanEndsThePicture();
  void scaledDecodeIsLibjpegs_data();
  void scaledDecodeIsLibjpegs();
  void scaledDecodePassesOverUnusedScans();
  void shortReadsDecodeAlike();
  void regressionInputsStayHarmless_data();
  void regressionInputsStayHarmless();
};

// One row per format variant. Tolerance is 0 where the format stores the colours exactly and
// larger where coding is lossy. The alpha column states the expected image format, not whether a
// pixel is in fact transparent.
void PictureDecoderTest::decodesEveryVariant_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QList<QColor>>("expected");
  QTest::addColumn<int>("tolerance");
  QTest::addColumn<bool>("alpha");

  const QImage colours = quadrantImage(kSize, kColours);
  const QImage greys = quadrantImage(kSize, kGreys);
  const QList<QColor> c = listOf(kColours), g = listOf(kGreys);
  QList<QColor> clearFirst = c;
  // The transparent fixtures clear the first quarter, top-left. Its RGB values here are
  // placeholders, as near() looks only at alpha for such a colour.
  clearFirst[0] = QColor(0, 0, 0, 0);
  QList<QColor> clearFirstGrey = g;
  clearFirstGrey[0] = QColor(0, 0, 0, 0);

  // The tolerance of 12 allows for JPEG quantisation and the conversion between YCbCr and RGB; the
  // grey row has no colour conversion and is held to 6.
  QTest::newRow("jpeg baseline") << jpegBytes(colours) << kSize << c << 12 << false;
  QTest::newRow("jpeg progressive")
      << jpegBytes(colours, {JpegKind::Progressive}) << kSize << c << 12 << false;
  QTest::newRow("jpeg grey") << jpegBytes(greys, {JpegKind::Grey}) << kSize << g << 6 << false;
  QTest::newRow("jpeg cmyk adobe inverted")
      << jpegBytes(colours, {JpegKind::CmykAdobe}) << kSize << c << 12 << false;
  QTest::newRow("jpeg cmyk plain")
      << jpegBytes(colours, {JpegKind::CmykPlain}) << kSize << c << 12 << false;

  QTest::newRow("png grey 1") << png(kBlackWhite, PNG_COLOR_TYPE_GRAY, 1) << kSize
                              << listOf(kBlackWhite) << 0 << false;
  // Tolerance 0 also checks the scaling of low depths: at 2 bits, sample 2 has to come out as 2 ×
  // 85 = 170.
  for (int depth : {2, 4, 8, 16})
    QTest::addRow("png grey %d", depth)
        << png(kGreys, PNG_COLOR_TYPE_GRAY, depth) << kSize << g << 0 << false;
  // A grey PNG has no alpha channel of its own; tRNS names one grey value as clear. The result
  // still has to be an image with alpha.
  QTest::newRow("png grey 8 tRNS")
      << png(kGreys, PNG_COLOR_TYPE_GRAY, 8, false, true) << kSize << clearFirstGrey << 0 << true;
  QTest::newRow("png grey 16 tRNS")
      << png(kGreys, PNG_COLOR_TYPE_GRAY, 16, false, true) << kSize << clearFirstGrey << 0 << true;
  QTest::newRow("png grey alpha 8") << png(kGreys, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true)
                                    << kSize << clearFirstGrey << 0 << true;
  QTest::newRow("png grey alpha 16") << png(kGreys, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true)
                                     << kSize << clearFirstGrey << 0 << true;
  QTest::newRow("png rgb 8") << png(kColours, PNG_COLOR_TYPE_RGB, 8) << kSize << c << 0 << false;
  QTest::newRow("png rgb 16") << png(kColours, PNG_COLOR_TYPE_RGB, 16) << kSize << c << 0 << false;
  QTest::newRow("png rgb 8 tRNS") << png(kColours, PNG_COLOR_TYPE_RGB, 8, false, true) << kSize
                                  << clearFirst << 0 << true;
  QTest::newRow("png rgba 8") << png(kColours, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true) << kSize
                              << clearFirst << 0 << true;
  QTest::newRow("png rgba 16") << png(kColours, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true) << kSize
                               << clearFirst << 0 << true;
  QTest::newRow("png palette 1") << png(kBlackWhite, PNG_COLOR_TYPE_PALETTE, 1) << kSize
                                 << listOf(kBlackWhite) << 0 << false;
  for (int depth : {2, 4, 8})
    QTest::addRow("png palette %d", depth)
        << png(kColours, PNG_COLOR_TYPE_PALETTE, depth) << kSize << c << 0 << false;
  QTest::newRow("png palette tRNS")
      << png(kColours, PNG_COLOR_TYPE_PALETTE, 4, false, true) << kSize << clearFirst << 0 << true;
  QTest::newRow("png interlaced rgb")
      << png(kColours, PNG_COLOR_TYPE_RGB, 8, true) << kSize << c << 0 << false;
  QTest::newRow("png interlaced palette 2")
      << png(kColours, PNG_COLOR_TYPE_PALETTE, 2, true) << kSize << c << 0 << false;
  QTest::newRow("png interlaced grey 16")
      << png(kGreys, PNG_COLOR_TYPE_GRAY, 16, true) << kSize << g << 0 << false;
  // 13 × 7 is no multiple of the 8 × 8 interlace cell, so the passes end in partial cells. The
  // picture is opaque, yet alpha is true because an RGBA file is expected to give an ARGB32 image.
  QTest::newRow("png interlaced odd size")
      << png(kColours, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, QSize(13, 7)) << QSize(13, 7) << c
      << 0 << true;

  QTest::newRow("gif") << gifBytes({colours}) << kSize << c << 0 << false;
  QTest::newRow("gif transparent") << gifBytes({colours}, 0) << kSize << clearFirst << 0 << true;
  // The second frame has another colour in each quarter, so showing it, or blending it in, fails
  // at every sample.
  const QImage second = quadrantImage(kSize, {kWhite, kBlue, kGreen, kRed});
  QTest::newRow("gif animated gives first frame")
      << gifBytes({colours, second}) << kSize << c << 0 << false;

  QTest::newRow("bmp 1") << bmpBytes(quadrantImage(kSize, kBlackWhite), 1) << kSize
                         << listOf(kBlackWhite) << 0 << false;
  for (int bits : {4, 8, 24, 32})
    QTest::addRow("bmp %d", bits) << bmpBytes(colours, bits) << kSize << c << 0 << false;
  // 16-bit pixels keep only five or six bits a channel. Full intensity, 31 of 31, may come back as
  // 31 × 8 = 248, 7 below 255, hence the tolerance of 8.
  QTest::newRow("bmp 16") << bmpBytes(colours, 16) << kSize << c << 8 << false;
  // Top-down files store the first row first, while BMP normally starts with the bottom one.
  // Ignoring the difference would swap the upper and lower quarters.
  for (int bits : {1, 8, 24})
    QTest::addRow("bmp %d top-down", bits)
        << bmpBytes(quadrantImage(kSize, bits == 1 ? kBlackWhite : kColours), bits, true) << kSize
        << (bits == 1 ? listOf(kBlackWhite) : c) << 0 << false;
}

void PictureDecoderTest::decodesEveryVariant() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  QFETCH(QList<QColor>, expected);
  QFETCH(int, tolerance);
  QFETCH(bool, alpha);
  // Stops here if the fixture could not be made, so the failure points to the encoder and not to
  // the decoder under test.
  QVERIFY(!bytes.isEmpty());

  const QImage image = decodePicture(bytes);
  QCOMPARE(image.size(), size);
  // The format depends on the file having alpha, not on its depth: 16-bit, grey and palette
  // sources all end in one of these two 32-bit formats.
  QCOMPARE(image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const QList<QColor> samples = quadrantSamples(image);
  for (int i = 0; i < 4; ++i)
    QVERIFY2(near(samples[i], expected[i], tolerance),
             qPrintable(describe(samples) + " expected " + describe(expected)));
  QCOMPARE(readPictureSize(bytes), size);
  // One header serves the full and the scaled decode, from memory and from a device. All of these
  // must match the decode that reads the header itself, pixel for pixel, so lossy formats are
  // compared without tolerance here.
  const PictureHeader header = readHeader(bytes);
  QCOMPARE(decodePicture(bytes, QSize(), header), image);
  QCOMPARE(decodePicture(bytes, QSize(20, 20), header), decodePicture(bytes, QSize(20, 20)));
  QCOMPARE(decodeFromDevice(bytes, QSize(), header), image);
  QCOMPARE(decodeFromDevice(bytes, QSize(20, 20), header), decodePicture(bytes, QSize(20, 20)));
}

// Cases where the size in the first header fields is not simply the size of the result: GIF
// screens that differ from their frame, turned JPEGs and BMPs with a negative height.
void PictureDecoderTest::headerSizeIsDecodedSize_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");

  const QImage colours = quadrantImage(kSize, kColours);
  const QByteArray gif = gifBytes({colours});
  QTest::newRow("gif screen larger than frame") << withGifScreen(gif, 300, 200) << QSize(300, 200);
  QTest::newRow("gif screen smaller than frame") << withGifScreen(gif, 50, 30) << QSize(50, 30);
  // A zero side is replaced by the frame's, each side on its own: 200 × 0 becomes 200 × 64, and 0
  // × 30 becomes 96 × 30.
  QTest::newRow("gif screen of no area") << withGifScreen(gif, 0, 0) << kSize;
  QTest::newRow("gif screen of no height") << withGifScreen(gif, 200, 0) << QSize(200, 64);
  QTest::newRow("gif screen of no width") << withGifScreen(gif, 0, 30) << QSize(96, 30);
  // Qt's reader reports the frame for a screen this large, but decodes the screen.
  QTest::newRow("gif large screen") << withGifScreen(gif, 5000, 4000) << QSize(5000, 4000);
  QByteArray shifted = withGifScreen(gif, 120, 80);
  // The image descriptor starts with a comma and its left offset follows, little-endian. Moved to
  // x = 40, the 96-wide frame would end at 136 on a screen 120 wide; the size must remain that of
  // the screen.
  qToLittleEndian<quint16>(40, shifted.data() + shifted.indexOf(',') + 1);
  QTest::newRow("gif frame off the screen's corner") << shifted << QSize(120, 80);
  // Orientations 6 and 8 are quarter turns, so the 96 × 64 picture is reported as 64 × 96. The
  // header read has to take in the EXIF data, not just the frame size.
  QTest::newRow("jpeg turned") << jpegBytes(colours, {JpegKind::Colour, 90, 6})
                               << kSize.transposed();
  QTest::newRow("jpeg progressive turned")
      << jpegBytes(colours, {JpegKind::Progressive, 90, 8}) << kSize.transposed();
  QTest::newRow("bmp top-down") << bmpBytes(colours, 24, true) << kSize;
}

// The scan lays out and prices by the header alone: what it tells must be
// what the decode gives, and a decode from it must be the same decode.
void PictureDecoderTest::headerSizeIsDecodedSize() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  const PictureHeader header = readHeader(bytes);
  QCOMPARE(header.size, size);
  QCOMPARE(decodePicture(bytes).size(), size);
  QCOMPARE(decodePicture(bytes, QSize(), header).size(), size);
  // The exact scaled size depends on the format, so only success is checked here.
  QCOMPARE(decodePicture(bytes, QSize(10, 10), header).isNull(), false);
}

// A header is valid only for the bytes it was read from. A mismatch must give a null image instead
// of a decode with the wrong layout or a silent second header read.
void PictureDecoderTest::headerOfOtherBytesGivesNothing() {
  const QImage colours = quadrantImage(kSize, kColours);
  const QByteArray jpeg = jpegBytes(colours);
  const QByteArray png = pngBytes(colours);
  QVERIFY(decodePicture(png, QSize(), readHeader(jpeg)).isNull());
  QVERIFY(decodePicture(jpeg, QSize(), readHeader(png)).isNull());
  // Same format with the sides exchanged, 64 × 96 against 96 × 64. The area is equal, so a check
  // of format or pixel count alone would let it pass.
  QVERIFY(
      decodePicture(jpegBytes(quadrantImage(QSize(64, 96), kColours)), QSize(), readHeader(jpeg))
          .isNull());
  QVERIFY(decodePicture(jpeg, QSize(), PictureHeader()).isNull());
}

// The second size is a lower bound for both sides. JPEG takes the smallest eighth that covers it,
// never above full size; PNG is reduced to just cover it, if at all.
void PictureDecoderTest::scaledDecodeCoversAtLeast_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("atLeast");
  QTest::addColumn<QSize>("expected");

  const QImage wide = quadrantImage(QSize(1600, 1200), kColours);
  const QByteArray jpeg = jpegBytes(wide, {JpegKind::Colour, 80});
  QTest::newRow("jpeg empty is full") << jpeg << QSize() << QSize(1600, 1200);
  // An eighth of 1600 × 1200 is 200 × 150 and is the smallest step, so a request for 100 × 100
  // gets that.
  QTest::newRow("jpeg 1/8") << jpeg << QSize(100, 100) << QSize(200, 150);
  QTest::newRow("jpeg exactly 1/8") << jpeg << QSize(200, 150) << QSize(200, 150);
  // The step is chosen by the side that needs more: 201 exceeds 200, so the result is 2/8, 400 ×
  // 300, although the height alone would fit at 1/8.
  QTest::newRow("jpeg one more pixel is 2/8") << jpeg << QSize(201, 150) << QSize(400, 300);
  // 1000 / 1600 is exactly 5/8, which makes the height 750 although only 10 was needed. The
  // proportions are kept.
  QTest::newRow("jpeg wide need") << jpeg << QSize(1000, 10) << QSize(1000, 750);
  QTest::newRow("jpeg larger than picture") << jpeg << QSize(1601, 1) << QSize(1600, 1200);
  const QByteArray turned = jpegBytes(wide, {JpegKind::Colour, 80, 6});
  // The bound applies to the upright picture, 1200 × 1600 here. An eighth is 150 × 200 and fits
  // exactly, but 200 × 150 needs a width of 200 and so moves up to 2/8, 300 × 400.
  QTest::newRow("jpeg turned 1/8") << turned << QSize(150, 200) << QSize(150, 200);
  QTest::newRow("jpeg turned 2/8") << turned << QSize(200, 150) << QSize(300, 400);
  const QByteArray pngFile = pngBytes(quadrantImage(QSize(800, 600), kColours));
  // 800 × 600 must cover 100 × 100; the height decides, a factor of 6, and 800 / 6 gives 133.
  QTest::newRow("png reduced") << pngFile << QSize(100, 100) << QSize(133, 100);
  // 800 / 500 is 1.6. Below a factor of two the PNG is returned whole.
  QTest::newRow("png kept when less than twice") << pngFile << QSize(500, 100) << QSize(800, 600);
}

void PictureDecoderTest::scaledDecodeCoversAtLeast() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, atLeast);
  QFETCH(QSize, expected);
  const QImage image = decodePicture(bytes, atLeast);
  QCOMPARE(image.size(), expected);
  const QList<QColor> samples = quadrantSamples(image);
  // A result taller than wide is the orientation 6 fixture, whose stored bottom-left quarter,
  // blue, ends up at the top left. The others keep red there.
  QVERIFY2(near(samples[0], image.width() > image.height() ? kRed : kBlue, 16),
           qPrintable(describe(samples)));
}

void PictureDecoderTest::exifOrientationTurnsThePicture_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<bool>("bigEndian");
  QTest::addColumn<QString>("quarters");  // upright TL, TR, BL, BR by stored quarter

  // Stored quarters: R top-left, G top-right, B bottom-left, W bottom-right.
  const char* expected[] = {"", "RGBW", "GRWB", "WBGR", "BWRG", "RBGW", "BRWG", "WGBR", "GWRB"};
  for (int o = 1; o <= 8; ++o) {
    // The TIFF block inside EXIF names its own byte order, so each orientation is tried in both.
    // They must give the same result.
    QTest::addRow("%d little-endian", o) << o << false << QString(expected[o]);
    QTest::addRow("%d big-endian", o) << o << true << QString(expected[o]);
  }
}

void PictureDecoderTest::exifOrientationTurnsThePicture() {
  QFETCH(int, orientation);
  QFETCH(bool, bigEndian);
  QFETCH(QString, quarters);
  const QByteArray bytes =
      jpegBytes(quadrantImage(kSize, kColours), {JpegKind::Colour, 95, orientation, bigEndian});
  // Orientations 5 to 8 exchange the axes; 1 to 4 only mirror or half-turn and keep the size.
  const QSize upright = orientation >= 5 ? kSize.transposed() : kSize;
  QCOMPARE(readPictureSize(bytes), upright);
  const QImage image = decodePicture(bytes);
  QCOMPARE(image.size(), upright);
  const QHash<QChar, QColor> byLetter{{'R', kRed}, {'G', kGreen}, {'B', kBlue}, {'W', kWhite}};
  const QList<QColor> samples = quadrantSamples(image);
  // Sizes alone cannot tell 5 from 6 or 1 from 3, so each quarter is checked for the colour the
  // table puts there.
  for (int i = 0; i < 4; ++i)
    QVERIFY2(near(samples[i], byLetter[quarters[i]], 12), qPrintable(describe(samples)));
}

void PictureDecoderTest::headerReadStopsEarly_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");

  // Noise keeps the compressed files large, so reading only the header differs clearly from
  // reading everything.
  const QImage big = noise(QSize(2000, 1500));
  QTest::newRow("jpeg") << jpegBytes(big, {JpegKind::Colour, 90, 6}) << QSize(1500, 2000);
  QTest::newRow("progressive jpeg") << jpegBytes(big, {JpegKind::Progressive}) << QSize(2000, 1500);
  QTest::newRow("png") << pngBytes(big) << QSize(2000, 1500);
  QTest::newRow("bmp") << bmpBytes(big, 24) << QSize(2000, 1500);
  QList<QImage> frames;
  for (int i = 0; i < 100; ++i)
    frames << quadrantImage(QSize(400, 300),
                            i % 2 ? kColours : Quadrants{kWhite, kBlue, kGreen, kRed});
  // The GIF is large through its number of frames. A reader that counts or walks them to find the
  // size goes over the limit.
  QTest::newRow("animated gif") << gifBytes(frames) << QSize(400, 300);
}

void PictureDecoderTest::headerReadStopsEarly() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  // Guards the test itself: the limit of 200,000 bytes below proves an early stop only if the file
  // is much larger.
  QVERIFY(bytes.size() > 2'000'000);
  CountingDevice device(bytes);
  // Unbuffered, so that bytesRead shows the requests of the code under test and not QIODevice's
  // block size.
  device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  QCOMPARE(readPictureSize(device), size);
  QVERIFY2(device.bytesRead < 200'000, qPrintable(QString::number(device.bytesRead)));
}

void PictureDecoderTest::fileSizeReadIgnoresGarbageTail() {
  QTemporaryDir dir;
  const QByteArray jpeg =
      jpegBytes(quadrantImage(QSize(4000, 3000), kColours), {JpegKind::Colour, 50});
  // Keeps the header, the start of the first scan and a few bytes of its data. The 64 MiB that
  // follow hold no 0xFF and so no marker; code looking for the end of the scan would run through
  // all of it.
  QByteArray huge = jpeg.left(markerOffset(jpeg, 0xDA) + 20);
  huge += QByteArray(64 * 1024 * 1024, '\x17');
  const QString path = writeFixture(dir.path(), "huge.jpg", huge);
  QElapsedTimer timer;
  timer.start();
  // Both calls take only the path, and the time limit covers the two together.
  QCOMPARE(PicturePixelWidth(path), 4000);
  QCOMPARE(PicturePixelHeight(path), 3000);
  QVERIFY2(timer.elapsed() < 5000, "a header read must not walk the whole file");
}

void PictureDecoderTest::contentDecidesNotTheName() {
  QTemporaryDir dir;
  // PNG data under a .jpg name and BMP data under a .png name: choosing the decoder by extension
  // would fail on both.
  const QString path =
      writeFixture(dir.path(), "x.jpg", pngBytes(quadrantImage(QSize(30, 20), kColours)));
  QCOMPARE(PicturePixelWidth(path), 30);
  QCOMPARE(PicturePixelHeight(path), 20);
  const QString bmp =
      writeFixture(dir.path(), "y.png", bmpBytes(quadrantImage(QSize(7, 5), kColours), 24));
  QCOMPARE(PicturePixelWidth(bmp), 7);
}

void PictureDecoderTest::badBytesGiveNothing_data() {
  QTest::addColumn<QByteArray>("bytes");

  const QImage small = quadrantImage(QSize(64, 48), kColours);
  const QByteArray jpeg = jpegBytes(small);
  const QByteArray pngFile = pngBytes(small);
  const QByteArray bmp = bmpBytes(small, 24);
  const QByteArray gif = gifBytes({small});
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("text") << QByteArray("just some words, no picture\n");
  // After the APP0 marker the filler is read as its length: 0x4242 is 16962, more than the 5000
  // bytes that exist.
  QTest::newRow("jpeg magic then noise")
      << QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(5000, '\x42');
  // Five bytes from the SOF marker cover marker, length and precision, so the data ends just
  // before the height.
  QTest::newRow("jpeg cut inside header") << jpeg.left(markerOffset(jpeg, 0xC0) + 5);
  QTest::newRow("jpeg cut before the scan") << jpeg.left(markerOffset(jpeg, 0xDA));
  // libjpeg itself refuses sides above 65500. The 60000 × 60000 row lies below that, so there the
  // decoder's own limit has to act, while 12000 × 9000 must still decode in a later test.
  QTest::newRow("jpeg 65535 x 65535") << withSofSize(jpeg, 65535, 65535);
  QTest::newRow("jpeg 0 wide") << withSofSize(jpeg, 0, 48);
  QTest::newRow("jpeg 60000 x 60000") << withSofSize(jpeg, 60000, 60000);
  // The IHDR checksum occupies offsets 29 to 32.
  QTest::newRow("png bad IHDR crc") << flipByte(pngFile, 30);
  // The closing IEND chunk is 12 bytes long and the IDAT checksum lies right before it, so two
  // bytes further back is inside that checksum.
  QTest::newRow("png bad IDAT crc") << flipByte(pngFile, pngFile.size() - 12 - 2);
  QTest::newRow("png cut in half") << pngFile.left(pngFile.size() / 2);
  QTest::newRow("png signature only") << pngFile.left(8);
  QTest::newRow("png 65535 x 65535") << withIhdrSize(pngFile, 65535, 65535, true);
  QTest::newRow("png 20000 x 20000") << withIhdrSize(pngFile, 20000, 20000, true);
  QByteArray bmpHuge = bmp;
  // BMP keeps width at offset 18 and height at 22, as signed little-endian 32-bit numbers.
  qToLittleEndian<qint32>(65535, bmpHuge.data() + 18);
  qToLittleEndian<qint32>(65535, bmpHuge.data() + 22);
  QTest::newRow("bmp 65535 x 65535") << bmpHuge;
  // 20 bytes end in the middle of the width field.
  QTest::newRow("bmp header only") << bmp.left(20);
  QByteArray gifHuge = gif;
  qToLittleEndian<quint16>(65535, gifHuge.data() + 6);
  qToLittleEndian<quint16>(65535, gifHuge.data() + 8);
  // Screen and frame must both be enlarged. The descriptor holds left, top, width and height in
  // two bytes each after the comma, so the width is at +5 and the height at +7.
  const qsizetype descriptor = gifHuge.indexOf(',');
  qToLittleEndian<quint16>(65535, gifHuge.data() + descriptor + 5);
  qToLittleEndian<quint16>(65535, gifHuge.data() + descriptor + 7);
  QTest::newRow("gif 65535 x 65535") << gifHuge;
  // The signature takes 6 bytes and the screen descriptor 7, so a plausible screen size is there
  // but no frame follows.
  QTest::newRow("gif header only") << gif.left(13);
}

void PictureDecoderTest::badBytesGiveNothing() {
  QFETCH(QByteArray, bytes);
  QVERIFY(decodePicture(bytes).isNull());
  // The scaled path is checked too, since it may leave out data that the full decode reads and
  // must not accept a file for that reason.
  QVERIFY(decodePicture(bytes, QSize(80, 80)).isNull());
  const QSize size = readPictureSize(bytes);
  // Header reads cannot see a bad IDAT CRC or a cut in the pixel data.
  if (!QByteArray(QTest::currentDataTag()).startsWith("png bad IDAT") &&
      !QByteArray(QTest::currentDataTag()).startsWith("png cut"))
    QVERIFY2(size.isEmpty(),
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
}

// The bytes column is null for rows that write no regular file, and empty but not null for the row
// that writes a file of no length.
void PictureDecoderTest::badFilesGiveZero_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("missing") << "missing.jpg" << QByteArray();
  QTest::newRow("empty") << "empty.jpg" << QByteArray("");
  QTest::newRow("text named jpg") << "x.jpg" << QByteArray("hello");
  QTest::newRow("directory") << "folder.jpg" << QByteArray();
  QTest::newRow("fifo") << "fifo.jpg" << QByteArray();
}

void PictureDecoderTest::badFilesGiveZero() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  // The name picks the kind of entry. The last branch asks isNull and not isEmpty, so the empty
  // row still creates its file while the missing row creates nothing.
  if (name == "folder.jpg")
    QVERIFY(QDir(dir.path()).mkdir(name));
  else if (name == "fifo.jpg")
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  else if (!bytes.isNull())
    writeFixture(dir.path(), name, bytes);
  // Opening a fifo to read normally blocks until a writer appears, and none does here. The size
  // read has to give 0 without waiting, or the test hangs.
  QCOMPARE(PicturePixelWidth(path), 0);
  QCOMPARE(PicturePixelHeight(path), 0);
  QCOMPARE(PicturePixelWidth(QString()), 0);
}

void PictureDecoderTest::truncatedJpegKeepsWhatDecoded() {
  // Flat colours on top take few bytes; the noise below takes nearly all.
  QImage picture = noise(QSize(256, 256));
  const QImage top = quadrantImage(QSize(256, 128), kColours);
  // Copies 1024 bytes a row, which relies on both images having 4 bytes a pixel and the same
  // channel order.
  for (int y = 0; y < 128; ++y) std::memcpy(picture.scanLine(y), top.constScanLine(y), 256 * 4);
  const QByteArray jpeg = jpegBytes(picture);
  // The flat top half takes few bytes, so a cut at three quarters falls within the noise and
  // leaves the top complete.
  const QByteArray cut = jpeg.left(jpeg.size() * 3 / 4);
  const QImage image = decodePicture(cut);
  QCOMPARE(image.size(), QSize(256, 256));
  QCOMPARE(readPictureSize(cut), QSize(256, 256));
  // Crops to the top half first, so that the sample points fall in the four flat quarters and not
  // in the noise.
  const QList<QColor> samples = quadrantSamples(image.copy(0, 0, 256, 128));
  QVERIFY2(near(samples[0], kRed, 12) && near(samples[3], kWhite, 12),
           qPrintable(describe(samples)));
  // Blocks without data have all coefficients zero, which JPEG maps to the middle level, 128.
  QVERIFY2(near(image.pixelColor(255, 255), QColor(128, 128, 128), 2),
           "the part never read is grey");
}

// A few hundred bytes claiming a huge picture: what follows the data is grey,
// made without decoding it.
void PictureDecoderTest::fewBytesOfAHugeJpegDecodeQuickly_data() {
  // Each colour layout comes with and without its end marker, since data can stop in two ways: the
  // bytes run out, or a marker arrives while blocks are still due.
  QTest::addColumn<QByteArray>("jpeg");
  QTest::addColumn<bool>("cut");
  const QImage colours = quadrantImage(QSize(64, 64), kColours);
  for (bool cut : {true, false}) {
    const char* end = cut ? "cut short" : "ending in a marker";
    QTest::addRow("colour, %s", end) << jpegBytes(colours) << cut;
    QTest::addRow("grey, %s", end) << jpegBytes(colours, {JpegKind::Grey}) << cut;
    QTest::addRow("cmyk, %s", end) << jpegBytes(colours, {JpegKind::CmykAdobe}) << cut;
  }
}

void PictureDecoderTest::fewBytesOfAHugeJpegDecodeQuickly() {
  QFETCH(QByteArray, jpeg);
  QFETCH(bool, cut);
  // The last two bytes are the end-of-image marker.
  const qsizetype keep = cut ? jpeg.size() - 2 : jpeg.size();
  const QByteArray huge = withSofSize(jpeg, 12000, 9000).left(keep);
  // The same coded data in a frame of 320 × 240 serves as reference, so the test need not know how
  // the first blocks are laid out or coloured.
  const QImage small = decodePicture(withSofSize(jpeg, 320, 240).left(keep));
  // A thumbnail of it decodes a few block rows, not 108 megapixels' worth.
  QElapsedTimer timer;
  timer.start();
  const QImage thumbnail = decodePicture(huge, QSize(160, 120));
  QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
  timer.restart();
  const QImage image = decodePicture(huge);
  // 108 megapixels still have to be filled, so the full decode gets more time than the thumbnail.
  QVERIFY(timer.elapsed() < 5000);
  QCOMPARE(image.size(), QSize(12000, 9000));
  // The same rows as the same data in a smaller frame, then flat to the end.
  QCOMPARE(image.pixel(5, 5), small.pixel(5, 5));
  // The last pixel of the small frame lies well past the 64 × 64 pixels' worth of data, so it
  // shows the fill colour. Taking it from a decode covers CMYK too, where the fill need not equal
  // that of the others.
  const QRgb missing = small.pixel(319, 239);
  QCOMPARE(image.pixel(11999, 8999), missing);
  QCOMPARE(image.pixel(0, 4000), missing);
  // At a scale of 1/8, row 100 stands for row 800 of the full picture, far below the rows that
  // have data.
  QCOMPARE(thumbnail.pixel(10, 100), missing);
}

// At 32 × 32 each scan costs almost nothing, so a limit on work alone would act late; it is the
// number of scans that must stop this. 300 extra scans are accepted and 5000 are not.
void PictureDecoderTest::tooManyScansAreRefused() {
  QVERIFY(!decodePicture(progressiveWithRescans(300, QSize(32, 32))).isNull());
  QElapsedTimer timer;
  timer.start();
  QVERIFY(decodePicture(progressiveWithRescans(5000, QSize(32, 32))).isNull());
  QVERIFY(timer.elapsed() < 5000);
}

void PictureDecoderTest::scanWorkIsCappedByCoefficients_data() {
  QTest::addColumn<int>("extraScans");
  QTest::addColumn<bool>("decodes");
  // Three extra passes must still decode, so the limit leaves room above an ordinary progressive
  // file. Twenty are refused here although 300 pass at 32 × 32.
  QTest::newRow("a few more scans") << 3 << true;
  QTest::newRow("twenty more passes over the picture") << 20 << false;
  QTest::newRow("ten thousand scans") << 10'000 << false;
}

// Far below the scan count that stops a small picture, a large picture's
// scans stop once they have walked its coefficients several times over,
// whether the decode reads their data or, for a scaled output that needs
// none of it, passes over it.
void PictureDecoderTest::scanWorkIsCappedByCoefficients() {
  QFETCH(int, extraScans);
  QFETCH(bool, decodes);
  const QByteArray jpeg = progressiveWithRescans(extraScans, QSize(1024, 1024));
  // The header read does not judge the scans: it gives the size even for rows that the decode
  // refuses.
  QCOMPARE(readHeader(jpeg).size, QSize(1024, 1024));
  QElapsedTimer timer;
  timer.start();
  // 128 is exactly 1024 / 8, so this is the scaled decode that passes over scans. It must come to
  // the same verdict as the full one.
  QCOMPARE(decodePicture(jpeg, QSize(128, 128)).isNull(), !decodes);
  QCOMPARE(decodePicture(jpeg).isNull(), !decodes);
  QVERIFY(timer.elapsed() < 5000);
}

// A scan that refines nothing the scans before it gave ends the data: the
// picture is what came before it, however many copies follow.
void PictureDecoderTest::repeatedScanEndsThePicture() {
  const QSize size(1024, 1024);
  const QByteArray honest = progressiveWithScans(0, size);
  // 10,000 copies exceed the 5000 extra scans refused above, yet here a picture is expected. The
  // decode therefore has to end at the repetition and not go on to count the copies.
  for (int copies : {1, 10'000}) {
    const QByteArray repeated = progressiveWithScans(copies, size);
    QCOMPARE(decodePicture(repeated), decodePicture(honest));
    QCOMPARE(decodePicture(repeated, QSize(128, 128)), decodePicture(honest, QSize(128, 128)));
    QCOMPARE(decodeFromDevice(repeated, QSize(128, 128), readHeader(repeated)),
             decodePicture(honest, QSize(128, 128)));
  }
}

// The columns atLeast and eighths describe the same scale in two ways, one for the decoder and one
// for the libjpeg reference. A row where they disagree fails on size.
void PictureDecoderTest::scaledDecodeIsLibjpegs_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("atLeast");
  QTest::addColumn<unsigned>("eighths");
  // 803 × 601 is no multiple of 8, so the blocks at the right and bottom edges are partial.
  // libjpeg rounds up: 1/8 gives 101 × 76, which covers the 100 × 75 asked for.
  const QImage image = noise(QSize(803, 601));
  const QByteArray progressive = jpegBytes(image, {JpegKind::Progressive, 90});
  const QSize eighth(100, 75);
  QTest::newRow("progressive 4:2:0, 1/8") << progressive << eighth << 1u;
  QTest::newRow("progressive 4:2:0, 1/4") << progressive << QSize(200, 150) << 2u;
  QTest::newRow("progressive 4:2:0, whole") << progressive << QSize() << 8u;
  for (const auto& [name, sampling] :
       {std::pair{"4:4:4", QSize(1, 1)}, std::pair{"4:2:2", QSize(2, 1)}}) {
    // Progressive is set as a separate option here, so that the sampling can be varied with the
    // Colour kind.
    JpegOptions options{JpegKind::Colour, 90};
    options.progressive = true;
    options.lumaSampling = sampling;
    const QByteArray bytes = jpegBytes(image, options);
    QTest::addRow("progressive %s, 1/8", name) << bytes << eighth << 1u;
    // Cut short, libjpeg smooths the blocks from their neighbours' rows.
    QTest::addRow("progressive %s, cut in a later scan, 1/8", name)
        << bytes.left((scanOffset(bytes, 5) + scanOffset(bytes, 6)) / 2) << eighth << 1u;
  }
  JpegOptions grey{JpegKind::Grey, 90};
  grey.progressive = true;
  QTest::newRow("progressive grey, 1/8") << jpegBytes(image, grey) << eighth << 1u;
  JpegOptions restarts{JpegKind::Progressive, 90};
  // Restart markers sit inside the scan data. Code that passes over a scan must not take them for
  // its end.
  restarts.restartInterval = 3;
  const QByteArray restarted = jpegBytes(image, restarts);
  QTest::newRow("progressive, restart every 3 blocks, 1/8") << restarted << eighth << 1u;
  // libjpeg's script: DC; luminance AC 1-5; the two chroma; luminance 6-63; ...
  const auto scan = [&](int n) { return scanOffset(progressive, n); };
  QTest::newRow("progressive cut in the first luminance AC scan, 1/8")
      << progressive.left((scan(2) + scan(3)) / 2) << eighth << 1u;
  QTest::newRow("progressive cut in a chroma scan, 1/8")
      << progressive.left(scan(3) + 40) << eighth << 1u;
  QTest::newRow("progressive cut in a later luminance scan, 1/8")
      << progressive.left((scan(5) + scan(6)) / 2) << eighth << 1u;
  // A final 0xFF could begin a marker or a stuffed data byte, and the byte that would decide is
  // absent. The result must still equal libjpeg's.
  QTest::newRow("progressive cut after a 0xFF in a later luminance scan, 1/8")
      << progressive.left((scan(5) + scan(6)) / 2) + "\xFF" << eighth << 1u;
  // Arithmetic coding replaces Huffman coding but keeps the marker structure, so passing over
  // scans has to work without knowledge of the entropy coder.
  JpegOptions arithmetic{JpegKind::Progressive, 90};
  arithmetic.arithmetic = true;
  const QByteArray arithmeticCoded = jpegBytes(image, arithmetic);
  QTest::newRow("progressive arithmetic-coded, 1/8") << arithmeticCoded << eighth << 1u;
  QTest::newRow("progressive arithmetic-coded, cut in a later luminance scan, 1/8")
      << arithmeticCoded.left((scanOffset(arithmeticCoded, 5) + scanOffset(arithmeticCoded, 6)) / 2)
      << eighth << 1u;
  // All components share a single scan here, so there is none to pass over. The row checks the
  // plain scaled decode.
  QTest::newRow("baseline, 1/8") << jpegBytes(image, {JpegKind::Colour, 90}) << eighth << 1u;
}

// Scaled decodes that pass over the scans their output does not use give
// exactly the pixels libjpeg gives when it reads every scan, from bytes and
// from a device alike.
void PictureDecoderTest::scaledDecodeIsLibjpegs() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, atLeast);
  QFETCH(unsigned, eighths);
  const QImage expected = libjpegDecode(bytes, eighths);
  // Two null images compare equal, so without this check a failed reference would hide a failed
  // decode.
  QVERIFY(!expected.isNull());
  QCOMPARE(decodePicture(bytes, atLeast), expected);
  QCOMPARE(decodeFromDevice(bytes, atLeast, readHeader(bytes)), expected);
}

// A thumbnail of a progressive photo needs no luminance detail: the data of
// those scans is not even decoded, so damage there shows only at full size.
void PictureDecoderTest::scaledDecodePassesOverUnusedScans() {
  const QByteArray clean = jpegBytes(noise(QSize(803, 601)), {JpegKind::Progressive, 90});
  QByteArray damaged = clean;
  // A scan header for one component is 10 bytes long, so 20 bytes past the marker is inside the
  // coded data. The margin of 20 at the other end leaves the next marker alone.
  const qsizetype from = scanOffset(clean, 5) + 20;  // luminance AC 6-63, past its header
  const qsizetype to = scanOffset(clean, 6) - 20;
  // A missing scan gives -1, which makes from 19 and fails here before any byte is overwritten.
  QVERIFY(from > 20 && to > from);
  // The remainder is below 200, so no 0xFF is written. No marker can arise by accident and the
  // scan keeps its length.
  for (qsizetype i = from; i < to; ++i) damaged[i] = char((i * 37) % 200);
  // Shows that the damage matters at full size; otherwise the equal thumbnails below would prove
  // nothing.
  QVERIFY(decodePicture(damaged) != decodePicture(clean));
  QCOMPARE(decodePicture(damaged, QSize(100, 75)), decodePicture(clean, QSize(100, 75)));
  QCOMPARE(decodeFromDevice(damaged, QSize(100, 75), readHeader(damaged)),
           decodePicture(clean, QSize(100, 75)));
}

// Markers split across reads, scans passed over in pieces: a device that
// gives a few bytes at a time decodes exactly as the bytes in memory do.
void PictureDecoderTest::shortReadsDecodeAlike() {
  JpegOptions restarts{JpegKind::Progressive, 90};
  restarts.restartInterval = 2;
  const QByteArray jpeg = jpegBytes(noise(QSize(803, 601)), restarts);
  // Read once from memory and used for every device, so the comparison concerns only how the
  // decode copes with short reads.
  const PictureHeader header = readHeader(jpeg);
  for (const QSize atLeast : {QSize(100, 75), QSize()}) {
    const QImage expected = decodePicture(jpeg, atLeast);
    // At 1, every two-byte marker is split across reads. 4093 is odd, so its pieces drift against
    // power-of-two buffers and split at changing places.
    for (qint64 most : {1, 2, 3, 4093}) {
      // A new device for each decode, since the one before has moved its read position.
      TricklingDevice device(jpeg, most);
      QCOMPARE(decodePicture(device, atLeast, header), expected);
    }
  }
}

void PictureDecoderTest::regressionInputsStayHarmless_data() {
  QTest::addColumn<QString>("path");
  const QDir dir(QStringLiteral(YYF_TEST_DATA "/pictures/regressions"));
  // Each file in the directory becomes a row named after it, so a new regression input needs no
  // change here.
  for (const QString& name : dir.entryList(QDir::Files))
    QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

// Inputs that once went wrong: whatever they give, the header read, the
// file read and the decode agree.
void PictureDecoderTest::regressionInputsStayHarmless() {
  QFETCH(QString, path);
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QImage image = decodePicture(bytes);
  const QImage thumbnail = decodePicture(bytes, QSize(80, 80));
  const QSize size = readPictureSize(bytes);
  // A size without an image is allowed, as a header can be intact while the pixel data is not. If
  // there is an image, its size must be the one the header gave.
  if (!image.isNull()) QCOMPARE(image.size(), size);
  QCOMPARE(thumbnail.isNull(), image.isNull());
  // A failed header read gives an empty QSize, whose default sides are -1, while the file
  // functions report failure as 0.
  QCOMPARE(PicturePixelWidth(path), size.isEmpty() ? 0 : size.width());
  QCOMPARE(PicturePixelHeight(path), size.isEmpty() ? 0 : size.height());
}

// Runs without a GUI application object, so the decoders are tested with only a core application;
// QImage does not need more.
QTEST_GUILESS_MAIN(PictureDecoderTest)
#include "picture_decoder_test.moc"
