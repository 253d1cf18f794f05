// Handles of the picture store: never reused, immune to the file changing,
// shared between loads of an unchanged file, released for good.

#include "picture_fixtures.h"

#include "platform/pictures/picture_store.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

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
  void fileCutAfterItsHeaderDrawsNothing();
  void largeFileIsKeptOpen();
  void openFilesAreBounded();
  void readableAsLongAsTheBytesAreThere_data();
  void readableAsLongAsTheBytesAreThere();
  void turnedHandleTurnsInMemory();
  void turnsAddUp_data();
  void turnsAddUp();
  void fewDecodesAreKept();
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

// Loading reads the header only: a file cut short after it is laid out by
// its size but draws nothing.
void PictureStoreTest::fileCutAfterItsHeaderDrawsNothing() {
  PictureStore store;
  const int handle = store.load(writeFixture(
      dir_.path(), "cut.png", pngBytes(quadrantImage(QSize(64, 48), kColours)).left(60)));
  QVERIFY(handle > 0);
  QCOMPARE(store.size(handle), QSize(64, 48));
  QVERIFY(store.image(handle, QSize(64, 48)).isNull());
  QVERIFY(store.fullImage(handle).isNull());
}

namespace {

// The length of a 24-bit BMP file of this size: rows padded to 4 bytes.
qint64 bmp24FileBytes(QSize size) {
  return 54 + qint64((size.width() * 3 + 3) / 4 * 4) * size.height();
}

// A black 24-bit BMP of the given size, sparse on disk.
QString sparseBmp(const QString& dir, const QString& name, QSize size) {
  QImage corner(1, 1, QImage::Format_RGB32);
  corner.fill(Qt::black);
  QByteArray header = bmpBytes(corner, 24).left(54);
  qToLittleEndian<qint32>(size.width(), header.data() + 18);
  qToLittleEndian<qint32>(size.height(), header.data() + 22);
  const qint64 length = bmp24FileBytes(size);
  qToLittleEndian<quint32>(quint32(length), header.data() + 2);
  qToLittleEndian<quint32>(quint32(length - 54), header.data() + 34);
  const QString path = writeFixture(dir, name, header);
  return QFile::resize(path, length) ? path : QString();
}

}  // namespace

// A file too large to copy into memory is held open: renamed or deleted,
// it still gives its picture.
void PictureStoreTest::largeFileIsKeptOpen() {
  const QSize size(4800, 4800);
  const QString path = sparseBmp(dir_.path(), "scan.bmp", size);
  QVERIFY(!path.isEmpty());
  PictureStore store;
  const int handle = store.load(path);
  QVERIFY(handle > 0);
  QVERIFY2(store.retainedBytes() < bmp24FileBytes(size) / 10,
           QByteArray::number(store.retainedBytes()));
  QVERIFY(QFile::rename(path, dir_.filePath("moved.bmp")));
  QVERIFY(QFile::remove(dir_.filePath("moved.bmp")));
  const QImage shown = store.image(handle, QSize(480, 480));
  QVERIFY(!shown.isNull());
  QCOMPARE(shown.pixel(10, 10), qRgb(0, 0, 0));
  QCOMPARE(store.fullImage(handle).size(), size);
}

// Past the files it keeps in memory and those it keeps open, the store
// reads a picture again by its path: many selected files never use up the
// process's descriptors. Such a picture is gone with its file.
void PictureStoreTest::openFilesAreBounded() {
  QTemporaryDir many;
  PictureStore store;
  QList<int> handles;
  for (int k = 0; k < 64 + 256 + 4; ++k) {
    const QString path =
        sparseBmp(many.path(), QStringLiteral("p%1.bmp").arg(k), QSize(600, 600));  // 1 MB
    QVERIFY(!path.isEmpty());
    handles.append(store.load(path));
    QVERIFY(handles.last() > 0);
  }
  QVERIFY(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size() >= 256);
  for (const QString& name : QDir(many.path()).entryList(QDir::Files))
    QVERIFY(QFile::remove(many.filePath(name)));
  QVERIFY(!store.fullImage(handles.first()).isNull());  // bytes in memory
  QVERIFY(!store.fullImage(handles[100]).isNull());     // file kept open
  QVERIFY(store.fullImage(handles.last()).isNull());    // read by path: gone
  // Releasing open ones lets a later load keep its file open again.
  for (int k = 64; k < 74; ++k) store.release(handles[k]);
  const QString again = sparseBmp(many.path(), "again.bmp", QSize(600, 600));
  const int handle = store.load(again);
  QVERIFY(QFile::remove(again));
  QVERIFY(!store.fullImage(handle).isNull());
}

void PictureStoreTest::readableAsLongAsTheBytesAreThere_data() {
  QTest::addColumn<int>("held");  // 0 in memory, 1 kept open, 2 by its path
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("readable");
  const char* held[] = {"in memory", "kept open", "by its path"};
  const bool readableRewritten[] = {true, false, false};
  const bool readableRemoved[] = {true, true, false};
  for (int k = 0; k < 3; ++k) {
    QTest::addRow("%s, unchanged", held[k]) << k << "none" << true;
    QTest::addRow("%s, rewritten", held[k]) << k << "rewritten" << readableRewritten[k];
    QTest::addRow("%s, removed", held[k]) << k << "removed" << readableRemoved[k];
    QTest::addRow("%s, replaced", held[k]) << k << "replaced" << readableRemoved[k];
  }
}

