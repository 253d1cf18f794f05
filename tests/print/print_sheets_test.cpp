// Print sizes, positions and the rotate button through the real window, printed on the tests'
// own CUPS scheduler and read back from the PDF the printer received.

#include "print/print_job.h"

#include "browse/folder_scan.h"
#include "picture_fixtures.h"
#include "render/page_layout.h"
#include "render/preview.h"
#include "support/cups_test_server.h"
#include "support/list_items.h"
#include "support/modal_answers.h"
#include "support/print_dialog.h"
#include "support/tool_fixture.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace yyf;
using yyf::testing::acceptPrintDialog;
using yyf::testing::boundsOf;
using yyf::testing::CupsTestServer;
using yyf::testing::describe;
using yyf::testing::kEdgeQueue;
using yyf::testing::kRed;
using yyf::testing::ModalAnswers;
using yyf::testing::PdfFile;
using yyf::testing::quadrantSamples;
using yyf::testing::ToolFixture;

namespace {

// Red top left, green top right, blue bottom left, yellow bottom right; stored without alpha.
QImage quarters(QSize size) {
  return yyf::testing::quadrantImage(
             size, {QColor(230, 0, 0), QColor(0, 200, 0), QColor(0, 0, 230), QColor(230, 230, 0)})
      .convertToFormat(QImage::Format_RGB32);
}

bool near(const QColor& a, const QColor& b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
         std::abs(a.blue() - b.blue()) < tolerance;
}

// What a picture shows turned quarters clockwise, quarter by quarter.
QList<QColor> turnedQuarters(int turns) {
  return quadrantSamples(quarters(QSize(40, 40)).transformed(QTransform().rotate(90 * turns)));
}

QString describe(const QList<QColor>& colours) {
  QStringList names;
  for (const QColor& c : colours) names << c.name();
  return names.join(' ');
}

// Everything of the picture within the area: what is neither white paper nor a grey cut line.
QRect pictureWithin(const QImage& page, const QRect& area) {
  QRect bounds;
  for (int y = std::max(0, area.top()); y <= std::min(page.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(page.width() - 1, area.right()); ++x) {
      const QRgb p = page.pixel(x, y);
      const int spread =
          std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
      if (spread > 60) bounds |= QRect(x, y, 1, 1);
    }
  return bounds;
}

// The images a PDF holds, each counted once however often its pages show it, and whether each
// is a JPEG: pdfimages lists every showing with its object number.
int embeddedImages(const PdfFile& pdf, bool* allJpeg = nullptr) {
  QSet<QString> objects;
  bool jpeg = true;
  for (const QStringList& columns : pdf.imageListing()) {
    if (columns.size() < 11) continue;
    objects.insert(columns[10]);
    jpeg = jpeg && columns[8] == QLatin1String("jpeg");
  }
  if (allJpeg) *allJpeg = jpeg;
  return int(objects.size());
}

}  // namespace

class PrintSheetsTest : public QObject {
  Q_OBJECT

 private:
  CupsTestServer server_;
  QTemporaryDir folder_;
  std::unique_ptr<ToolFixture> f_;

  MainWindow& w() { return f_->w(); }
  FileListView& list() { return *w().超级列表框_文件; }

  // Picks an item of a list as the user does: the event table runs its handler.
  static void choose(ComboBox* box, int item) {
    box->writeSelection(item);
    emit box->activated(item);
  }

  void select(const QString& name) {
    w().目录框1->writeCurrentDirectory(folder_.path());
    ScanFolder(f_->tool);
    const auto found = testing::itemsTitled(list(), name);
    QVERIFY2(found.size() == 1, qPrintable(name));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                      list().visualRect(found.first()).center());
    QCOMPARE(f_->state().PictureFiles.count(), 1);
  }

