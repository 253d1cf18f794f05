// The 24-bit BMP writer byte for byte and ConvertToBmp's statuses.

#include "picture_fixtures.h"

#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/picture_decoder.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace yyf;
using namespace yyf::testing;

namespace {

// Reads little-endian whatever the host's byte order, and the offset need not be aligned. Nothing
// checks the range: all four bytes from it must lie inside the array.
quint32 u32(const QByteArray& b, int at) {
  return qFromLittleEndian<quint32>(b.constData() + at);
}
// Signed, because the sign of a BMP's height tells the order of its rows.
qint32 i32(const QByteArray& b, int at) {
  return qFromLittleEndian<qint32>(b.constData() + at);
}
quint16 u16(const QByteArray& b, int at) {
  return qFromLittleEndian<quint16>(b.constData() + at);
}

// The channels hold 1 to 18, each value once, so any swap of rows, columns or colours changes the
// bytes. A width of 3 also forces row padding.
QImage threeByTwo() {
  QImage image(3, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(1, 2, 3));
  image.setPixel(1, 0, qRgb(4, 5, 6));
  image.setPixel(2, 0, qRgb(7, 8, 9));
  image.setPixel(0, 1, qRgb(10, 11, 12));
  image.setPixel(1, 1, qRgb(13, 14, 15));
  image.setPixel(2, 1, qRgb(16, 17, 18));
  return image;
}

}  // namespace

class BmpWriterTest : public QObject {
  Q_OBJECT

 private slots:
  void writesExactBytes();
  void laysTransparencyOverWhite();
  void nullImageGivesNothing();
  void convertReportsStatus_data();
  void convertReportsStatus();
  void convertKeepsPixelsAndTurnsUpright();
  void fileLengthIsKnownBeforeWriting_data();
  void fileLengthIsKnownBeforeWriting();
};

void BmpWriterTest::writesExactBytes() {
  const QByteArray bmp = encodeBmp24(threeByTwo());
  // 3 pixels × 3 bytes = 9, padded to 12 per row.
  QCOMPARE(bmp.size(), 14 + 40 + 2 * 12);
  QCOMPARE(bmp.left(2), QByteArray("BM"));
  QCOMPARE(u32(bmp, 2), quint32(bmp.size()));
  QCOMPARE(u32(bmp, 6), 0u);
  // The pixels start right after the two headers: 14 + 40 = 54.
  QCOMPARE(u32(bmp, 10), 54u);
  QCOMPARE(u32(bmp, 14), 40u);
  QCOMPARE(i32(bmp, 18), 3);
  QCOMPARE(i32(bmp, 22), 2);  // positive: bottom-up
  QCOMPARE(u16(bmp, 26), quint16(1));
  QCOMPARE(u16(bmp, 28), quint16(24));
  QCOMPARE(u32(bmp, 30), 0u);  // BI_RGB
  QCOMPARE(u32(bmp, 34), 24u);
  QCOMPARE(u32(bmp, 46), 0u);  // no colour table
  const QByteArray pixels = bmp.mid(54);
  // The length is given because the padding contains zero bytes; without it the array would end at
  // the first of them.
  const QByteArray expected(
      "\x0C\x0B\x0A\x0F\x0E\x0D\x12\x11\x10\0\0\0"  // bottom row first, BGR
      "\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0",
      24);
  QCOMPARE(pixels, expected);
  // Qt's own reader agrees.
  QCOMPARE(decodePicture(bmp), threeByTwo());
}

void BmpWriterTest::laysTransparencyOverWhite() {
  QImage image(2, 1, QImage::Format_ARGB32);
  // Black with alpha 0 must come out white; dropping the alpha alone would leave it black.
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  image.setPixel(1, 0, qRgba(200, 100, 0, 128));
  const QByteArray bmp = encodeBmp24(image);
  QCOMPARE(u16(bmp, 28), quint16(24));
  // Two pixels of three bytes; the two padding bytes that fill the row up to 8 are left out.
  const QByteArray pixels = bmp.mid(54, 6);
  QCOMPARE(pixels.left(3), QByteArray("\xFF\xFF\xFF"));
  // Each channel: c × a + 255 × (255 − a), over 255.
  QCOMPARE(uchar(pixels[3]), uchar((0 * 128 + 255 * 127 + 127) / 255));
  // Adding 127 before the division rounds to the nearest value: green is 45312 / 255, giving 177,
  // and red is 58112 / 255, giving 227.
  QCOMPARE(uchar(pixels[4]), uchar((100 * 128 + 255 * 127 + 127) / 255));
  QCOMPARE(uchar(pixels[5]), uchar((200 * 128 + 255 * 127 + 127) / 255));
}