// readable() tells, from the file's status alone, whether a page would get the bytes: a copy in
// memory outlives any change, a file kept open its removal or replacement, a file read by its path
// nothing.
void PictureStoreTest::readableAsLongAsTheBytesAreThere() {
  QFETCH(int, held);
  QFETCH(QString, change);
  QFETCH(bool, readable);
  QTemporaryDir files;
  PictureStore store;
  const QString small =
      writeFixture(files.path(), "small.png", pngBytes(quadrantImage(QSize(10, 8), kColours)));
  QList<int> handles{store.load(small)};
  // Beyond the bytes it copies: each is kept open, up to 256 of them, then read by its path.
  QString large;
  for (int k = 0; k < 257; ++k) {
    const QString path =
        sparseBmp(files.path(), QStringLiteral("p%1.bmp").arg(k), QSize(4800, 4800));
    QVERIFY(!path.isEmpty());
    handles.append(store.load(path));
    if (k == (held == 1 ? 100 : 256)) large = path;
  }
  const QString path = held == 0 ? small : large;
  const int handle = handles[held == 0 ? 0 : held == 1 ? 101 : 257];
  QVERIFY(handle > 0);
  QVERIFY(store.readable(handle));
  const QByteArray other = pngBytes(quadrantImage(QSize(12, 9), kColours));
  if (change == "rewritten") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(other), other.size());
  } else if (change == "removed") {
    QVERIFY(QFile::remove(path));
  } else if (change == "replaced") {
    const QString next = writeFixture(files.path(), "next.png", other);
    QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) ==
            0);
  }
  QCOMPARE(store.readable(handle), readable);
  // As a page would have it.
  QCOMPARE(!store.pageSource(handle).bytes.isEmpty(), readable);
  QVERIFY(!store.readable(0));
  QVERIFY(!store.readable(handles.last() + 1));
}

// A turned handle shows the same picture a quarter turn clockwise: pixel
// (x, y) of an H-row picture lands at column H - 1 - y, row x. Nothing is
// decoded or kept twice for it, and it outlives the handle it came from.
void PictureStoreTest::turnedHandleTurnsInMemory() {
  QImage source(7, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) source.setPixel(x, y, qRgb(x * 30, y * 60, 200));
  PictureStore store;
  const int upright = store.load(writeFixture(dir_.path(), "p.png", pngBytes(source)));
  const qint64 held = store.retainedBytes();
  const int turned = store.turned(upright);
  QVERIFY(turned > upright);
  QCOMPARE(store.size(turned), QSize(4, 7));
  QCOMPARE(store.retainedBytes(), held);
  store.release(upright);
  const QImage full = store.fullImage(turned).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(full.size(), QSize(4, 7));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) QCOMPARE(full.pixel(3 - y, x), source.pixel(x, y));
  QCOMPARE(store.image(turned, QSize(4, 7)).convertToFormat(QImage::Format_RGB32), full);
  QCOMPARE(store.turned(0), 0);
  QCOMPARE(store.turned(upright), 0);  // released
}

void PictureStoreTest::turnsAddUp_data() {
  QTest::addColumn<int>("turns");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("topLeftQuadrant");  // of the upright picture, clockwise from top-left
  QTest::newRow("one") << 1 << QSize(48, 64) << 3;
  QTest::newRow("two") << 2 << QSize(64, 48) << 2;
  QTest::newRow("three") << 3 << QSize(48, 64) << 1;
  QTest::newRow("four") << 4 << QSize(64, 48) << 0;
}

void PictureStoreTest::turnsAddUp() {
  QFETCH(int, turns);
  QFETCH(QSize, size);
  QFETCH(int, topLeftQuadrant);
  // Quadrants red, green (top right), white (bottom right), blue (bottom left).
  const QColor clockwise[] = {Qt::red, Qt::green, Qt::white, Qt::blue};
  PictureStore store;
  int handle = store.load(writeFixture(
      dir_.path(), "q.png",
      pngBytes(quadrantImage(QSize(64, 48), {Qt::red, Qt::green, Qt::blue, Qt::white}))));
  for (int k = 0; k < turns; ++k) handle = store.turned(handle);
  QCOMPARE(store.size(handle), size);
  const QImage full = store.fullImage(handle);
  QCOMPARE(full.size(), size);
  QCOMPARE(full.pixelColor(2, 2), clockwise[topLeftQuadrant]);
  QCOMPARE(store.image(handle, size / 2).pixelColor(1, 1), clockwise[topLeftQuadrant]);
}

// Stepping through many pictures keeps only the last few decodes.
void PictureStoreTest::fewDecodesAreKept() {
  PictureStore store;
  QList<int> handles;
  for (int k = 0; k < 12; ++k)
    handles.append(store.load(
        writeFixture(dir_.path(), QStringLiteral("p%1.jpg").arg(k), jpeg(QSize(800, 600)))));
  const qint64 files = store.retainedBytes();
  qint64 oneDecode = 0;
  for (int handle : handles) {
    const qint64 before = store.retainedBytes();
    QVERIFY(!store.image(handle, QSize(800, 600)).isNull());
    oneDecode = std::max(oneDecode, store.retainedBytes() - before);
  }
  QVERIFY(oneDecode > 0);
  QVERIFY2(store.retainedBytes() <= files + 4 * oneDecode,
           QByteArray::number(store.retainedBytes() - files));
  // A picture whose decode went is decoded again on request.
  QCOMPARE(store.image(handles.first(), QSize(800, 600)).size(), QSize(800, 600));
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
