#include "browse/folder_scan.h"
#include "platform/thumbnails/thumbnail_cache.h"
#include "support/label_glyphs.h"
#include "support/list_items.h"
#include "support/tool_fixture.h"

#include <QApplication>
#include <QtTest>

using namespace yyf;
using yyf::testing::ToolFixture;
using yyf::testing::waitForScan;

namespace {

// One-pixel black and white squares: any resampling turns them grey.
QImage checkerboard(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return image;
}

bool isChecked(const QImage& image, QRect area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != ((x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0))) return false;
  return true;
}

}  // namespace

// On a screen of two device pixels per logical pixel the window keeps its
// layout in logical pixels and draws pictures with every device pixel.
class HiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void screenIsDoubleDensity() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

  void layoutInLogicalPixels() {
    ToolFixture f;
    QVERIFY(waitForScan(f.w()));
    QCOMPARE(f.w().画板_效果图->geometry(), QRect(322, 232, 296, 420));
    QCOMPARE(f.w().超级列表框_文件->iconSize(), QSize(80, 80));
    QCOMPARE(f.w().画板_效果图->canvas().size(), QSize(592, 840));
  }

  // The preview draws a picture of twice the drawn size pixel for pixel, and
  // its frame is one logical pixel wide.
  void previewIsSharp() {
    QWidget window;
    DrawingPanel panel(Qt::white, false, &window);
    panel.setGeometry(0, 0, 60, 50);
    panel.clear();
    panel.drawRectangle(4, 5, 14, 12);
    panel.drawPicture(checkerboard(QSize(40, 40)), 20, 5, 20, 20);
    const QImage& c = panel.canvas();
    QCOMPARE(c.size(), QSize(120, 100));
    QVERIFY(isChecked(c, QRect(40, 10, 40, 40)));
    // Frame on logical column 4 and row 5: device columns 8 and 9, rows 10 and 11.
    for (int d : {8, 9}) QCOMPARE(c.pixel(d, 16), qRgb(0, 0, 0));
    QCOMPARE(c.pixel(10, 16), qRgb(255, 255, 255));
    for (int d : {10, 11}) QCOMPARE(c.pixel(12, d), qRgb(0, 0, 0));
    QCOMPARE(c.pixel(12, 12), qRgb(255, 255, 255));
  }

  // A thumbnail is made at the screen's density and, from the decode, goes
  // into the shared cache's large folder.
  void thumbnailsAreSharp() {
    QTemporaryDir dir;
    QVERIFY(checkerboard(QSize(164, 164)).save(dir.filePath("fine.png")));
    ToolFixture f(false);
    f.w().目录框1->writeCurrentDirectory(dir.path());
    ScanFolder(f.tool);
    QVERIFY(waitForScan(f.w()));
    const QImage icon = f.w().超级列表框_文件->iconList().at(0);
    QCOMPARE(icon.devicePixelRatio(), 2.0);
    QCOMPARE(icon.size(), QSize(160, 160));
    QVERIFY(isChecked(icon.convertToFormat(QImage::Format_RGB32), QRect(0, 0, 160, 160)));
    // The list draws it with every device pixel.
    FileListView& list = *f.w().超级列表框_文件;
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QRect cell = testing::itemRect(list, 0);
    const QImage shown = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    const QPoint iconAt = 2 * (cell.topLeft() + QPoint((cell.width() - 80) / 2, 2));
    QVERIFY(isChecked(shown.copy(QRect(iconAt, QSize(160, 160))), QRect(0, 0, 160, 160)));
    const ThumbnailCache cache(ThumbnailCache::defaultRoot());
    const auto source = ThumbnailCache::describe(dir.filePath("fine.png"));
    QVERIFY(QFile::exists(cache.pathFor(source, ThumbnailCache::Kind::Large)));
    QVERIFY(!QFile::exists(cache.pathFor(source, ThumbnailCache::Kind::Normal)));
  }

  // At two device pixels a logical one, a selected label still shows every
  // row of its text, on the highlight; a broken file's too.
  void selectedLabelsShowTheWholeName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withIcon");
    QTest::newRow("picture") << QStringLiteral("IMG_20231015_123456789.jpg") << true;
    QTest::newRow("broken") << QStringLiteral("IMG_20231015_123456789.jpg") << false;
    QTest::newRow("Chinese name") << QString::fromUtf8("春节全家福照片二零二三年一月.png") << true;
  }

  void selectedLabelsShowTheWholeName() {
    QFETCH(QString, name);
    QFETCH(bool, withIcon);
    yyf::testing::TwoLabels labels(name, withIcon);
    QVERIFY(!labels.shot.isNull());
    QCOMPARE(labels.shot.devicePixelRatio(), 2.0);
    const QVector<int> plain = yyf::testing::labelGlyphRows(labels.list, labels.shot, 1, false);
    const QVector<int> selected = yyf::testing::labelGlyphRows(labels.list, labels.shot, 0, true);
    QVERIFY(!plain.isEmpty());
    for (int row : plain) QVERIFY2(selected.contains(row), qPrintable(QString::number(row)));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  HiDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
