#include "render/show_picture.h"

#include "browse/folder_scan.h"
#include "platform/files/temp_folder.h"
#include "platform/pictures/picture_store.h"
#include "support/list_items.h"
#include "support/tool_fixture.h"

#include <QtTest>

using namespace yyf;
using yyf::testing::ToolFixture;
using yyf::testing::writePicture;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

// A4, margins of 1 cm, the page preview sized for the orientation.
void setPage(ToolFixture& f, bool portrait, bool autoRotate) {
  ToolState& s = f.state();
  s.Page.IsPortrait = portrait;
  s.Page.PaperLongSide = 2970;
  s.Page.PaperShortSide = 2100;
  s.Page.MarginTop = s.Page.MarginBottom = s.Page.MarginLeft = s.Page.MarginRight = 100.0f;
  s.Page.AutoRotate = autoRotate;
  s.ShowBorder = true;
  if (portrait) {
    f.w().画板_效果图->setGeometry(322, 232, 296, 420);
  } else {
    f.w().画板_效果图->setGeometry(173, 232, 594, 420);
  }
}

PictureEntry& show(ToolFixture& f, const QString& path) {
  std::vector<PictureEntry> entries(1);
  entries[0].Path = entries[0].Source = path;
  entries[0].Picture = f.tool.pictures.load(path);
  f.state().PictureFiles.replace(std::move(entries));
  f.state().CurrentIndex = 1;
  return f.state().PictureFiles.at(1);
}

QRect placement(const PictureEntry& e) {
  return QRect(e.Placement.DrawLeft, e.Placement.DrawTop, e.Placement.DrawWidth,
               e.Placement.DrawHeight);
}

// The tool after start-up (A4 portrait, 0.5 cm margins, automatic rotation),
// shown, with a folder scanned.
struct Browser {
  ToolFixture f;
  FileListView& list = *f.w().超级列表框_文件;

  explicit Browser(const QString& folder) {
    f.w().show();
    if (!QTest::qWaitForWindowExposed(f.window.get())) qFatal("window not exposed");
    f.w().目录框1->writeCurrentDirectory(folder);
    ScanFolder(f.tool);
  }

  void click(const QString& file, Qt::KeyboardModifiers modifiers = {}) {
    int item = 0;
    while (item < list.count() && list.itemFileName(item) != file) ++item;
    QVERIFY2(item < list.count(), qPrintable(file));
    testing::clickItem(list, item, modifiers);
  }
  void ctrlClick(const QString& file) { click(file, Qt::ControlModifier); }

  QString pane(int index) const { return f.window->状态条->paneText(index); }
};

bool allWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != kWhite) return false;
  return true;
}

}  // namespace

class ShowPictureTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString wide_;  // 4000 × 3000
  QString broken_;
  QTemporaryDir folder_;  // photo.jpg 4000 × 3000, small.png 40 × 30, broken.jpg

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    wide_ = writePicture(dir_.filePath("wide.jpg"), 4000, 3000);
    broken_ = dir_.filePath("broken.jpg");
    QFile text(broken_);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    QVERIFY(folder_.isValid());
    QVERIFY(QFile::copy(wide_, folder_.filePath("photo.jpg")));
    QVERIFY(QFile::copy(broken_, folder_.filePath("broken.jpg")));
    writePicture(folder_.filePath("small.png"), 40, 30);
  }

  // Pixel by pixel: the frame lies on the columns left - 1 and
  // left + width and the rows top - 1 and top + height, the picture inside.
  void portraitWithoutTurn() {
    ToolFixture f(false);
    setPage(f, true, false);
    PictureEntry& e = show(f, wide_);
    ShowPicture(f.tool);
    QCOMPARE(placement(e), QRect(14, 109, 268, 201));
    QCOMPARE(e.Placement.PreviewScale, 0.14141414f);
    QCOMPARE(e.Rotated, 0);
    QCOMPARE(f.w().状态条->paneText(2), QStringLiteral("3000×4000"));
    QCOMPARE(f.w().状态条->paneText(4), QStringLiteral("约 536 dpi"));
    const QImage c = f.w().画板_效果图->canvas();
    for (int y = 108; y <= 310; ++y) {
      QCOMPARE(c.pixel(13, y), kBlack);
      QCOMPARE(c.pixel(282, y), kBlack);
      QCOMPARE(c.pixel(12, y), kWhite);
      QCOMPARE(c.pixel(283, y), kWhite);
    }
    for (int x = 13; x <= 282; ++x) {
      QCOMPARE(c.pixel(x, 108), kBlack);
      QCOMPARE(c.pixel(x, 310), kBlack);
      QCOMPARE(c.pixel(x, 107), kWhite);
      QCOMPARE(c.pixel(x, 311), kWhite);
    }
    // The picture covers the frame's inside: its gradient runs from dark
    // red-less on the left to red on the right.
    QVERIFY(qRed(c.pixel(14, 200)) < 20);
    QVERIFY(qRed(c.pixel(281, 200)) > 235);
    QVERIFY(qGreen(c.pixel(150, 109)) < 20);
    QVERIFY(qGreen(c.pixel(150, 309)) > 235);
  }

  void portraitTurnsWidePicture() {
    ToolFixture f(false);
    setPage(f, true, true);
    PictureEntry& e = show(f, wide_);
    const int before = e.Picture;
    ShowPicture(f.tool);
    QCOMPARE(e.Rotated, 1);
    QCOMPARE(e.Path, f.tool.tempFolder.path() + QString::number(before) + "_temp.bmp");
    QCOMPARE(f.tool.pictures.size(e.Picture), QSize(3000, 4000));
    // Turned in memory: no full-size bitmap is written for the preview, and
    // the upright picture is kept for a later restore.
    QVERIFY(QDir(f.tool.tempFolder.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(e.UprightPicture, before);
    QVERIFY(f.tool.pictures.retainedBytes() < QFileInfo(wide_).size() + 4'000'000);
    QCOMPARE(placement(e), QRect(14, 31, 268, 357));
    QCOMPARE(f.w().状态条->paneText(2), QStringLiteral("4000×3000"));
    // The turned picture is on show: the source's top-left (dark) corner is
    // now at the top right.
    const QImage c = f.w().画板_效果图->canvas();
    QCOMPARE(c.pixel(13, 100), kBlack);
    QVERIFY(qRed(c.pixel(280, 33)) < 30 && qGreen(c.pixel(280, 33)) < 30);
    QVERIFY(qGreen(c.pixel(15, 33)) > 220);
  }

  void landscapeTurnsTallPicture() {
    const QString tall = writePicture(dir_.filePath("tall.png"), 300, 400);
    ToolFixture f(false);
    setPage(f, false, false);
    PictureEntry& e = show(f, tall);
    ShowPicture(f.tool);
    QCOMPARE(e.Rotated, 1);
    QCOMPARE(e.Placement.PreviewScale, 0.2f);
    QCOMPARE(placement(e), QRect(44, 20, 506, 380));
    // Laying it out again keeps the turned copy and does not turn it again.
    ShowPicture(f.tool);
    QCOMPARE(e.Rotated, 0);
    QVERIFY(e.Path.endsWith("_temp.bmp"));
    QCOMPARE(placement(e), QRect(44, 20, 506, 380));
  }

  void withoutBorder() {
    ToolFixture f(false);
    setPage(f, true, false);
    f.state().ShowBorder = false;
    show(f, wide_);
    ShowPicture(f.tool);
    const QImage c = f.w().画板_效果图->canvas();
    QCOMPARE(c.pixel(13, 200), kWhite);
    QCOMPARE(c.pixel(150, 108), kWhite);
    QVERIFY(c.pixel(14, 200) != kWhite);
  }

  // Without drawing, the preview keeps what it showed; the size pane and
  // the placement still follow the entry.
  void layoutWithoutDrawing() {
    ToolFixture f(false);
    setPage(f, true, false);
    f.w().画板_效果图->clear();
    PictureEntry& e = show(f, wide_);
    ShowPicture(f.tool, false);
    QVERIFY(allWhite(f.w().画板_效果图->canvas()));
    QCOMPARE(placement(e), QRect(14, 109, 268, 201));
    QCOMPARE(f.w().状态条->paneText(2), QStringLiteral("3000×4000"));
  }

  // A file that does not decode reads 0 × 0: never turned (that would never
  // end), nothing of it visible but the flattened frame.
  void pictureThatReadsNothing() {
    ToolFixture f(false);
    setPage(f, true, true);
    PictureEntry& e = show(f, broken_);
    QCOMPARE(e.Picture, 0);
    ShowPicture(f.tool);
    QCOMPARE(e.Rotated, 0);
    QCOMPARE(e.Path, broken_);
    QCOMPARE(placement(e), QRect(14, 210, 268, 0));
    QCOMPARE(f.w().状态条->paneText(2), QStringLiteral("0×0"));
    QCOMPARE(f.w().状态条->paneText(4), QString());
    QVERIFY(QDir(f.tool.tempFolder.path()).entryList(QDir::Files).isEmpty());
    const QImage c = f.w().画板_效果图->canvas();
    QCOMPARE(c.pixel(100, 209), kBlack);
    QCOMPARE(c.pixel(100, 210), kBlack);
    QCOMPARE(c.pixel(100, 211), kWhite);
  }

  // Margins that leave no free area: nothing is drawn, the values stay.
  void marginsLeavingNoFreeArea() {
    ToolFixture f(false);
    setPage(f, true, false);
    ToolState& s = f.state();
    s.Page.MarginLeft = s.Page.MarginRight = 1500.0f;
    PictureEntry& e = show(f, wide_);
    ShowPicture(f.tool);
    QCOMPARE(placement(e), QRect(-113, 14, 522, 392));  // as computed, for printing to skip
    QVERIFY(allWhite(f.w().画板_效果图->canvas()));
    QCOMPARE(f.w().状态条->paneText(4), QString());
  }

  // Pane 4 says how finely the picture on show prints: its pixels across the
  // printed width (the turned picture's, when turned) per inch.
  void resolutionPane_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("resolution");

    // 3000 pixels across 282 preview pixels, 199.4 mm.
    QTest::newRow("a photo turned onto the page") << "photo.jpg"
                                                  << "4000×3000"
                                                  << "约 382 dpi";
    QTest::newRow("a small picture") << "small.png"
                                     << "40×30"
                                     << "约 4 dpi（偏低）";
    QTest::newRow("a file that reads 0 × 0") << "broken.jpg"
                                             << "0×0"
                                             << "";
  }

  void resolutionPane() {
    QFETCH(QString, file);
    QFETCH(QString, size);
    QFETCH(QString, resolution);
    Browser b(folder_.path());
    QCOMPARE(b.pane(3), QStringLiteral("缩放比例："));
    QCOMPARE(b.pane(4), QString());
    b.click(file);
    QCOMPARE(b.pane(2), size);
    QCOMPARE(b.pane(4), resolution);
  }

  // The pane follows the picture on show and is emptied with the selection;
  // the size pane keeps the last size.
  void resolutionPaneFollowsSelection() {
    Browser b(folder_.path());
    b.click("small.png");
    QCOMPARE(b.pane(4), QStringLiteral("约 4 dpi（偏低）"));
    b.ctrlClick("photo.jpg");
    QCOMPARE(b.pane(4), QStringLiteral("约 382 dpi"));
    b.ctrlClick("photo.jpg");
    QCOMPARE(b.f.state().PictureFiles.count(), 1);
    QCOMPARE(b.pane(4), QStringLiteral("约 4 dpi（偏低）"));
    b.ctrlClick("small.png");
    QVERIFY(b.list.selectedItemIndexes().isEmpty());
    QCOMPARE(b.f.state().CurrentIndex, 0);
    QCOMPARE(b.pane(4), QString());
    QCOMPARE(b.pane(2), QStringLiteral("40×30"));
  }

  // The panel shows what it keeps, also after being covered.
  void panelRepaintsFromItsImage() {
    ToolFixture f(false);
    setPage(f, true, false);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    show(f, wide_);
    ShowPicture(f.tool);
    const QImage shown = f.w().画板_效果图->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, f.w().画板_效果图->canvas().convertToFormat(QImage::Format_RGB32));
  }
};

QTEST_MAIN(ShowPictureTest)
#include "show_picture_test.moc"
