// The resolution picture files state for paper, read from the files Qt and libexif write.

#include "platform/pictures/picture_resolution.h"

#include "colour_fixtures.h"
#include "picture_fixtures.h"
#include "support/exif_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using yyf::statedResolution;
using yyf::testing::lyingPngChunk;
using yyf::testing::withPngChunk;

namespace {

constexpr double kInchesPerMetre = 1 / 0.0254;

// Qt stores whole dots per metre: 300 per inch becomes qRound(11811.02) = 11811, which is why the
// PNG rows expect 11811 / kInchesPerMetre.
QByteArray encoded(const char* format, double dotsPerInch) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  image.setDotsPerMeterX(qRound(dotsPerInch * kInchesPerMetre));
  image.setDotsPerMeterY(qRound(dotsPerInch * kInchesPerMetre));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The JFIF segment's units and densities rewritten in place.
QByteArray withJfif(QByteArray jpeg, int units, int density) {
  // The length 5 keeps the closing zero in the search. Two version bytes follow it, then the units
  // at 7 and the two densities at 8 and 10, high byte first.
  const qsizetype at = jpeg.indexOf(QByteArray("JFIF\0", 5));
  if (at < 0) qFatal("Qt wrote no JFIF segment");
  jpeg[at + 7] = char(units);
  for (qsizetype i : {at + 8, at + 10}) {
    jpeg[i] = char(density >> 8);
    jpeg[i + 1] = char(density & 0xFF);
  }
  return jpeg;
}

// The PNG without its pHYs chunk: length, type, 9 bytes of data, CRC.
QByteArray withoutPhys(QByteArray png) {
  const qsizetype at = png.indexOf("pHYs");
  if (at < 4) qFatal("Qt wrote no pHYs chunk");
  // The length field stands before the type, so the removal starts 4 bytes ahead of the match and
  // takes 21 bytes. Other chunks keep valid CRCs, since each covers only its own chunk.
  return png.remove(at - 4, 4 + 4 + 9 + 4);
}

// The JPEG with an EXIF block that states XResolution and ResolutionUnit.
QByteArray withExifResolution(const QByteArray& jpeg, unsigned numerator, unsigned denominator,
                              int unit) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, EXIF_BYTE_ORDER_MOTOROLA);
  ExifEntry* x = exif_entry_new();
  // The entry has to join the IFD before it is initialized, because libexif takes the byte order
  // from the parent block. The IFD holds its own reference, so ours can be released afterwards.
  exif_content_add_entry(data->ifd[EXIF_IFD_0], x);
  exif_entry_initialize(x, EXIF_TAG_X_RESOLUTION);
  exif_set_rational(x->data, EXIF_BYTE_ORDER_MOTOROLA, ExifRational{numerator, denominator});
  exif_entry_unref(x);
  ExifEntry* u = exif_entry_new();
  exif_content_add_entry(data->ifd[EXIF_IFD_0], u);
  exif_entry_initialize(u, EXIF_TAG_RESOLUTION_UNIT);
  exif_set_short(u->data, EXIF_BYTE_ORDER_MOTOROLA, ExifShort(unit));
  exif_entry_unref(u);
  return yyf::testing::withExifBlock(jpeg, yyf::testing::savedExifBlock(data));
}

}  // namespace

class PictureResolutionTest : public QObject {
  Q_OBJECT

 private slots:
  // An expected 0.0 means that the file states no resolution.
  void stated_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("resolution");
    const QByteArray jpeg300 = encoded("JPG", 300);
    QTest::newRow("JFIF per inch") << jpeg300 << 300.0;
    // Unit 2 is per centimetre, so 118 gives 299.72 per inch.
    QTest::newRow("JFIF per centimetre") << withJfif(jpeg300, 2, 118) << 118 * 2.54;
    QTest::newRow("JFIF aspect ratio only") << withJfif(jpeg300, 0, 1) << 0.0;
    QTest::newRow("EXIF per inch before JFIF") << withExifResolution(jpeg300, 350, 1, 2) << 350.0;
    // 200 / 2 is 100 per centimetre, hence 254 per inch; EXIF numbers its units differently from
    // JFIF, with 2 for inches and 3 for centimetres.
    QTest::newRow("EXIF per centimetre") << withExifResolution(jpeg300, 200, 2, 3) << 254.0;
    QTest::newRow("EXIF of no meaning leaves JFIF")
        << withExifResolution(jpeg300, 72, 0, 2) << 300.0;
    QTest::newRow("EXIF without resolution leaves JFIF")
        << yyf::testing::withExif(jpeg300, {}, 6) << 300.0;
    QTest::newRow("PNG pHYs") << encoded("PNG", 300) << 11811 / kInchesPerMetre;
    QTest::newRow("PNG, a long text chunk before pHYs")
        << withPngChunk(encoded("PNG", 300), "tEXt",
                        QByteArray("Comment", 8) + QByteArray(200000 - 8, 'x'))
        << 11811 / kInchesPerMetre;
    // A chunk that claims 2 GB and is not there: nothing is allocated for it.
    QTest::newRow("PNG, a chunk claiming 2 GB") << lyingPngChunk() << 0.0;
    QTest::newRow("PNG without pHYs") << withoutPhys(encoded("PNG", 300)) << 0.0;
    QTest::newRow("BMP") << encoded("BMP", 300) << 0.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
    // Twelve bytes end after the first version byte, just before the units and densities.
    QTest::newRow("JPEG cut inside its JFIF") << jpeg300.left(12) << 0.0;
    // Twenty bytes hold the signature, the length and type of IHDR, and the width.
    QTest::newRow("PNG cut inside its header") << encoded("PNG", 300).left(20) << 0.0;
    QTest::newRow("text") << QByteArray("no picture at all") << 0.0;
  }

  void stated() {
    QFETCH(QByteArray, file);
    QFETCH(double, resolution);
    // The tolerance is far below the 0.28 between 300 and 299.72, so a value from the wrong unit
    // or source still fails.
    QVERIFY2(std::abs(statedResolution(file) - resolution) < 0.01,
             qPrintable(QString::number(statedResolution(file))));
  }
};

QTEST_MAIN(PictureResolutionTest)
#include "picture_resolution_test.moc"
