#include "render/preview.h"

#include "render/page_layout.h"

#include <QtTest>

using yyf::LayOutPicture;
using yyf::PageLayout;
using yyf::PageSettings;
using yyf::PrintResolutionText;

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void printResolutionText_data() {
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<bool>("a4");
    QTest::addColumn<float>("margin");  // all four sides, 0.1 mm
    QTest::addColumn<int>("width");     // as laid out: turned, when turned
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scheme");  // item of the print scheme list; 0 fills the free area

    // 282 preview pixels at 0.14141414 per 0.1 mm: 199.4 mm.
    QTest::newRow("4000 x 3000 photo turned onto A4 portrait")
        << true << true << 50.0f << 3000 << 4000 << "约 382 dpi" << 0;
    QTest::newRow("40 x 30 picture turned onto A4 portrait")
        << true << true << 50.0f << 30 << 40 << "约 4 dpi（偏低）" << 0;
    QTest::newRow("upright on A4 portrait, 1 cm margins")
        << true << true << 100.0f << 4000 << 3000 << "约 536 dpi" << 0;
    QTest::newRow("height-limited: the narrow printed width counts")
        << true << true << 50.0f << 1000 << 3000 << "约 266 dpi" << 0;
    QTest::newRow("A4 landscape, 1 cm margins")
        << false << true << 100.0f << 4000 << 3000 << "约 402 dpi" << 0;
    QTest::newRow("1500 pixels across the 150 mm of A6 landscape")
        << false << false << 0.0f << 1500 << 1000 << "约 254 dpi" << 0;
    QTest::newRow("149.9 shows as 150, not low")
        << true << true << 50.0f << 1177 << 1177 << "约 150 dpi" << 0;
    QTest::newRow("149.4 is low") << true << true << 50.0f << 1173 << 1173 << "约 149 dpi（偏低）"
                                  << 0;
    QTest::newRow("reads 0 x 0") << true << true << 50.0f << 0 << 0 << "" << 0;
    QTest::newRow("margins leave no room") << true << true << 1500.0f << 4000 << 3000 << "" << 0;
    // Copies: the crop's pixels across the copy's own 25 mm, however the copy lies. 3000 x 4000
    // against 25 : 35 keeps 2857 across; turned on 10 x 15 all the same.
    QTest::newRow("标准一寸 on A4") << true << true << 50.0f << 3000 << 4000 << "约 2903 dpi" << 1;
    QTest::newRow("标准一寸 turned on 10 x 15")
        << true << false << 50.0f << 3000 << 4000 << "约 2903 dpi" << 1;
    // At its own size, the stated resolution, taken as 300 when none is given.
    QTest::newRow("原图 of 600 x 900") << true << true << 50.0f << 600 << 900 << "约 300 dpi" << 7;
    QTest::newRow("too narrow to print a pixel column")
        << true << true << 50.0f << 1 << 100000 << "" << 0;
  }

  void printResolutionText() {
    QFETCH(bool, portrait);
    QFETCH(bool, a4);
    QFETCH(float, margin);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, text);
    QFETCH(int, scheme);
    PageSettings page{portrait, a4 ? 2970 : 1500, a4 ? 2100 : 1000, margin,
                      margin,   margin,           margin,           true};
    page.Scheme = yyf::PrintScheme(scheme);
    const int pageWidth = a4 ? (portrait ? 296 : 594) : (portrait ? 280 : 630);
    const PageLayout layout = LayOutPicture(page, pageWidth, 420, height, width, false);
    QCOMPARE(PrintResolutionText(width, layout), text);
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
