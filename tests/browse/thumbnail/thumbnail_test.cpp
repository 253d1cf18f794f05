#include "browse/thumbnail.h"

#include "platform/pictures/colour_fixtures.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_fixtures.h"
#include "platform/thumbnails/thumbnail_cache.h"
#include "support/exif_fixture.h"

#include <QPainter>
#include <QtTest>

#include <zlib.h>

using namespace yyf;

namespace {

const QSize kPanel(82, 82);
const QColor kButtonFace(240, 240, 240);

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 100);
  return bytes;
}

// Red everywhere the picture's top-left corner is, including a stripe through
// the middle, and the panel's own background colour in a block of its own.
QImage photoSharingCornerColour(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0, 90, 200));
  for (int x = 0; x < size.width(); ++x) image.setPixel(x, size.height() / 2, qRgb(255, 0, 0));
  image.setPixel(0, 0, qRgb(255, 0, 0));
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) image.setPixel(x, y, kButtonFace.rgb());
  return image;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
  QByteArray bytes;
  for (int shift : {24, 16, 8, 0}) bytes.append(char(data.size() >> shift));
  const QByteArray body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
  bytes.append(body);
  for (int shift : {24, 16, 8, 0}) bytes.append(char(crc >> shift));
  return bytes;
}

// A PNG whose header claims 12000 × 12000 pixels, more than any two decodes
// may share, and whose pixel data breaks off at once.
QByteArray hugePngHeader() {
  QByteArray header;
  for (int side : {12000, 12000})
    for (int shift : {24, 16, 8, 0}) header.append(char(side >> shift));
  header.append("\x08\x02\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
         pngChunk("IDAT", QByteArray("\x78\x9c", 2));
}

// The list's thumbnail of a file holding these bytes, made with nothing cached.
QImage thumbnailOfFile(const QByteArray& bytes) {
  QTemporaryDir dir;
  QTemporaryDir cache;
  const QString path = testing::writeFixture(dir.path(), "picture", bytes);
  return makeThumbnail({path, kPanel, kButtonFace, 1, cache.path()});
}

// The panel's image of the bytes decoded from memory at the drawn size: the
// picture placed as the fit mode puts it, over the background where it is
// transparent, the panel around it transparent.
QImage renderedFromBytes(const QByteArray& bytes) {
  QImage canvas(kPanel, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QBuffer device;
  device.setData(bytes);
  device.open(QIODevice::ReadOnly);
  const PictureHeader header = readPictureHeader(device);
  const QRect place = fitPicture(kPanel, header.size);
  if (place.isEmpty()) return canvas;
  QImage picture = decodePicture(bytes, place.size(), header);
  if (picture.isNull()) return canvas;
  if (picture.size() != place.size())
    picture = picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  if (picture.hasAlphaChannel()) painter.fillRect(place, kButtonFace);
  painter.drawImage(place.topLeft(), picture);
  return canvas;
}

bool transparentOutside(const QImage& thumbnail, const QRect& place) {
  for (int y = 0; y < thumbnail.height(); ++y)
    for (int x = 0; x < thumbnail.width(); ++x)
      if (qAlpha(thumbnail.pixel(x, y)) != (place.contains(x, y) ? 255 : 0)) return false;
  return true;
}

}  // namespace

class ThumbnailTest : public QObject {
  Q_OBJECT

 private slots:
  void fitGeometry_data() {
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("small, natural size centred")
        << kPanel << QSize(40, 30) << QRect(21, 26, 40, 30);
    QTest::newRow("twice as wide as the panel") << kPanel << QSize(164, 82) << QRect(0, 20, 82, 41);
    QTest::newRow("both steps move it down") << kPanel << QSize(164, 41) << QRect(0, 30, 82, 20);
    QTest::newRow("exactly the panel") << kPanel << QSize(82, 82) << QRect(0, 0, 82, 82);
    QTest::newRow("one pixel") << kPanel << QSize(1, 1) << QRect(40, 40, 1, 1);
    QTest::newRow("one column too wide") << kPanel << QSize(83, 82) << QRect(0, 0, 82, 81);
    QTest::newRow("tall") << kPanel << QSize(82, 164) << QRect(20, 0, 41, 82);
    QTest::newRow("narrow and tall") << kPanel << QSize(30, 200) << QRect(35, 0, 12, 82);
    QTest::newRow("camera 3:2") << kPanel << QSize(6000, 4000) << QRect(0, 14, 82, 54);
    // 267 × (82 / 267) falls short of 82 in floating point.
    QTest::newRow("full width kept exactly") << kPanel << QSize(267, 100) << QRect(0, 26, 82, 30);
    QTest::newRow("a line too thin to draw") << kPanel << QSize(1000, 1) << QRect(0, 40, 82, 0);
    QTest::newRow("other panel") << QSize(100, 50) << QSize(400, 100) << QRect(0, 12, 100, 25);
    QTest::newRow("no picture") << kPanel << QSize(0, 0) << QRect();
  }

  void fitGeometry() {
    QFETCH(QSize, panel);
    QFETCH(QSize, picture);
    QFETCH(QRect, placed);
    QCOMPARE(fitPicture(panel, picture), placed);
  }

  // Only the panel around the picture turns transparent; the picture's own
  // pixels stay, also where they share the top-left corner's colour or the
  // background colour.
  void noHolesInThePicture_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("place");
    QTest::newRow("png, natural size")
        << QByteArray("png") << QSize(40, 30) << QRect(21, 26, 40, 30);
    QTest::newRow("bmp, fills the panel")
        << QByteArray("bmp") << QSize(82, 82) << QRect(0, 0, 82, 82);
    QTest::newRow("png, scaled") << QByteArray("png") << QSize(164, 82) << QRect(0, 20, 82, 41);
    QTest::newRow("jpeg, natural size")
        << QByteArray("jpg") << QSize(40, 30) << QRect(21, 26, 40, 30);
  }

  void noHolesInThePicture() {
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(QRect, place);
    const QImage thumbnail = thumbnailOfFile(encoded(photoSharingCornerColour(size), format));
    QCOMPARE(thumbnail.size(), kPanel);
    QVERIFY(transparentOutside(thumbnail, place));
    if (format == "jpg") return;  // lossy: only the coverage is exact
    if (size == place.size()) {
      QCOMPARE(thumbnail.pixel(place.left(), place.top()), qRgb(255, 0, 0));
      QCOMPARE(thumbnail.pixel(place.left() + 3, place.top() + 3), kButtonFace.rgb());
    }
    const QRgb stripe = thumbnail.pixel(place.center().x(), place.top() + place.height() / 2);
    QVERIFY(qRed(stripe) > 100 && qAlpha(stripe) == 255);
  }

  void transparencyOfThePictureShowsTheBackground() {
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage thumbnail = thumbnailOfFile(encoded(clear, "png"));
    const QRect place(21, 26, 40, 30);
    QVERIFY(transparentOutside(thumbnail, place));
    QCOMPARE(thumbnail.pixel(30, 30), kButtonFace.rgb());
  }

  // A large JPEG is decoded at a reduced scale and then scaled smoothly:
  // the halves keep their colours up to the seam.
  void largeJpegScaledToTheDrawnSize() {
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(QColor(220, 30, 30));
    for (int y = 0; y < 1200; ++y)
      for (int x = 800; x < 1600; ++x) photo.setPixel(x, y, qRgb(30, 30, 220));
    const QImage thumbnail = thumbnailOfFile(encoded(photo, "jpg"));
    const QRect place(0, 10, 82, 61);
    QCOMPARE(fitPicture(kPanel, photo.size()), place);
    QVERIFY(transparentOutside(thumbnail, place));
    const QColor left = thumbnail.pixelColor(10, 40);
    const QColor right = thumbnail.pixelColor(70, 40);
    QVERIFY(left.red() > 190 && left.blue() < 60);
    QVERIFY(right.blue() > 190 && right.red() < 60);
  }

  void undecodableIsEmpty_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("text") << QByteArray("just some text, named like a picture");
    QTest::newRow("jpeg marker only") << QByteArray("\xff\xd8\xff\xe0", 4);
    QTest::newRow("png signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
  }

  void undecodableIsEmpty() {
    QFETCH(QByteArray, bytes);
    const QImage thumbnail = thumbnailOfFile(bytes);
    QCOMPARE(thumbnail.size(), kPanel);
    QVERIFY(transparentOutside(thumbnail, QRect()));
  }

  // With nothing cached and no EXIF thumbnail, a file's thumbnail is its
  // rendering; a file that cannot be read gives an empty one, and one that
  // claims to be huge is refused without decoding the claim.
  void filesWithoutCacheAreRendered() {
    QCOMPARE(readPictureSize(hugePngHeader()), QSize(12000, 12000));
    QTemporaryDir dir;
    QTemporaryDir cache;
    QVERIFY(dir.isValid() && cache.isValid());
    for (int k = 0; k < 40; ++k) {
      const QString path = dir.filePath(QStringLiteral("%1.png").arg(k));
      QByteArray bytes;
      if (k % 13 == 8) {
        bytes = hugePngHeader();
      } else if (k % 13 != 5) {
        QImage image(30 + 4 * k, 20 + 5 * k, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(k * 9, 255, 255));
        bytes = encoded(image, "png");
      }
      if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
      }
      const ThumbnailRequest request{path, kPanel, kButtonFace, 1, cache.path()};
      QCOMPARE(makeThumbnail(request), renderedFromBytes(bytes));
    }
  }

  // A camera-sized JPEG's thumbnail, read from its file a chunk at a time
  // (a progressive one without the scans its scale never reads), is the
  // rendering of the same decode from its bytes.
  void cameraJpegFilesAreRendered() {
    QImage photo(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
      for (int x = 0; x < photo.width(); ++x)
        photo.setPixel(x, y, qRgb(x * 255 / 2000, y * 255 / 1500, (x ^ y) & 0xFF));
    QTemporaryDir dir;
    QTemporaryDir cache;
    for (const testing::JpegKind kind :
         {testing::JpegKind::Colour, testing::JpegKind::Progressive}) {
      const QByteArray bytes = testing::jpegBytes(photo, {kind, 90});
      const QString path = testing::writeFixture(
          dir.path(), kind == testing::JpegKind::Colour ? "baseline.jpg" : "progressive.jpg",
          bytes);
      for (const qreal ratio : {1.0, 2.0}) {
        const QImage made = makeThumbnail({path, kPanel, kButtonFace, ratio, cache.path()});
        QCOMPARE(made.size(), kPanel * ratio);
        if (ratio == 1) QCOMPARE(made, renderedFromBytes(bytes));
      }
    }
  }

  // A photo in Adobe RGB shows in its own colours, whether its thumbnail is
  // decoded (and then stored in the shared cache, which holds sRGB) or taken
  // from its EXIF block, whose thumbnail is in the photo's colours too.
  void taggedPhotosShowAndAreCachedInSrgb() {
    const QByteArray adobe = testing::adobeRgbTestProfile();
    const QImage chart = testing::encodedFromSrgb(testing::colourChart(QSize(1024, 512)), adobe);
    testing::JpegOptions tagged;
    tagged.iccProfile = adobe;
    const QByteArray photo = testing::jpegBytes(chart, tagged);
    // Turned half round, to tell it from the photo's own decode.
    const QByteArray embedded = testing::jpegBytes(
        testing::encodedFromSrgb(testing::colourChart(QSize(160, 80)).mirrored(true, true), adobe));
    QTemporaryDir dir;
    QTemporaryDir cache;
    const QString decoded = testing::writeFixture(dir.path(), "decoded.jpg", photo);
    const QString withThumbnail =
        testing::writeFixture(dir.path(), "exif.jpg", testing::withExif(photo, embedded, 0));
    const QRect place = fitPicture(kPanel, chart.size());
    QList<QColor> turned = testing::chartColours();
    std::reverse(turned.begin(), turned.end());
    for (const auto& [path, expected] :
         {std::pair{decoded, testing::chartColours()}, std::pair{withThumbnail, turned}}) {
      const QImage made = makeThumbnail({path, kPanel, kButtonFace, 1, cache.path()});
      const QList<QColor> seen = testing::chartSamples(made.copy(place));
      QVERIFY2(testing::largestDifference(seen, expected) <= 3, qPrintable(path));
    }
    const ThumbnailCache shared(cache.path());
    const QImage stored(
        shared.pathFor(ThumbnailCache::describe(decoded), ThumbnailCache::Kind::Normal));
    QCOMPARE(stored.size(), QSize(128, 64));
    QVERIFY(testing::largestDifference(testing::chartSamples(stored), testing::chartColours()) <=
            3);
  }
};

QTEST_GUILESS_MAIN(ThumbnailTest)
#include "thumbnail_test.moc"
