// What a decode really allocates, counted at malloc, against what the header
// prices it at; and crafted files that claim far more than they hold.

#include "colour_fixtures.h"
#include "picture_fixtures.h"

#include "platform/pictures/picture_decoder.h"

#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <malloc.h>
#include <png.h>

namespace {
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};
}  // namespace

// Every allocation of the process goes through these, so the peak of a
// decode is measured exactly. Sanitizers bring their own allocator.
#if !defined(__SANITIZE_ADDRESS__)
#define YYF_COUNT_ALLOCATIONS 1
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
void* counted(void* p) {
  if (p) {
    const int64_t now = liveBytes += int64_t(malloc_usable_size(p));
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
  }
  return p;
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
  return counted(__libc_malloc(n));
}
void* calloc(size_t n, size_t size) {
  return counted(__libc_calloc(n, size));
}
void free(void* p) {
  if (p) liveBytes -= int64_t(malloc_usable_size(p));
  __libc_free(p);
}
void* realloc(void* p, size_t n) {
  if (p) liveBytes -= int64_t(malloc_usable_size(p));
  return counted(__libc_realloc(p, n));
}
void* memalign(size_t alignment, size_t n) {
  return counted(__libc_memalign(alignment, n));
}
void* aligned_alloc(size_t alignment, size_t n) {
  return counted(__libc_memalign(alignment, n));
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  void* p = counted(__libc_memalign(alignment, n));
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif

using namespace yyf;
using namespace yyf::testing;

namespace {

// The highest the heap rose above where it stood, while work ran.
template <typename Work>
int64_t peakOf(Work work) {
  const int64_t before = liveBytes.load();
  peakBytes = before;
  work();
  return peakBytes.load() - before;
}

QImage photoLike(QSize size) {
  // Smooth gradients with some texture: compresses like a photograph.
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x)
      line[x] = qRgb((x * 255 / size.width()) ^ (y & 7), (y * 255 / size.height()) ^ (x & 3),
                     ((x + y) * 97) & 0xFF);
  }
  return image;
}

}  // namespace

class DecodeMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void priceCoversWhatTheDecodeTakes_data();
  void priceCoversWhatTheDecodeTakes();
  void lyingPngChunkFailsWithoutAllocating();
  void hugeGifScreenIsPricedAndRefused();
  void gifScreenBeyondItsFrameCostsTheFrame();
};

void DecodeMemoryTest::initTestCase() {
#ifndef YYF_COUNT_ALLOCATIONS
  QSKIP("allocations are not counted under a sanitizer");
#endif
}

void DecodeMemoryTest::priceCoversWhatTheDecodeTakes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("atLeast");

  const QImage photo = photoLike(QSize(2400, 1600));
  const QByteArray baseline = jpegBytes(photo);
  const QByteArray progressive = jpegBytes(photo, {JpegKind::Progressive});
  const QByteArray turned = jpegBytes(photo, {JpegKind::Progressive, 90, 6});
  const QByteArray grey = jpegBytes(photo, {JpegKind::Grey});
  const QByteArray cmyk = jpegBytes(photo, {JpegKind::CmykAdobe});
  const QByteArray png = pngBytes(photo);
  const QByteArray pngAlpha = pngBytes(photo, {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true});
  const QByteArray bmp8 =
      bmpBytes(quadrantImage(QSize(2400, 1600), {Qt::red, Qt::green, Qt::blue, Qt::white}), 8);
  const QByteArray bmp24 = bmpBytes(photo, 24);
  const QImage flat = quadrantImage(QSize(1200, 800), {Qt::red, Qt::green, Qt::blue, Qt::white});
  const QByteArray gif = gifBytes({flat});
  // Tagged pictures also make their conversion, the first time in the process.
  JpegOptions adobe;
  adobe.iccProfile = adobeRgbTestProfile();
  const QByteArray adobeJpeg = jpegBytes(photo, adobe);
  JpegOptions press{JpegKind::CmykAdobe};
  press.iccProfile = cmykTestProfile();
  const QByteArray pressJpeg = jpegBytes(photo, press);
  PngOptions adobePngOptions;
  adobePngOptions.iccProfile = adobeRgbTestProfile();
  const QByteArray adobePng = pngBytes(photo, adobePngOptions);
  for (const QSize atLeast : {QSize(), QSize(160, 120), QSize(600, 400)}) {
    const QByteArray size = atLeast.isEmpty() ? QByteArray("full")
                                              : QByteArray::number(atLeast.width()) + "x" +
                                                    QByteArray::number(atLeast.height());
    QTest::addRow("jpeg baseline %s", size.constData()) << baseline << atLeast;
    QTest::addRow("jpeg progressive %s", size.constData()) << progressive << atLeast;
    QTest::addRow("jpeg progressive turned %s", size.constData()) << turned << atLeast;
    QTest::addRow("jpeg grey %s", size.constData()) << grey << atLeast;
    QTest::addRow("jpeg cmyk %s", size.constData()) << cmyk << atLeast;
    QTest::addRow("png %s", size.constData()) << png << atLeast;
    QTest::addRow("png alpha 16 %s", size.constData()) << pngAlpha << atLeast;
    QTest::addRow("bmp 8 %s", size.constData()) << bmp8 << atLeast;
    QTest::addRow("bmp 24 %s", size.constData()) << bmp24 << atLeast;
    QTest::addRow("gif %s", size.constData()) << gif << atLeast;
    QTest::addRow("jpeg adobe rgb %s", size.constData()) << adobeJpeg << atLeast;
    QTest::addRow("jpeg cmyk with a profile %s", size.constData()) << pressJpeg << atLeast;
    QTest::addRow("png adobe rgb %s", size.constData()) << adobePng << atLeast;
  }
}

