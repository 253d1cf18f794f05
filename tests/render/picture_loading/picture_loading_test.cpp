// Reading an entry's size, turning it, and the full-size turned copy a page
// is drawn through, on real files, the real picture store and the real
// temporary folder.

#include "picture_fixtures.h"

#include "platform/files/temp_folder.h"
#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_store.h"
#include "render/picture_loading.h"
#include "support/scoped_env.h"
#include "support/small_tmpfs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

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

// The files of the private folder but its marker.
QStringList filesIn(const TempFolder& temp) {
  return QDir(temp.path()).entryList(QDir::Files);
}

}  // namespace

class PictureLoadingTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void tempBitmapPathNamesTheHandle_data();
  void tempBitmapPathNamesTheHandle();
  void readsHeightThenWidthOfTheLoadedPicture();
  void sizeOutlivesTheFile();
  void unreadableSizeIsZero();
  void oneTurnIsMadeInMemory();
  void twoTurnsGiveHalfATurn();
  void restoreGoesBackToTheSource();
  void entryWithoutPictureIsNotTurned();
  void turningWritesNothing();
  void turnFollowsExifOrientation();

 private:
  PictureEntry entryOf(const QString& path);

  QTemporaryDir dir_;
  PictureStore store_;
  std::unique_ptr<TempFolder> temp_;
  QString landscape_;
};

void PictureLoadingTest::init() {
  temp_ = std::make_unique<TempFolder>();
  landscape_ = writeFixture(dir_.path(), "landscape.png", pngBytes(corners(QSize(4000, 3000))));
}

