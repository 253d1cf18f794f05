#include "render/page_layout.h"

#include <QtTest>

#include <cmath>
#include <limits>

using yyf::HorizontalPosition;
using yyf::LayOutPicture;
using yyf::PageLayout;
using yyf::PageSettings;
using yyf::PlacedCopy;
using yyf::PrintScheme;

Q_DECLARE_METATYPE(PrintScheme)
Q_DECLARE_METATYPE(HorizontalPosition)
Q_DECLARE_METATYPE(PageSettings)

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

PageSettings sized(bool portrait, bool a4, float margin, PrintScheme scheme,
                   HorizontalPosition position = HorizontalPosition::Centre,
                   bool autoRotate = true) {
  PageSettings settings = page(portrait, a4, margin, autoRotate);
  settings.Scheme = scheme;
  settings.Position = position;
  return settings;
}

bool nearly(const QRectF& a, const QRectF& b) {
  return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 &&
         std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
}

}  // namespace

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

  // Sheets of copies, in 0.1 mm on the paper. Worked: copies along a side of the free area are
  // floor((side + 20) / (copy + 20)); the grid, with 20 between copies, is centred in the free
  // area (or against a side margin); the crop is the middle of the picture in the copy's shape.
  void sheetsOfCopies_data() {
    QTest::addColumn<PageSettings>("settings");
    QTest::addColumn<QSize>("picture");  // width x height
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("turns");    // of each copy on the page
    QTest::addColumn<QRect>("first");  // top-left copy
    QTest::addColumn<QRect>("last");   // bottom-right copy
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<bool>("shrunk");

    // 10 x 15 portrait, 0.5 cm: free 900 x 1400. Upright 250 x 350 copies: 3 x 3 = 9; turned
    // (350 x 250 on the page): 2 x 5 = 10, so turned. Grid 720 x 1330: left 50 + 90, top 50 + 35.
    // A 300 x 400 picture is wider than 250 : 350: 400 * 250 / 350 = 285.714 wide, from 7.143.
    const QRectF idCrop(7.142857, 0, 285.714286, 400);
    QTest::newRow("10x15, one inch: 2 x 5 turned")
        << sized(true, false, 50, PrintScheme::OneInch) << QSize(300, 400) << 2 << 5 << 1
        << QRect(140, 85, 350, 250) << QRect(510, 1165, 350, 250) << idCrop << false;
    // A4 portrait, 0.5 cm: free 2000 x 2870. 350 x 490 upright: 5 x 5 = 25; turned 3 x 7 = 21.
    // Grid 1830 x 2530: left 50 + 85, top 50 + 170; steps 370 and 510.
    // 300 x 400 against 350 : 490 (= 5 : 7): the same crop as above.
    QTest::newRow("A4, two inch: 5 x 5 upright")
        << sized(true, true, 50, PrintScheme::TwoInch) << QSize(300, 400) << 5 << 5 << 0
        << QRect(135, 220, 350, 490) << QRect(1615, 2260, 350, 490) << idCrop << false;
    QTest::newRow("A4, two inch, left")
        << sized(true, true, 50, PrintScheme::TwoInch, HorizontalPosition::Left) << QSize(300, 400)
        << 5 << 5 << 0 << QRect(50, 220, 350, 490) << QRect(1530, 2260, 350, 490) << idCrop
        << false;
    QTest::newRow("A4, two inch, right")
        << sized(true, true, 50, PrintScheme::TwoInch, HorizontalPosition::Right) << QSize(300, 400)
        << 5 << 5 << 0 << QRect(220, 220, 350, 490) << QRect(1700, 2260, 350, 490) << idCrop
        << false;
    // ID copies are cut from the upright picture, the automatic turn or not: a wide 400 x 300
    // picture gives portrait copies of its middle, 300 * 350 / 450 = 233.333 wide, from 83.333.
    // 350 x 450 on A4 landscape (free 2870 x 2000): upright 7 x 4 = 28, turned 6 x 5 = 30.
    // Grid 2800 x 1830: left 50 + 35, top 50 + 85; steps 470 and 370.
    QTest::newRow("A4 landscape, small two inch of a wide picture: 6 x 5 turned")
        << sized(false, true, 50, PrintScheme::SmallTwoInch) << QSize(400, 300) << 6 << 5 << 1
        << QRect(85, 135, 450, 350) << QRect(2435, 1615, 450, 350)
        << QRectF(83.333333, 0, 233.333333, 300) << false;
    // 350 x 530 on 10 x 15 portrait: 2 x 2 upright, 1 x 3 turned; grid 720 x 1080 from 140, 210.
    // A tall 300 x 600 picture is narrower than 35 : 53: 300 * 530 / 350 = 454.286 high.
    QTest::newRow("10x15, large two inch of a tall picture")
        << sized(true, false, 50, PrintScheme::LargeTwoInch) << QSize(300, 600) << 2 << 2 << 0
        << QRect(140, 210, 350, 530) << QRect(510, 760, 350, 530)
        << QRectF(0, 72.857143, 300, 454.285714) << false;
    // 3 inch copies take the picture's shape: a tall picture, 635 x 889 (= 5 : 7), on A4:
    // upright 3 x 3 = 9, turned 2 x 4 = 8. Grid 1945 x 2707: left 50 + 27, top 50 + 81.
    QTest::newRow("A4, three inch of a tall picture: 3 x 3")
        << sized(true, true, 50, PrintScheme::ThreeInch) << QSize(300, 400) << 3 << 3 << 0
        << QRect(77, 131, 635, 889) << QRect(1387, 1949, 635, 889) << idCrop << false;
    // A wide picture gives 1270 x 889 copies: none fit 900 wide, turned 1 x 1 fits 900 x 1400,
    // from 50 + 5, 50 + 65. 400 x 300 is narrower than 1270 : 889: 400 * 889 / 1270 = 280 high.
    QTest::newRow("10x15, five inch of a wide picture: one, turned")
        << sized(true, false, 50, PrintScheme::FiveInch) << QSize(400, 300) << 1 << 1 << 1
        << QRect(55, 115, 889, 1270) << QRect(55, 115, 889, 1270) << QRectF(0, 10, 400, 280)
        << false;
    // 1 cm margins leave 800 x 1300: 889 x 1270 fits neither way. Upright it scales by
    // 800 / 889 to 800 x 1142 (turned only by 0.63), at 100, 100 + 79. Its crop: 400 * 800 / 1142.
    QTest::newRow("10x15, five inch larger than the free area is reduced")
        << sized(true, false, 100, PrintScheme::FiveInch) << QSize(300, 400) << 1 << 1 << 0
        << QRect(100, 179, 800, 1142) << QRect(100, 179, 800, 1142)
        << QRectF(9.894921, 0, 280.210158, 400) << true;
  }

  void sheetsOfCopies() {
    QFETCH(PageSettings, settings);
    QFETCH(QSize, picture);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, turns);
    QFETCH(QRect, first);
    QFETCH(QRect, last);
    QFETCH(QRectF, crop);
    QFETCH(bool, shrunk);
    const QSize p = panel(settings.IsPortrait, settings.PaperLongSide == 2970);
    const PageLayout out =
        LayOutPicture(settings, p.width(), p.height(), picture.height(), picture.width());
    QVERIFY(out.OnPaper);
    QVERIFY(!out.Turn);
    QCOMPARE(out.Shrunk, shrunk);
    QCOMPARE(int(out.Copies.size()), columns * rows);
    QCOMPARE(out.Copies.front().Frame, first);
    QCOMPARE(out.Copies.back().Frame, last);
    for (const PlacedCopy& copy : out.Copies) {
      QCOMPARE(copy.Frame.size(), first.size());
      QCOMPARE(copy.QuarterTurns, turns);
      QVERIFY2(nearly(copy.Crop, crop), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                       .arg(copy.Crop.x())
                                                       .arg(copy.Crop.y())
                                                       .arg(copy.Crop.width())
                                                       .arg(copy.Crop.height())));
    }
    // A cut line along the middle of every gap, across the whole grid.
    const QRect grid = first | last;
    QCOMPARE(int(out.CutLines.size()), columns - 1 + rows - 1);
    for (int c = 1; c < columns; ++c) {
      const int x = first.x() + c * (first.width() + 20) - 10;
      QCOMPARE(out.CutLines[size_t(c - 1)], QLine(x, grid.top(), x, grid.top() + grid.height()));
    }
    for (int r = 1; r < rows; ++r) {
      const int y = first.y() + r * (first.height() + 20) - 10;
      QCOMPARE(out.CutLines[size_t(columns - 1 + r - 1)],
               QLine(grid.left(), y, grid.left() + grid.width(), y));
    }
    // The preview shows the grid's box at its scale.
    QCOMPARE(QRect(out.DrawLeft, out.DrawTop, out.DrawWidth, out.DrawHeight),
             yyf::PreviewRectOf(grid, out.PreviewScale));
  }

  // The first sheet above on the preview of 280 x 420 at 0.28 pixels per 0.1 mm: 140 .. 860
  // across gives 39 .. 240, 85 .. 1415 down gives 23 .. 396.
  void sheetOnThePreview() {
    const PageLayout out =
        LayOutPicture(sized(true, false, 50, PrintScheme::OneInch), 280, 420, 400, 300);
    QCOMPARE(QRect(out.DrawLeft, out.DrawTop, out.DrawWidth, out.DrawHeight),
             QRect(39, 23, 201, 373));
  }

  // Nothing to print on: margins that leave no free area, a picture that reads 0 x 0.
  void sheetsWithNothing_data() {
    QTest::addColumn<float>("margin");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("no free area") << 1050.0f << QSize(300, 400);
    QTest::newRow("huge margins") << 3.0e38f << QSize(300, 400);
    QTest::newRow("reads nothing") << 50.0f << QSize(0, 0);
  }

  void sheetsWithNothing() {
    QFETCH(float, margin);
    QFETCH(QSize, picture);
    for (PrintScheme scheme : {PrintScheme::OneInch, PrintScheme::FiveInch}) {
      const PageLayout out = LayOutPicture(sized(true, true, margin, scheme), 296, 420,
                                           picture.height(), picture.width());
      QVERIFY(out.OnPaper);
      QVERIFY(out.Copies.empty());
      QVERIFY(out.CutLines.empty());
    }
  }

  // The picture at its own size: pixels / resolution * 254, in 0.1 mm, centred in the free area
  // (2000 x 2870 on A4 portrait with 0.5 cm), or against a side margin.
  void ownSize_data() {
    QTest::addColumn<HorizontalPosition>("position");
    QTest::addColumn<double>("resolution");  // stated; 0 for none
    QTest::addColumn<QRect>("placed");
    // 600 x 900 at 300 dpi: 508 x 762, from 50 + 746, 50 + 1054.
    QTest::newRow("300 dpi") << HorizontalPosition::Centre << 300.0 << QRect(796, 1104, 508, 762);
    QTest::newRow("none stated: 300")
        << HorizontalPosition::Centre << 0.0 << QRect(796, 1104, 508, 762);
    QTest::newRow("below 72: 300")
        << HorizontalPosition::Centre << 50.0 << QRect(796, 1104, 508, 762);
    // 150 dpi: 1016 x 1524, from 50 + 492, 50 + 673.
    QTest::newRow("150 dpi") << HorizontalPosition::Centre << 150.0 << QRect(542, 723, 1016, 1524);
    QTest::newRow("left") << HorizontalPosition::Left << 300.0 << QRect(50, 1104, 508, 762);
    QTest::newRow("right") << HorizontalPosition::Right << 300.0 << QRect(1542, 1104, 508, 762);
  }

  void ownSize() {
    QFETCH(HorizontalPosition, position);
    QFETCH(double, resolution);
    QFETCH(QRect, placed);
    const PageLayout out = LayOutPicture(sized(true, true, 50, PrintScheme::Original, position),
                                         296, 420, 900, 600, true, resolution);
    QVERIFY(out.OnPaper);
    QVERIFY(!out.Shrunk);
    QCOMPARE(int(out.Copies.size()), 1);
    QCOMPARE(out.Copies[0].Frame, placed);
    QCOMPARE(out.Copies[0].Crop, QRectF(0, 0, 600, 900));
    QCOMPARE(out.Copies[0].QuarterTurns, 0);
    QVERIFY(out.CutLines.empty());
  }

  // Larger than the free area at its own size, a picture is laid out as filling it, and turned
  // as that is; never enlarged beyond it. 4000 x 3000 at 300 dpi is 3387 x 2540: the first
  // worked example of filling.
  void ownSizeLargerThanTheFreeArea() {
    const PageSettings turnsOff =
        sized(true, true, 100, PrintScheme::Original, HorizontalPosition::Centre, false);
    const PageLayout out = LayOutPicture(turnsOff, 296, 420, 3000, 4000, true, 300);
    QVERIFY(!out.OnPaper);
    QVERIFY(out.Shrunk);
    QCOMPARE(QRect(out.DrawLeft, out.DrawTop, out.DrawWidth, out.DrawHeight),
             QRect(14, 109, 268, 201));
    const PageLayout turned = LayOutPicture(sized(true, true, 100, PrintScheme::Original), 296, 420,
                                            3000, 4000, true, 300);
    QVERIFY(turned.Turn);
    // 4000 x 3000 at 10000 dpi is 102 x 76 in 0.1 mm: smaller, at its own size.
    QVERIFY(LayOutPicture(turnsOff, 296, 420, 3000, 4000, true, 10000).OnPaper);
  }

  // A picture filling the free area's height lands against the side margin chosen; one filling
  // its width does not move. A4 portrait, 1 cm: free 268 x 392 pixels from 14, 14.
  void positionOfAFilledPicture_data() {
    QTest::addColumn<HorizontalPosition>("position");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("placed");
    // 1000 x 2000: height-limited, 392 high and 196 wide.
    QTest::newRow("tall, centre") << HorizontalPosition::Centre << QSize(1000, 2000)
                                  << QRect(50, 14, 196, 392);
    QTest::newRow("tall, left") << HorizontalPosition::Left << QSize(1000, 2000)
                                << QRect(14, 14, 196, 392);
    QTest::newRow("tall, right: 14 + 268 - 196")
        << HorizontalPosition::Right << QSize(1000, 2000) << QRect(86, 14, 196, 392);
    QTest::newRow("width-limited, right")
        << HorizontalPosition::Right << QSize(3000, 4000) << QRect(14, 31, 268, 357);
  }

  void positionOfAFilledPicture() {
    QFETCH(HorizontalPosition, position);
    QFETCH(QSize, picture);
    QFETCH(QRect, placed);
    const PageLayout out = LayOutPicture(sized(true, true, 100, PrintScheme::Fill, position), 296,
                                         420, picture.height(), picture.width());
    QVERIFY(!out.OnPaper);
    QCOMPARE(QRect(out.DrawLeft, out.DrawTop, out.DrawWidth, out.DrawHeight), placed);
  }

  // The whole picture, turned as the copy lies, drawn so that its crop fills the frame.
  void uncroppedRect_data() {
    QTest::addColumn<int>("turns");
    QTest::addColumn<QRectF>("expected");
    // Upright: 350 / 285.714 = 1.225 per pixel; the crop starts 7.143 in: 140 - 8.75.
    QTest::newRow("upright") << 0 << QRectF(131.25, 85, 367.5, 490);
    // Turned: the picture lies 400 x 300, its crop at 0, 7.143 in it, 490 / 400 = 1.225.
    QTest::newRow("turned") << 1 << QRectF(140, 76.25, 490, 367.5);
  }

  void uncroppedRect() {
    QFETCH(int, turns);
    QFETCH(QRectF, expected);
    const QSize frame = turns ? QSize(490, 350) : QSize(350, 490);
    const PlacedCopy copy{QRect(QPoint(140, 85), frame), turns,
                          QRectF(7.142857, 0, 285.714286, 400)};
    QVERIFY2(nearly(yyf::UncroppedRectOf(copy, QSizeF(300, 400)), expected),
             qPrintable(QString::number(yyf::UncroppedRectOf(copy, QSizeF(300, 400)).x())));
  }
};

QTEST_MAIN(PageLayoutTest)
#include "page_layout_test.moc"