// The thumbnail budget lets decodes run side by side by this price: below
// what the decode takes, a folder of such files exhausts memory; far above,
// the scan runs on fewer cores than it could (alpha, which only decoding a
// GIF tells, may double the price).
void DecodeMemoryTest::priceCoversWhatTheDecodeTakes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, atLeast);
  const PictureHeader header = readHeader(bytes);
  QVERIFY(!header.size.isEmpty());
  const int64_t price = header.decodeBytes(atLeast);
  QImage image;
  const int64_t taken = peakOf([&] { image = decodePicture(bytes, atLeast, header); });
  QVERIFY(!image.isNull());
  const QString figures =
      QStringLiteral("took %1 KiB, priced %2 KiB").arg(taken >> 10).arg(price >> 10);
  QVERIFY2(taken <= price, qPrintable(figures));
  QVERIFY2(price <= taken * 2 + 1024 * 1024, qPrintable(figures));
}

void DecodeMemoryTest::lyingPngChunkFailsWithoutAllocating() {
  const QByteArray lying = lyingPngChunk();
  QCOMPARE(lying.size(), 61);
  QImage image;
  QSize size;
  const int64_t taken = peakOf([&] {
    image = decodePicture(lying);
    size = readHeader(lying).size;
  });
  QVERIFY(image.isNull());
  QVERIFY(size.isEmpty());
  QVERIFY2(taken < 1024 * 1024, qPrintable(QString::number(taken)));
}

void DecodeMemoryTest::hugeGifScreenIsPricedAndRefused() {
  const QByteArray gif = gifWithScreen(65535, 16384);
  QCOMPARE(gif.size(), 35);
  QImage image;
  QSize size;
  const int64_t taken = peakOf([&] {
    image = decodePicture(gif);
    size = readHeader(gif).size;
  });
  QVERIFY(image.isNull());
  QVERIFY(size.isEmpty());  // 65535 × 16384 is past the pixel cap
  QVERIFY2(taken < 1024 * 1024, qPrintable(QString::number(taken)));
}

// A screen far larger than its one frame: a thumbnail's decode costs the
// frame's rows, never the screen, and shows what the whole picture shows
// scaled down to the same size.
void DecodeMemoryTest::gifScreenBeyondItsFrameCostsTheFrame() {
  const QSize screen(3000, 4000);
  const QImage band = quadrantImage(QSize(3000, 400), {Qt::red, Qt::green, Qt::blue, Qt::white});
  QByteArray gif = withGifScreen(gifBytes({band}), screen.width(), screen.height());
  qToLittleEndian<quint16>(1200, gif.data() + gif.indexOf(',') + 3);  // the frame's top
  const PictureHeader header = readHeader(gif);
  QCOMPARE(header.size, screen);
  QVERIFY(header.alpha);  // the screen around the frame is bare

  const QSize thumbnail(160, 120);
  QImage small;
  const int64_t taken = peakOf([&] { small = decodePicture(gif, thumbnail, header); });
  QVERIFY(!small.isNull());
  QVERIFY2(taken < 2 * 1024 * 1024, qPrintable(QString::number(taken)));
  QVERIFY(taken <= header.decodeBytes(thumbnail));
  QImage whole;
  const int64_t wholeTaken = peakOf([&] { whole = decodePicture(gif, QSize(), header); });
  QCOMPARE(whole.size(), screen);
  QVERIFY(wholeTaken >= int64_t(screen.width()) * screen.height() * 4);

  // Both as the file list draws them: 60 x 80 in its 80 x 80 panel.
  const QSize drawn(60, 80);
  const auto drawnImage = [&](const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  const QImage a = drawnImage(small);
  const QImage b = drawnImage(whole);
  // The two scalings blend an edge differently; everywhere else they agree.
  const auto flatAround = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (b.pixel(std::clamp(x + dx, 0, b.width() - 1), std::clamp(y + dy, 0, b.height() - 1)) !=
            b.pixel(x, y))
          return false;
    return true;
  };
  int flat = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      if (!flatAround(x, y)) continue;
      ++flat;
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int worst = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      QVERIFY2(worst <= 3, qPrintable(QStringLiteral("%1, %2: %3").arg(x).arg(y).arg(worst)));
    }
  QVERIFY(flat > drawn.width() * drawn.height() * 3 / 4);
  QCOMPARE(quadrantSamples(a.copy(0, 24, 60, 8)), quadrantSamples(b.copy(0, 24, 60, 8)));
}

QTEST_GUILESS_MAIN(DecodeMemoryTest)
#include "decode_memory_test.moc"
