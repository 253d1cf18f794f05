/*
 * Checks where a picture lands on a page preview and whether it must be turned first. Two helpers
 * build the page settings and the preview size in pixels; each test passes both, with a picture
 * size, to LayOutPicture and compares the resulting rectangle, free area or turn flag. The table
 * covers ordinary pages, and the later tests cover pictures without a size, forbidden turns and
 * extreme margins. The tests share no state, so their order doesn't matter.
 */
#include "render/page_layout.h"

#include <QtTest>

#include <limits>

using yyf::LayOutPicture;
using yyf::PageLayout;
using yyf::PageSettings;

namespace {

// Lengths are in tenths of a millimetre, so a margin of 100 is 1 cm. The sheet's long side comes
// first in both orientations; only the flag tells portrait from landscape. One margin value serves
// all four sides.
PageSettings page(bool portrait, bool a4, float margin, bool autoRotate) {
  return {portrait, a4 ? 2970 : 1500, a4 ? 2100 : 1000, margin, margin, margin, margin, autoRotate};
}

// The page preview's size for a paper and orientation.
QSize panel(bool portrait, bool a4) {
  // The preview is 420 pixels high in every case and the width follows the sheet, truncated: 420 ×
  // 2100 / 2970 = 296.97 gives 296.
  if (a4) return portrait ? QSize(296, 420) : QSize(594, 420);
  return portrait ? QSize(280, 420) : QSize(630, 420);
}

}  // namespace

// Qt Test runs a slot whose name ends in _data before the slot it is named after, then calls the
// latter once per row.
class PageLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void placement_data() {
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<bool>("a4");
    QTest::addColumn<float>("margin");
    QTest::addColumn<bool>("autoRotate");
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<int>("pictureHeight");
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("turn");
    // Left empty in the rows that turn, since placement() stops before comparing it.
    QTest::addColumn<QRect>("placed");  // left, top, width, height

