// Reading an entry's size and turning it into a temporary bitmap, on real
// files, the real picture store and the real temporary folder.

#include "picture_fixtures.h"

#include "platform/files/temp_folder.h"
#include "platform/pictures/bitmap_object.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_store.h"
#include "render/picture_loading.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace yyf;
using namespace yyf::testing;

namespace {

const QRgb kTopLeft = qRgb(250, 0, 0), kTopRight = qRgb(0, 250, 0), kBottomLeft = qRgb(0, 0, 250),
           kBottomRight = qRgb(250, 250, 0);

// A picture whose four corner pixels differ from each other and from the rest.
QImage corners(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(qRgb(128, 128, 128));
  image.setPixel(0, 0, kTopLeft);
  image.setPixel(size.width() - 1, 0, kTopRight);
  image.setPixel(0, size.height() - 1, kBottomLeft);
  image.setPixel(size.width() - 1, size.height() - 1, kBottomRight);
  return image;
}

struct BmpHeader {
  int width = 0, height = 0, bits = 0;
};

BmpHeader bmpHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = file.read(54);
  if (b.size() < 54 || !b.startsWith("BM")) return {};
  return {qFromLittleEndian<qint32>(b.constData() + 18),
          qFromLittleEndian<qint32>(b.constData() + 22),
          qFromLittleEndian<quint16>(b.constData() + 28)};
}

QImage decodeFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? decodePicture(file.readAll()) : QImage();
}

}  // namespace

class PictureLoadingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void tempBitmapPathNamesTheHandle_data();
  void tempBitmapPathNamesTheHandle();
  void readsHeightThenWidth();
  void unreadableSizeIsZero();
  void oneTurnMakesAPortraitBmp();
  void twoTurnsGiveHalfATurn();
  void handleZeroWritesZeroTempBmp();
  void undecodableSourceLeavesEmptyBitmap();
  void failedTurnDoesNotPickUpAStaleBitmap();
  void turnFollowsExifOrientation();

 private:
  QTemporaryDir dir_;
  PictureStore store_;
  std::unique_ptr<TempFolder> temp_;
  QString landscape_;
};

void PictureLoadingTest::init() {
  temp_ = std::make_unique<TempFolder>();
  landscape_ = writeFixture(dir_.path(), "landscape.png", pngBytes(corners(QSize(4000, 3000))));
}

void PictureLoadingTest::tempBitmapPathNamesTheHandle_data() {
  QTest::addColumn<int>("handle");
  QTest::addColumn<QString>("name");
  QTest::newRow("5") << 5 << "5_temp.bmp";
  QTest::newRow("0") << 0 << "0_temp.bmp";
  QTest::newRow("large") << 2147483647 << "2147483647_temp.bmp";
}

void PictureLoadingTest::tempBitmapPathNamesTheHandle() {
  QFETCH(int, handle);
  QFETCH(QString, name);
  const QString path = TempBitmapPath(*temp_, handle);
  QCOMPARE(path, temp_->path() + name);
  QVERIFY(temp_->path().endsWith('/') && !path.contains("//"));
}

void PictureLoadingTest::readsHeightThenWidth() {
  PictureEntry entry;
  entry.Path = landscape_;
  const PictureSize size = ReadPictureSize(entry);
  QCOMPARE(size.Height, 3000);
  QCOMPARE(size.Width, 4000);
}

void PictureLoadingTest::unreadableSizeIsZero() {
  PictureEntry entry;
  for (const QString& path : {QString(), dir_.filePath("missing.jpg"),
                              writeFixture(dir_.path(), "text.jpg", "no picture")}) {
    entry.Path = path;
    const PictureSize size = ReadPictureSize(entry);
    QCOMPARE(size.Height, 0);
    QCOMPARE(size.Width, 0);
  }
}

void PictureLoadingTest::oneTurnMakesAPortraitBmp() {
  PictureEntry entry;
  entry.Path = landscape_;
  entry.Picture = store_.load(landscape_);
  const int before = entry.Picture;
  BitmapObject work;
  RotateEntryClockwise(entry, store_, *temp_, work);

  QCOMPARE(entry.Rotated, 1);
  QCOMPARE(entry.Path, temp_->path() + QString::number(before) + "_temp.bmp");
  QVERIFY(temp_->wrote(entry.Path));
  const BmpHeader header = bmpHeader(entry.Path);
  QCOMPARE(header.width, 3000);
  QCOMPARE(header.height, 4000);
  QCOMPARE(header.bits, 24);
  const PictureSize size = ReadPictureSize(entry);
  QCOMPARE(size.Height, 4000);
  QCOMPARE(size.Width, 3000);

  const QImage turned = decodeFile(entry.Path);
  QCOMPARE(turned.pixel(0, 0), kBottomLeft);
  QCOMPARE(turned.pixel(2999, 0), kTopLeft);
  QCOMPARE(turned.pixel(2999, 3999), kTopRight);
  QCOMPARE(turned.pixel(0, 3999), kBottomRight);

  QVERIFY(entry.Picture > before);
  QCOMPARE(store_.size(entry.Picture), QSize(3000, 4000));
  QVERIFY(!store_.contains(before));  // released: nothing draws it any more
}

