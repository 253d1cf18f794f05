// The EXIF orientation values, their transforms checked against pictures
// turned by hand, and the APP1 parser on good and broken segments.

#include "picture_fixtures.h"

#include "platform/pictures/exif_orientation.h"

#include <QTest>

using namespace yyf;
using namespace yyf::testing;

namespace {

// A 3 × 2 picture whose pixels are all different.
QImage stored() {
  // The sides differ in length, so a transform that swaps them shows in the size as well as in the
  // pixels. Pixel (2, 1), for instance, is (160, 200, 7).
  QImage image(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgb(x * 80, y * 200, 7));
  return image;
}

// Where stored pixel (x, y) of a W × H picture is seen upright, written out
// from the EXIF definitions (row 0 / column 0 sides) rather than a transform.
QPoint upright(int orientation, int x, int y, int w, int h) {
  // From 5 up the sides swap, so x is taken from y and stays below h. With orientation 6 and a 3 ×
  // 2 picture, stored (0, 0) lands at (2 - 1 - 0, 0) = (1, 0), the top right corner of the 2 × 3
  // result.
  switch (orientation) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {h - 1 - y, x};
    case 7:
      return {h - 1 - y, w - 1 - x};
    case 8:
      return {y, w - 1 - x};
    default:
      return {x, y};
  }
}

}  // namespace

class ExifOrientationTest : public QObject {
  Q_OBJECT

 private slots:
  void transformTurnsLikeTheDefinition_data();
  void transformTurnsLikeTheDefinition();
  void readsTheTag_data();
  void readsTheTag();
};

void ExifOrientationTest::transformTurnsLikeTheDefinition_data() {
  QTest::addColumn<int>("orientation");
  for (int o = 1; o <= 8; ++o) QTest::addRow("%d", o) << o;
}

void ExifOrientationTest::transformTurnsLikeTheDefinition() {
  QFETCH(int, orientation);
  const QImage source = stored();
  const QImage turned = applyOrientation(source, ExifOrientation(orientation));
  // This ties orientedSize to the real transform; the literal sizes on the next line keep the two
  // from being wrong together.
  QCOMPARE(turned.size(), orientedSize(source.size(), ExifOrientation(orientation)));
  QCOMPARE(turned.size(), orientation >= 5 ? QSize(2, 3) : QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const QPoint at = upright(orientation, x, y, 3, 2);
      QCOMPARE(turned.pixel(at), source.pixel(x, y));
    }
  }
}

void ExifOrientationTest::readsTheTag_data() {
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<int>("expected");

  for (int o = 1; o <= 8; ++o) {
    QTest::addRow("%d little-endian", o) << exifPayload(o, false) << o;
    QTest::addRow("%d big-endian", o) << exifPayload(o, true) << o;
  }
  // 0 and 9 lie just outside the defined range of 1 to 8 and must read as 1, upright.
  QTest::newRow("value 0") << exifPayload(0, false) << 1;
  QTest::newRow("value 9") << exifPayload(9, true) << 1;
  QTest::newRow("not exif") << QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) << 1;
  QTest::newRow("empty") << QByteArray() << 1;
  QTest::newRow("header only") << exifPayload(6, false).left(8) << 1;
  // Six bytes of Exif header, eight of TIFF header and two of entry count, then half of the
  // 12-byte entry: its value is cut off.
  QTest::newRow("cut in the entry") << exifPayload(6, false).left(6 + 8 + 2 + 6) << 1;
  QByteArray badOffset = exifPayload(6, false);
  // The low byte of the little-endian IFD offset, which then points at least 240 bytes into the
  // TIFF data.
  badOffset[6 + 4] = char(0xF0);
  QTest::newRow("IFD offset past the end") << badOffset << 1;
  QByteArray hugeCount = exifPayload(6, true);
  // The entry count becomes 65535, but the one real entry still comes first, so 6 is found before
  // the data runs out.
  hugeCount[6 + 8] = char(0xFF);
  hugeCount[6 + 9] = char(0xFF);
  QTest::newRow("entry count past the end reads the entries there") << hugeCount << 6;
  QByteArray longType = exifPayload(6, false);
  // The entry starts at 6 + 10 with a two-byte tag, so its type is at 6 + 12.
  longType[6 + 12] = 4;  // LONG instead of SHORT
  QTest::newRow("wrong type") << longType << 1;
  QByteArray badMagic = exifPayload(6, false);
  badMagic[6 + 2] = 43;
  QTest::newRow("not TIFF") << badMagic << 1;
}

void ExifOrientationTest::readsTheTag() {
  QFETCH(QByteArray, payload);
  QFETCH(int, expected);
  QCOMPARE(int(exifOrientationFromApp1(payload)), expected);
}

QTEST_GUILESS_MAIN(ExifOrientationTest)
#include "exif_orientation_test.moc"