    // rows: paper, orientation, margins, picture; expected scale, turn, placement
    QTest::newRow("A4 portrait 4000x3000 no auto-rotate")
        << true << true << 100.0f << false << 4000 << 3000 << 0.14141414f << false
        << QRect(14, 109, 268, 201);
    // Same page and picture as the row above: in portrait, auto-rotate alone decides whether a
    // wide picture turns.
    QTest::newRow("A4 portrait 4000x3000 auto-rotate turns")
        << true << true << 100.0f << true << 4000 << 3000 << 0.14141414f << true << QRect();
    // Margins take 14 pixels a side, leaving 268 × 392. The width limits: 268 × 4000 / 3000 = 357,
    // centred at 14 + (392 - 357) / 2 = 31.
    QTest::newRow("A4 portrait turned copy 3000x4000")
        << true << true << 100.0f << true << 3000 << 4000 << 0.14141414f << false
        << QRect(14, 31, 268, 357);
    QTest::newRow("A4 landscape 3000x4000 turns without auto-rotate")
        << false << true << 100.0f << false << 3000 << 4000 << 0.2f << true << QRect();
    // Here the height limits: 380 × 4000 / 3000 = 506 wide, centred in the 554 free pixels at 20 +
    // (554 - 506) / 2 = 44.
    QTest::newRow("A4 landscape turned copy 4000x3000")
        << false << true << 100.0f << false << 4000 << 3000 << 0.2f << false
        << QRect(44, 20, 506, 380);
    QTest::newRow("A6 portrait tie is height-limited")
        << true << false << 0.0f << true << 1000 << 1500 << 0.28f << false << QRect(0, 0, 280, 420);
    QTest::newRow("A6 landscape tie is width-limited")
        << false << false << 0.0f << true << 1500 << 1000 << 0.42f << false
        << QRect(0, 0, 630, 420);
    QTest::newRow("square never turns") << true << true << 0.0f << true << 1000 << 1000
                                        << 0.14141414f << false << QRect(0, 62, 296, 296);
    QTest::newRow("square on landscape")
        << false << true << 0.0f << true << 1000 << 1000 << 0.2f << false << QRect(87, 0, 420, 420);
    QTest::newRow("0.3 cm margin, A4 portrait tall picture")
        << true << true << 30.000001907348633f << true << 2000 << 3000 << 0.14141414f << false
        << QRect(11, 4, 274, 412);
    QTest::newRow("A6 portrait wide picture, auto-rotate off")
        << true << false << 50.0f << false << 3000 << 2000 << 0.28f << false
        << QRect(14, 126, 252, 168);
    // 0.42 is stored as 0.41999998688: the 1 cm of both margins makes 41 pixels.
    QTest::newRow("A6 landscape wide picture") << false << false << 50.0f << true << 4000 << 3000
                                               << 0.42f << false << QRect(62, 20, 505, 379);
    // The picture is wider than tall by one pixel, yet must count as square. An exact ratio would
    // give a height of 295.999997, truncated to 295 instead of 296.
    QTest::newRow("portrait, nearly square within tolerance")
        << true << true << 0.0f << true << 100000000 << 99999999 << 0.14141414f << false
        << QRect(0, 62, 296, 296);
  }

  void placement() {
    QFETCH(bool, portrait);
    QFETCH(bool, a4);
    QFETCH(float, margin);
    QFETCH(bool, autoRotate);
    QFETCH(int, pictureWidth);
    QFETCH(int, pictureHeight);
    QFETCH(float, scale);
    QFETCH(bool, turn);
    QFETCH(QRect, placed);
    const QSize p = panel(portrait, a4);
    // LayOutPicture takes the picture's height before its width, the reverse of the table's
    // columns. Swapped arguments would still compile.
    const PageLayout out = LayOutPicture(page(portrait, a4, margin, autoRotate), p.width(),
                                         p.height(), pictureHeight, pictureWidth);
    QCOMPARE(out.PreviewScale, scale);
    QCOMPARE(out.Turn, turn);
    if (turn) return;
    QCOMPARE(QRect(out.DrawLeft, out.DrawTop, out.DrawWidth, out.DrawHeight), placed);
  }

  void freeAreaOfTheFirstExample() {
    const PageLayout out = LayOutPicture(page(true, true, 100.0f, false), 296, 420, 3000, 4000);
    // Both margins together take 200 × 0.1414 = 28 pixels: 420 - 28 = 392 and 296 - 28 = 268.
    QCOMPARE(out.AvailableHeight, 392);
    QCOMPARE(out.AvailableWidth, 268);
  }

  // A picture that reads 0 × 0 has no ratio; it is never turned, and lands
  // width-limited with no height at the middle of the page.
  void pictureThatReadsNothing_data() {
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<bool>("autoRotate");
    QTest::newRow("portrait, auto-rotate on") << true << true;
    QTest::newRow("portrait, auto-rotate off") << true << false;
    QTest::newRow("landscape") << false << true;
  }

  void pictureThatReadsNothing() {
    QFETCH(bool, portrait);
    QFETCH(bool, autoRotate);
    const QSize p = panel(portrait, true);
    const PageLayout out =
        LayOutPicture(page(portrait, true, 100.0f, autoRotate), p.width(), p.height(), 0, 0);
    QVERIFY(!out.Turn);
    QCOMPARE(out.DrawWidth, out.AvailableWidth);
    QCOMPARE(out.DrawHeight, 0);
    QCOMPARE(out.DrawLeft, portrait ? 14 : 20);
    // The same in both orientations: 14 + 392 / 2 and 20 + 380 / 2 are both 210.
    QCOMPARE(out.DrawTop, 210);
  }

  // The last argument overrides auto-rotate: these settings turn the picture in the table, but
  // here it must land exactly as with auto-rotate off.
  void noTurnWhenNotAllowed() {
    const PageLayout out =
        LayOutPicture(page(true, true, 100.0f, true), 296, 420, 3000, 4000, false);
    QVERIFY(!out.Turn);
    QCOMPARE(QRect(out.DrawLeft, out.DrawTop, out.DrawWidth, out.DrawHeight),
             QRect(14, 109, 268, 201));
  }

  // Margins wider than the page leave no free area; nothing undefined
  // reaches a truncation and the values stay as computed.
  void marginsLeavingNoFreeArea_data() {
    QTest::addColumn<float>("margin");
    // Two margins of 1050 add up to the 2100 of the sheet's short side, so the free width is
    // exactly zero.
    QTest::newRow("exactly the page width") << 1050.0f;
    QTest::newRow("wider than the page") << 5000.0f;
    // Still finite as a float, but twice this value is not.
    QTest::newRow("huge") << 3.0e38f;
  }

  void marginsLeavingNoFreeArea() {
    QFETCH(float, margin);
    const PageLayout out = LayOutPicture(page(true, true, margin, true), 296, 420, 4000, 3000);
    QVERIFY(!out.hasFreeArea());
    // One side without extent is enough, as the margins may use up the width while some height
    // remains.
    QVERIFY(out.DrawWidth <= 0 || out.DrawHeight <= 0);
  }

  // Negative margins let the picture run off the sheet, up to the sheet's
  // own length: beyond it (a pasted "-1e40" is stored as the largest
  // negative single) the layout is the one of that length.
  void hugeNegativeMargins_data() {
    QTest::addColumn<float>("margin");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<bool>("a4");
    for (bool portrait : {true, false})
      for (bool a4 : {true, false}) {
        const char* way = portrait ? "portrait" : "landscape";
        const char* paper = a4 ? "A4" : "10x15";
        // addRow formats its name like printf, giving each paper and orientation a distinct row.
        QTest::addRow("largest negative, %s %s", paper, way)
            << -std::numeric_limits<float>::max() << portrait << a4;
        QTest::addRow("-1e30, %s %s", paper, way) << -1.0e30f << portrait << a4;
      }
  }

  void hugeNegativeMargins() {
    QFETCH(float, margin);
    QFETCH(bool, portrait);
    QFETCH(bool, a4);
    const QSize p = panel(portrait, a4);
    const float sheet = a4 ? 2970.0f : 1500.0f;
    const PageLayout out =
        LayOutPicture(page(portrait, a4, margin, false), p.width(), p.height(), 3000, 4000);
    // The reference layout, with each margin at minus the sheet's long side. Auto-rotate is off
    // and the picture is wide, so neither orientation turns it.
    const PageLayout bounded =
        LayOutPicture(page(portrait, a4, -sheet, false), p.width(), p.height(), 3000, 4000);
    QCOMPARE(QRect(out.DrawLeft, out.DrawTop, out.DrawWidth, out.DrawHeight),
             QRect(bounded.DrawLeft, bounded.DrawTop, bounded.DrawWidth, bounded.DrawHeight));
    QCOMPARE(out.AvailableHeight, bounded.AvailableHeight);
    const int longSide = std::max(p.width(), p.height());
    QVERIFY(out.AvailableHeight > p.height());
    // Each margin adds at most the preview's long side: for A4 landscape, 420 + 2 × 594 = 1608.
    QVERIFY(out.AvailableHeight <= p.height() + 2 * longSide);
    QVERIFY(out.DrawLeft < 0);
  }
};

QTEST_MAIN(PageLayoutTest)
#include "page_layout_test.moc"