  // Prints with the dialog accepted; the first page the printer received, at 0.1 mm a pixel.
  QImage printedPage(int* imagesEmbedded = nullptr, bool* allJpeg = nullptr) {
    ModalAnswers answers;
    answers.add<QPrintDialog>([](QPrintDialog* dialog) { acceptPrintDialog(dialog); });
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    if (answers.failed() || !server_.waitForJobs()) return {};
    const PdfFile pdf(server_.outputOf(kEdgeQueue.name));
    if (pdf.pages() != 1) return {};
    if (imagesEmbedded) *imagesEmbedded = embeddedImages(pdf, allJpeg);
    // Clipped showings and cut lines make a document qpdf finds sound.
    if (!pdf.qpdfCheckPasses()) return {};
    return pdf.render(1).convertToFormat(QImage::Format_RGB32);
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.start());
    QVERIFY(quarters(QSize(300, 400)).save(folder_.filePath("id.jpg"), nullptr, 95));
    QVERIFY(quarters(QSize(300, 400)).save(folder_.filePath("tall.png")));
    QVERIFY(quarters(QSize(400, 300)).save(folder_.filePath("wide.png")));
    QImage tall(1000, 2000, QImage::Format_RGB32);
    tall.fill(kRed);
    QVERIFY(tall.save(folder_.filePath("narrow.png")));
    // 600 x 900 at 300 dpi: 50.8 x 76.2 mm.
    QImage small(600, 900, QImage::Format_RGB32);
    small.fill(kRed);
    small.setDotsPerMeterX(11811);
    small.setDotsPerMeterY(11811);
    QVERIFY(small.save(folder_.filePath("small.png")));
    QVERIFY(small.save(folder_.filePath("small.jpg"), nullptr, 95));
  }

  void init() {
    server_.clearOutput();
    f_ = std::make_unique<ToolFixture>();
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f_->window.get()));
    const int printer = w().组合框_打印机->findText(kEdgeQueue.name);
    QVERIFY(printer >= 0);
    choose(w().组合框_打印机, printer);
  }

  void cleanup() { f_.reset(); }
  void cleanupTestCase() { server_.stop(); }

  // A sheet of copies as the layout's worked numbers put them (0.1 mm from the paper's corner),
  // each copy of the size chosen, each the middle of the same picture turned as the copy lies,
  // one picture embedded as its own JPEG bytes, light grey cut lines along the gaps. A landscape
  // page lies turned a quarter counter-clockwise on the portrait sheet the printer gets.
  // 标准一寸 on 10 x 15 portrait, 0.5 cm: 2 x 5 copies turned, from 140, 85, steps 370 and 270.
  // 小二寸 on A4 landscape, 0.5 cm: 6 x 5 turned, from 85, 135, steps 470 and 370.
  void sheetOfCopies_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<QRect>("first");  // its frame, as it lies on the page
    QTest::addColumn<QSize>("step");
    QTest::addColumn<int>("turns");  // of each copy on the page
    QTest::newRow("标准一寸, 10x15 portrait")
        << 1 << false << 1 << QSize(2, 5) << QRect(140, 85, 350, 250) << QSize(370, 270) << 1;
    QTest::newRow("小二寸, A4 landscape")
        << 0 << true << 3 << QSize(6, 5) << QRect(85, 135, 450, 350) << QSize(470, 370) << 1;
  }

  void sheetOfCopies() {
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(int, scheme);
    QFETCH(QSize, grid);
    QFETCH(QRect, first);
    QFETCH(QSize, step);
    QFETCH(int, turns);
    choose(w().组合框_纸张, paper);
    if (landscape) w().单选框_横向->click();
    choose(w().组合框_打印方案, scheme);
    select("id.jpg");
    // The preview draws the same copies from the same layout, at its scale.
    const QImage preview = w().画板_效果图->canvas().convertToFormat(QImage::Format_RGB32);
    const float scale = f_->state().PictureFiles.at(1).Placement.PreviewScale;
    const QList<QColor> onPage = turnedQuarters(turns);
    for (int row = 0; row < grid.height(); ++row)
      for (int column = 0; column < grid.width(); ++column) {
        const QRect shown =
            PreviewRectOf(first.translated(column * step.width(), row * step.height()), scale);
        const QList<QColor> seen = quadrantSamples(preview, shown);
        for (int i = 0; i < 4; ++i)
          QVERIFY2(near(seen[i], onPage[i]), qPrintable(describe(seen) + " in the preview"));
      }
    int images = 0;
    bool jpeg = false;
    const QImage page = printedPage(&images, &jpeg);
    QVERIFY(!page.isNull());
    QCOMPARE(images, 1);
    QVERIFY(jpeg);
    const QSizeF sheet(page.width() * 72.0 / 254.0, page.height() * 72.0 / 254.0);
    const auto onSheet = [&](const QRect& r) {
      return landscape ? yyf::testing::onPortraitSheet(r, sheet) : r;
    };
    const QList<QColor> expected = turnedQuarters(landscape ? turns + 3 : turns);
    QRect all;
    for (int row = 0; row < grid.height(); ++row)
      for (int column = 0; column < grid.width(); ++column) {
        const QRect frame = onSheet(first.translated(column * step.width(), row * step.height()));
        all |= frame;
        const QRect copy = pictureWithin(page, frame.adjusted(-9, -9, 9, 9));
        QVERIFY2(yyf::testing::near(copy, frame, 2), describe(copy) + " != " + describe(frame));
        const QList<QColor> seen = quadrantSamples(page, frame);
        for (int i = 0; i < 4; ++i)
          QVERIFY2(near(seen[i], expected[i]),
                   qPrintable(describe(seen) + " for " + describe(expected)));
      }
    // Nothing else of the picture on the sheet.
    const QRect printed = pictureWithin(page, page.rect());
    QVERIFY2(yyf::testing::near(printed, all, 2), describe(printed) + " != " + describe(all));
    // Cut lines along the middle of the gaps, between the first two columns and rows; white
    // beside them.
    const QRect between = onSheet(QRect(first.right() + 11, first.center().y(), 1, 1));
    const QRect below = onSheet(QRect(first.center().x(), first.bottom() + 11, 1, 1));
    const auto grey = [&](QPoint at) {
      for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
          if (near(page.pixel(at + QPoint(dx, dy)), qRgb(0xC0, 0xC0, 0xC0), 30)) return true;
      return false;
    };
    QVERIFY(grey(between.topLeft()));
    QVERIFY(grey(below.topLeft()));
    const QRect beside = onSheet(QRect(first.right() + 5, first.center().y(), 1, 1));
    QVERIFY(near(page.pixel(beside.topLeft()), qRgb(255, 255, 255), 8));
  }

  // 位置 puts a picture narrower than the free area against the margin it names, in the preview
  // and on paper; a picture at its own size too. Worked on A4 portrait: 1 cm, a 1000 x 2000
  // picture fills the height, 392 x 196 pixels at 14, 50 or 86 across (0.14141414 a tenth);
  // 0.5 cm, 600 x 900 at 300 dpi is 508 x 762 from 1104 down, at 50, 796 or 1542 across.
  void positions_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("previewLeft");
    QTest::addColumn<QRect>("onPaper");
    QTest::newRow("fill, centre") << 0 << 0 << "1"
                                  << "narrow.png" << 50 << QRect(353, 99, 1386, 2772);
    QTest::newRow("fill, left") << 0 << 1 << "1"
                                << "narrow.png" << 14 << QRect(99, 99, 1386, 2772);
    QTest::newRow("fill, right") << 0 << 2 << "1"
                                 << "narrow.png" << 86 << QRect(608, 99, 1386, 2772);
    QTest::newRow("own size, centre") << 7 << 0 << "0.5"
                                      << "small.png" << 112 << QRect(796, 1104, 508, 762);
    QTest::newRow("own size, left") << 7 << 1 << "0.5"
                                    << "small.png" << 7 << QRect(50, 1104, 508, 762);
    QTest::newRow("own size, JPEG") << 7 << 0 << "0.5"
                                    << "small.jpg" << 112 << QRect(796, 1104, 508, 762);
    QTest::newRow("own size, right") << 7 << 2 << "0.5"
                                     << "small.png" << 218 << QRect(1542, 1104, 508, 762);
  }

  void positions() {
    QFETCH(int, scheme);
    QFETCH(int, position);
    QFETCH(QString, margin);
    QFETCH(QString, file);
    QFETCH(int, previewLeft);
    QFETCH(QRect, onPaper);
    w().编辑框_统一边距->writeText(margin);
    choose(w().组合框_打印方案, scheme);
    choose(w().组合框_纸张1, position);
    select(file);
    const PictureEntry& e = f_->state().PictureFiles.at(1);
    QCOMPARE(e.Placement.DrawLeft, previewLeft);
    const QRect shown = boundsOf(w().画板_效果图->canvas(), kRed);
    QVERIFY2(yyf::testing::near(shown,
                                QRect(e.Placement.DrawLeft, e.Placement.DrawTop,
                                      e.Placement.DrawWidth, e.Placement.DrawHeight),
                                1),
             describe(shown));
    QVERIFY(w().状态条->paneText(0) != ShrunkText());
    const QImage page = printedPage();
    QVERIFY(!page.isNull());
    const QRect printed = boundsOf(page, kRed);
    QVERIFY2(yyf::testing::near(printed, onPaper, 2),
             describe(printed) + " != " + describe(onPaper));
  }

  // A size larger than the free area is reduced to it, and pane 0 says so while it is on show.
  void sizeLargerThanTheFreeArea() {
    choose(w().组合框_纸张, 1);
    w().编辑框_统一边距->writeText("1");
    choose(w().组合框_打印方案, 6);  // 五寸 in 8 x 13 cm: 80 x 114.2 mm
    select("tall.png");
    QCOMPARE(w().状态条->paneText(0), ShrunkText());
    const QImage page = printedPage();
    QVERIFY(!page.isNull());
    const QRect printed = pictureWithin(page, page.rect());
    QVERIFY2(yyf::testing::near(printed, QRect(100, 179, 800, 1142), 2), describe(printed));
    choose(w().组合框_打印方案, 1);
    QVERIFY(w().状态条->paneText(0) != ShrunkText());
  }

  // The rotate button turns what prints as it turns the preview; four presses print the picture
  // as before. A picture the automatic turn turns prints turned as well.
  void rotateButtonTurnsThePage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("turns");
    for (int presses = 1; presses <= 4; ++presses)
      QTest::addRow("%d presses", presses) << "tall.png" << presses << presses % 4;
    QTest::newRow("wide, turned automatically") << "wide.png" << 0 << 1;
    QTest::newRow("wide, then pressed") << "wide.png" << 1 << 2;
  }

  void rotateButtonTurnsThePage() {
    QFETCH(QString, file);
    QFETCH(int, presses);
    QFETCH(int, turns);
    select(file);
    for (int i = 0; i < presses; ++i) QTest::mouseClick(w().按钮顺时针90度, Qt::LeftButton);
    const PictureEntry& e = f_->state().PictureFiles.at(1);
    const QRect shown(e.Placement.DrawLeft, e.Placement.DrawTop, e.Placement.DrawWidth,
                      e.Placement.DrawHeight);
    const QList<QColor> expected = turnedQuarters(turns);
    const QList<QColor> preview =
        quadrantSamples(w().画板_效果图->canvas().convertToFormat(QImage::Format_RGB32), shown);
    for (int i = 0; i < 4; ++i)
      QVERIFY2(near(preview[i], expected[i]), qPrintable(describe(preview)));
    const QImage page = printedPage();
    QVERIFY(!page.isNull());
    const QRect printed = pictureWithin(page, page.rect());
    const auto paper = [&](int pixels) { return int(pixels / e.Placement.PreviewScale); };
    const QRect fromPreview(paper(e.Placement.DrawLeft), paper(e.Placement.DrawTop),
                            paper(e.Placement.DrawWidth), paper(e.Placement.DrawHeight));
    QVERIFY2(yyf::testing::near(printed, fromPreview, 2),
             describe(printed) + " != " + describe(fromPreview));
    const QList<QColor> seen = quadrantSamples(page, printed);
    for (int i = 0; i < 4; ++i)
      QVERIFY2(near(seen[i], expected[i]),
               qPrintable(describe(seen) + " for " + describe(expected)));
  }
};

QTEST_MAIN(PrintSheetsTest)
#include "print_sheets_test.moc"