void PictureLoadingTest::twoTurnsGiveHalfATurn() {
  PictureEntry entry;
  entry.Path = landscape_;
  entry.Picture = store_.load(landscape_);
  BitmapObject work;
  RotateEntryClockwise(entry, store_, *temp_, work);
  const int middle = entry.Picture;
  RotateEntryClockwise(entry, store_, *temp_, work);
  QCOMPARE(entry.Path, temp_->path() + QString::number(middle) + "_temp.bmp");
  const QImage turned = decodeFile(entry.Path);
  QCOMPARE(turned.size(), QSize(4000, 3000));
  QCOMPARE(turned.pixel(0, 0), kBottomRight);
  QCOMPARE(turned.pixel(3999, 2999), kTopLeft);
  QCOMPARE(turned.pixel(3999, 0), kBottomLeft);
  QCOMPARE(store_.size(entry.Picture), QSize(4000, 3000));
}

void PictureLoadingTest::handleZeroWritesZeroTempBmp() {
  PictureEntry entry;
  entry.Path = writeFixture(dir_.path(), "small.png", pngBytes(corners(QSize(30, 20))));
  BitmapObject work;
  RotateEntryClockwise(entry, store_, *temp_, work);
  QCOMPARE(entry.Path, temp_->path() + "0_temp.bmp");
  QCOMPARE(bmpHeader(entry.Path).width, 20);
  QVERIFY(entry.Picture > 0);
}

void PictureLoadingTest::undecodableSourceLeavesEmptyBitmap() {
  PictureEntry entry;
  entry.Path = writeFixture(dir_.path(), "broken.jpg", "\xFF\xD8\xFF garbage");
  entry.Picture = store_.load(entry.Path);
  QCOMPARE(entry.Picture, 0);
  BitmapObject work;
  RotateEntryClockwise(entry, store_, *temp_, work);
  QCOMPARE(entry.Rotated, 1);
  QCOMPARE(entry.Path, temp_->path() + "0_temp.bmp");
  QCOMPARE(QFileInfo(entry.Path).size(), 0);
  QCOMPARE(entry.Picture, 0);
  const PictureSize size = ReadPictureSize(entry);
  QCOMPARE(size.Height, 0);
  QCOMPARE(size.Width, 0);
}

void PictureLoadingTest::failedTurnDoesNotPickUpAStaleBitmap() {
  BitmapObject work;
  PictureEntry good;
  good.Path = writeFixture(dir_.path(), "small.png", pngBytes(corners(QSize(30, 20))));
  RotateEntryClockwise(good, store_, *temp_, work);  // fills 0_temp.bmp
  PictureEntry broken;
  broken.Path = writeFixture(dir_.path(), "broken.png", "\x89PNG\r\n\x1A\n broken");
  RotateEntryClockwise(broken, store_, *temp_, work);
  QCOMPARE(broken.Path, good.Path);
  QCOMPARE(broken.Picture, 0);
  QCOMPARE(ReadPictureSize(broken).Width, 0);
  // The entry turned first keeps its own loaded copy.
  QCOMPARE(store_.size(good.Picture), QSize(20, 30));
}

void PictureLoadingTest::turnFollowsExifOrientation() {
  // Stored 96 × 64 with EXIF 6: seen 64 × 96 with the stored bottom-left on
  // top-left; one more clockwise turn shows it 96 × 64, stored bottom-right first.
  const Quadrants quarters{Qt::red, Qt::green, Qt::blue, Qt::white};
  PictureEntry entry;
  entry.Path =
      writeFixture(dir_.path(), "camera.jpg",
                   jpegBytes(quadrantImage(QSize(96, 64), quarters), {JpegKind::Colour, 95, 6}));
  entry.Picture = store_.load(entry.Path);
  QCOMPARE(ReadPictureSize(entry).Height, 96);
  BitmapObject work;
  RotateEntryClockwise(entry, store_, *temp_, work);
  const QImage turned = decodeFile(entry.Path);
  QCOMPARE(turned.size(), QSize(96, 64));
  const QList<QColor> samples = quadrantSamples(turned);
  QVERIFY(samples[0].red() > 240 && samples[0].green() > 240 && samples[0].blue() > 240);
  QVERIFY(samples[3].red() > 240 && samples[3].green() < 16);
}

QTEST_GUILESS_MAIN(PictureLoadingTest)
#include "picture_loading_test.moc"