void BmpWriterTest::nullImageGivesNothing() {
  QVERIFY(encodeBmp24(QImage()).isEmpty());
}

void BmpWriterTest::convertReportsStatus_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("destination");
  QTest::addColumn<int>("status");
  QTest::newRow("ok") << "good.png"
                      << "out.bmp" << 1;
  QTest::newRow("no source") << ""
                             << "out.bmp" << -7;
  QTest::newRow("no destination") << "good.png"
                                  << "" << -7;
  QTest::newRow("missing source") << "missing.png"
                                  << "out.bmp" << -1;
  QTest::newRow("undecodable source") << "text.jpg"
                                      << "out.bmp" << -2;
  QTest::newRow("unwritable destination") << "good.png"
                                          << "no/such/folder/out.bmp" << -4;
}

// Each row gets a new folder, so an out.bmp from an earlier row cannot be mistaken for this one's.
// The output must exist exactly when the status is 1; a failed conversion leaves none.
void BmpWriterTest::convertReportsStatus() {
  QFETCH(QString, source);
  QFETCH(QString, destination);
  QFETCH(int, status);
  QTemporaryDir dir;
  writeFixture(dir.path(), "good.png", pngBytes(threeByTwo()));
  writeFixture(dir.path(), "text.jpg", "not a picture");
  // An empty name is passed on as it is. filePath would turn it into the folder's own path, and
  // the status for a missing argument would not be reached.
  const auto inDir = [&](const QString& name) {
    return name.isEmpty() ? name : dir.filePath(name);
  };
  QCOMPARE(ConvertToBmp(inDir(source), inDir(destination)), status);
  QCOMPARE(QFile::exists(dir.filePath("out.bmp")), status == 1);
}

void BmpWriterTest::convertKeepsPixelsAndTurnsUpright() {
  QTemporaryDir dir;
  const QImage picture = quadrantImage(QSize(96, 64), {Qt::red, Qt::green, Qt::blue, Qt::white});
  const QString source =
      writeFixture(dir.path(), "turned.jpg", jpegBytes(picture, {JpegKind::Colour, 95, 6}));
  const QString out = dir.filePath("out.bmp");
  QCOMPARE(ConvertToBmp(source, out), 1);
  QFile file(out);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bmp = file.readAll();
  QCOMPARE(u16(bmp, 28), quint16(24));
  // The stored picture is 96 × 64; a quarter turn swaps the sides, so the file is 64 wide and 96
  // high.
  QCOMPARE(i32(bmp, 18), 64);
  QCOMPARE(i32(bmp, 22), 96);
  // The point (16, 16) checked below lies well inside the 32 × 48 top-left quadrant, away from
  // blurred seams, and the tolerance of 16 allows for JPEG loss.
  const QImage back = decodePicture(bmp);
  // EXIF 6: the stored bottom-left (blue) is seen top-left.
  QVERIFY(qAbs(back.pixelColor(16, 16).blue() - 255) < 16 && back.pixelColor(16, 16).red() < 16);
}

// What a turned copy will take on disk is known from its size alone.
void BmpWriterTest::fileLengthIsKnownBeforeWriting_data() {
  // The widths cover different paddings: 3 pixels take 9 bytes, padded to 12; 4 take exactly 12; 1
  // takes 3, padded to 4; 301 take 903, padded to 904. The last file is thus 54 + 7 × 904 = 6382
  // bytes.
  QTest::addColumn<QSize>("size");
  QTest::newRow("3 x 2, padded rows") << QSize(3, 2);
  QTest::newRow("4 x 1, no padding") << QSize(4, 1);
  QTest::newRow("1 x 5") << QSize(1, 5);
  QTest::newRow("301 x 7") << QSize(301, 7);
}

void BmpWriterTest::fileLengthIsKnownBeforeWriting() {
  QFETCH(QSize, size);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  // Compared with a real encoding rather than fixed numbers, so the prediction and the writer
  // cannot drift apart unnoticed.
  QCOMPARE(bmp24FileBytes(size), qint64(encodeBmp24(image).size()));
}

QTEST_GUILESS_MAIN(BmpWriterTest)
#include "bmp_writer_test.moc"
