// Handles of the picture store: never reused, immune to the file changing,
// shared between loads of an unchanged file, released for good.

#include "picture_fixtures.h"

#include "platform/pictures/picture_store.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace yyf;
using namespace yyf::testing;

namespace {

const Quadrants kColours{Qt::red, Qt::green, Qt::blue, Qt::white};

QByteArray jpeg(QSize size) {
  return jpegBytes(quadrantImage(size, kColours));
}

}  // namespace

class PictureStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }
  void handlesAreNewAndNeverReused();
  void badPathsGiveZero_data();
  void badPathsGiveZero();
  void sizeIsUpright();
  void imageCoversWhatIsAsked();
  void fullImageIsWholeAndNotKept();
  void handleOutlivesTheFile();
  void keepingOnlyTheFile();
  void unchangedFileSharesData();
  void changedFileIsLoadedAnew();
  void releaseForgetsOnlyThatHandle();
  void unknownHandlesAreIgnored();

 private:
  QTemporaryDir dir_;
};

void PictureStoreTest::handlesAreNewAndNeverReused() {
  PictureStore store;
  const QString a = writeFixture(dir_.path(), "a.jpg", jpeg(QSize(64, 48)));
  const QString b =
      writeFixture(dir_.path(), "b.png", pngBytes(quadrantImage(QSize(10, 8), kColours)));
  const int first = store.load(a);
  const int second = store.load(b);
  QVERIFY(first > 0);
  QVERIFY(second > first);
  store.release(second);
  const int third = store.load(b);
  QVERIFY(third > second);
  QVERIFY(!store.contains(second));
  QVERIFY(store.contains(first) && store.contains(third));
}

void PictureStoreTest::badPathsGiveZero_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty path") << QString() << QByteArray();
  QTest::newRow("missing") << "missing.jpg" << QByteArray();
  QTest::newRow("empty file") << "empty.jpg" << QByteArray("");
  QTest::newRow("text named jpg") << "text.jpg" << QByteArray("hello, no picture");
  QTest::newRow("header only") << "header.jpg" << jpeg(QSize(64, 48)).left(300);
  QTest::newRow("png cut") << "cut.png"
                           << pngBytes(quadrantImage(QSize(64, 48), kColours)).left(60);
}

void PictureStoreTest::badPathsGiveZero() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  PictureStore store;
  QString path;
  if (!name.isEmpty())
    path = bytes.isNull() ? dir_.filePath(name) : writeFixture(dir_.path(), name, bytes);
  QCOMPARE(store.load(path), 0);
  QVERIFY(!store.contains(0));
}

void PictureStoreTest::sizeIsUpright() {
  PictureStore store;
  const QString path =
      writeFixture(dir_.path(), "turned.jpg",
                   jpegBytes(quadrantImage(QSize(96, 64), kColours), {JpegKind::Colour, 90, 8}));
  const int handle = store.load(path);
  QCOMPARE(store.size(handle), QSize(64, 96));
  QCOMPARE(store.image(handle, QSize(64, 96)).size(), QSize(64, 96));
  QCOMPARE(store.size(handle + 1), QSize());
}

void PictureStoreTest::imageCoversWhatIsAsked() {
  PictureStore store;
  const int handle = store.load(writeFixture(dir_.path(), "big.jpg", jpeg(QSize(3200, 2400))));
  const QImage thumb = store.image(handle, QSize(80, 80));
  QCOMPARE(thumb.size(), QSize(400, 300));  // 1/8, the smallest DCT scale
  const QImage preview = store.image(handle, QSize(594, 420));
  QCOMPARE(preview.size(), QSize(800, 600));
  // The larger decode is kept and serves the smaller request again.
  QCOMPARE(store.image(handle, QSize(80, 80)).constBits(), preview.constBits());

  const int small = store.load(
      writeFixture(dir_.path(), "small.png", pngBytes(quadrantImage(QSize(40, 30), kColours))));
  QCOMPARE(store.image(small, QSize(594, 420)).size(), QSize(40, 30));
}

void PictureStoreTest::fullImageIsWholeAndNotKept() {
  PictureStore store;
  const int handle = store.load(writeFixture(dir_.path(), "big.jpg", jpeg(QSize(1600, 1200))));
  const QImage full = store.fullImage(handle);
  QCOMPARE(full.size(), QSize(1600, 1200));
  QVERIFY(store.image(handle, QSize(80, 80)).width() < 1600);
  QCOMPARE(store.image(handle, QSize()).size(), QSize(1600, 1200));
  QVERIFY(store.fullImage(0).isNull());
}