PictureEntry PictureLoadingTest::entryOf(const QString& path) {
  PictureEntry entry;
  entry.Path = entry.Source = path;
  entry.Picture = store_.load(path);
  return entry;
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

void PictureLoadingTest::readsHeightThenWidthOfTheLoadedPicture() {
  const PictureEntry entry = entryOf(landscape_);
  const PictureSize size = ReadPictureSize(entry, store_);
  QCOMPARE(size.Height, 3000);
  QCOMPARE(size.Width, 4000);
}

// Sizes come from what was loaded: a file replaced or deleted afterwards
// changes nothing.
void PictureLoadingTest::sizeOutlivesTheFile() {
  const QString path = writeFixture(dir_.path(), "p.png", pngBytes(corners(QSize(60, 40))));
  const PictureEntry entry = entryOf(path);
  writeFixture(dir_.path(), "p.png", pngBytes(corners(QSize(10, 90))));
  QCOMPARE(ReadPictureSize(entry, store_).Width, 60);
  QVERIFY(QFile::remove(path));
  QCOMPARE(ReadPictureSize(entry, store_).Height, 40);
}

void PictureLoadingTest::unreadableSizeIsZero() {
  for (const QString& path : {QString(), dir_.filePath("missing.jpg"),
                              writeFixture(dir_.path(), "text.jpg", "no picture")}) {
    const PictureEntry entry = entryOf(path);
    QCOMPARE(entry.Picture, 0);
    const PictureSize size = ReadPictureSize(entry, store_);
    QCOMPARE(size.Height, 0);
    QCOMPARE(size.Width, 0);
  }
}

// The turn itself writes nothing: the entry names the copy a page at full
// resolution will be drawn through, and shows the picture turned.
void PictureLoadingTest::oneTurnIsMadeInMemory() {
  PictureEntry entry = entryOf(landscape_);
  const int before = entry.Picture;
  QVERIFY(RotateEntryClockwise(entry, store_, *temp_));

  QCOMPARE(entry.Rotated, 1);
  QCOMPARE(entry.Path, temp_->path() + QString::number(before) + "_temp.bmp");
  QCOMPARE(entry.Source, landscape_);
  QVERIFY(filesIn(*temp_).isEmpty());
  const PictureSize size = ReadPictureSize(entry, store_);
  QCOMPARE(size.Height, 4000);
  QCOMPARE(size.Width, 3000);
  QVERIFY(entry.Picture > before);
  QCOMPARE(entry.UprightPicture, before);

  const QImage turned = store_.image(entry.Picture, QSize(3000, 4000));
  QCOMPARE(turned.size(), QSize(3000, 4000));
  QCOMPARE(turned.pixel(0, 0), kBottomLeft);
  QCOMPARE(turned.pixel(2999, 0), kTopLeft);
  QCOMPARE(turned.pixel(2999, 3999), kTopRight);
  QCOMPARE(turned.pixel(0, 3999), kBottomRight);
}

void PictureLoadingTest::twoTurnsGiveHalfATurn() {
  PictureEntry entry = entryOf(landscape_);
  const int upright = entry.Picture;
  QVERIFY(RotateEntryClockwise(entry, store_, *temp_));
  const int middle = entry.Picture;
  QVERIFY(RotateEntryClockwise(entry, store_, *temp_));
  QCOMPARE(entry.Path, temp_->path() + QString::number(middle) + "_temp.bmp");
  QVERIFY(!store_.contains(middle));
  QCOMPARE(entry.UprightPicture, upright);
  const QImage turned = store_.fullImage(entry.Picture);
  QCOMPARE(turned.size(), QSize(4000, 3000));
  QCOMPARE(turned.pixel(0, 0), kBottomRight);
  QCOMPARE(turned.pixel(3999, 2999), kTopLeft);
  QCOMPARE(turned.pixel(3999, 0), kBottomLeft);
}

// Restoring goes back to what was loaded from the entry's own file, without
// reading it again: a file replaced meanwhile does not come in.
void PictureLoadingTest::restoreGoesBackToTheSource() {
  const QString path = writeFixture(dir_.path(), "w.png", pngBytes(corners(QSize(90, 60))));
  PictureEntry entry = entryOf(path);
  const int upright = entry.Picture;
  QVERIFY(RotateEntryClockwise(entry, store_, *temp_));
  const int turned = entry.Picture;
  writeFixture(dir_.path(), "w.png", pngBytes(corners(QSize(20, 20))));
  RestoreEntrySource(entry, store_);
  QCOMPARE(entry.Path, path);
  QCOMPARE(entry.Picture, upright);
  QCOMPARE(entry.UprightPicture, 0);
  QVERIFY(!store_.contains(turned));
  QCOMPARE(ReadPictureSize(entry, store_).Width, 90);
  QCOMPARE(entry.Rotated, 1);  // the placement is left for the next layout
  QVERIFY(!entry.LaidOut);
  // An upright entry stays as it is.
  RestoreEntrySource(entry, store_);
  QCOMPARE(entry.Picture, upright);
}

// Nothing loaded, nothing to turn: no copy of a name shared by every entry
// without a picture.
void PictureLoadingTest::entryWithoutPictureIsNotTurned() {
  PictureEntry entry = entryOf(writeFixture(dir_.path(), "broken.jpg", "\xFF\xD8\xFF garbage"));
  QCOMPARE(entry.Picture, 0);
  QVERIFY(!RotateEntryClockwise(entry, store_, *temp_));
  QCOMPARE(entry.Rotated, 0);
  QCOMPARE(entry.Path, dir_.filePath("broken.jpg"));
  QVERIFY(filesIn(*temp_).isEmpty());
}

// A turn is made in memory and on paper by the page's matrix: a large photo turns with a
// temporary folder on a disk of 1 MB, and nothing is written there.
void PictureLoadingTest::turningWritesNothing() {
  SmallTmpfs disk("1m");
  if (!disk.mounted()) QSKIP("mounting a tmpfs needs root");
  TempFolder small;
  const QString folder = [&] {
    const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(disk.path()));
    return small.path();
  }();
  QVERIFY(folder.startsWith(disk.path()));
  PictureEntry entry = entryOf(landscape_);
  QVERIFY(RotateEntryClockwise(entry, store_, small));
  QCOMPARE(entry.Rotated, 1);
  QCOMPARE(ReadPictureSize(entry, store_).Height, 4000);
  QVERIFY(filesIn(small).isEmpty());
  small.removeAll();
}

void PictureLoadingTest::turnFollowsExifOrientation() {
  // Stored 96 × 64 with EXIF 6: seen 64 × 96 with the stored bottom-left on
  // top-left; one more clockwise turn shows it 96 × 64, stored bottom-right first.
  const Quadrants quarters{Qt::red, Qt::green, Qt::blue, Qt::white};
  PictureEntry entry = entryOf(
      writeFixture(dir_.path(), "camera.jpg",
                   jpegBytes(quadrantImage(QSize(96, 64), quarters), {JpegKind::Colour, 95, 6})));
  QCOMPARE(ReadPictureSize(entry, store_).Height, 96);
  QVERIFY(RotateEntryClockwise(entry, store_, *temp_));
  const QImage turned = store_.fullImage(entry.Picture);
  QCOMPARE(turned.size(), QSize(96, 64));
  const QList<QColor> samples = quadrantSamples(turned);
  QVERIFY(samples[0].red() > 240 && samples[0].green() > 240 && samples[0].blue() > 240);
  QVERIFY(samples[3].red() > 240 && samples[3].green() < 16);
}

QTEST_GUILESS_MAIN(PictureLoadingTest)
#include "picture_loading_test.moc"