void PictureStoreTest::handleOutlivesTheFile() {
  PictureStore store;
  const QString path = writeFixture(dir_.path(), "p.jpg", jpeg(QSize(64, 48)));
  const int handle = store.load(path);
  writeFixture(dir_.path(), "p.jpg", jpeg(QSize(32, 32)));
  QCOMPARE(store.size(handle), QSize(64, 48));
  QVERIFY(QFile::remove(path));
  QCOMPARE(store.fullImage(handle).size(), QSize(64, 48));
  QCOMPARE(store.image(handle, QSize(64, 48)).pixelColor(8, 8).red() > 240, true);
}

// A large bitmap of the tool's own is kept as its file, not as a copy of
// its bytes; it still gives its whole picture on request.
void PictureStoreTest::keepingOnlyTheFile() {
  QImage picture(2000, 1500, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  const QString path = dir_.filePath("own.bmp");
  QVERIFY(picture.save(path, "BMP"));
  const qint64 fileBytes = QFileInfo(path).size();
  PictureStore store;
  const int copied = store.load(path);
  QVERIFY(store.retainedBytes() >= fileBytes);
  store.release(copied);
  QCOMPARE(store.retainedBytes(), 0);
  const int kept = store.load(path, PictureStore::Keep::FileOnly);
  QVERIFY(kept > 0);
  QVERIFY2(store.retainedBytes() < fileBytes / 4, QByteArray::number(store.retainedBytes()));
  QCOMPARE(store.size(kept), QSize(2000, 1500));
  const QImage full = store.fullImage(kept);
  QCOMPARE(full.size(), QSize(2000, 1500));
  QCOMPARE(full.pixel(1999, 1499), qRgb(10, 200, 30));
  QCOMPARE(store.image(kept, QSize(200, 150)).pixel(5, 5), qRgb(10, 200, 30));
}

void PictureStoreTest::unchangedFileSharesData() {
  PictureStore store;
  const QString path = writeFixture(dir_.path(), "p.jpg", jpeg(QSize(640, 480)));
  const int first = store.load(path);
  const int second = store.load(path);
  QVERIFY(second > first);
  QCOMPARE(store.image(second, QSize(80, 80)).constBits(),
           store.image(first, QSize(80, 80)).constBits());
  store.release(first);
  QCOMPARE(store.size(second), QSize(640, 480));
  // Still shared by a live handle: a third load finds it.
  const int third = store.load(path);
  QCOMPARE(store.image(third, QSize(80, 80)).constBits(),
           store.image(second, QSize(80, 80)).constBits());
}

void PictureStoreTest::changedFileIsLoadedAnew() {
  PictureStore store;
  const QString path = writeFixture(dir_.path(), "p.jpg", jpeg(QSize(64, 48)));
  const int first = store.load(path);
  // Same length, same modification time: only the change time tells.
  struct stat before;
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
  QByteArray other = jpegBytes(quadrantImage(QSize(48, 64), kColours));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(other);
  file.close();
  const timespec times[2] = {before.st_atim, before.st_mtim};
  QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  const int second = store.load(path);
  QCOMPARE(store.size(first), QSize(64, 48));
  QCOMPARE(store.size(second), QSize(48, 64));
}

void PictureStoreTest::releaseForgetsOnlyThatHandle() {
  PictureStore store;
  const QString path = writeFixture(dir_.path(), "p.jpg", jpeg(QSize(64, 48)));
  const int a = store.load(path);
  const int b = store.load(path);
  store.release(a);
  QVERIFY(!store.contains(a));
  QCOMPARE(store.size(a), QSize());
  QVERIFY(store.image(a, QSize(10, 10)).isNull());
  QVERIFY(store.fullImage(a).isNull());
  QVERIFY(store.contains(b));
  QVERIFY(!store.fullImage(b).isNull());
  store.release(b);
  QVERIFY(!store.contains(b));
}

void PictureStoreTest::unknownHandlesAreIgnored() {
  PictureStore store;
  store.release(0);
  store.release(-3);
  store.release(42);
  QVERIFY(!store.contains(0));
  QVERIFY(store.image(42, QSize(10, 10)).isNull());
}

QTEST_GUILESS_MAIN(PictureStoreTest)
#include "picture_store_test.moc"
