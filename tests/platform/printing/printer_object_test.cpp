// The printer component against the tests' own CUPS scheduler: what reaches the spooler, read
// back from the PDF its queues write.

#include "platform/printing/printer_object.h"
#include "platform/files/temp_folder.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/printing_services.h"
#include "platform/printing/progress_window.h"

#include "support/cups_test_server.h"
#include "support/draw_picture.h"
#include "support/modal_answers.h"
#include "support/print_dialog.h"

#include <cups/cups.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <limits>
#include <memory>

using yyf::PictureStore;
using yyf::PrinterObject;
using yyf::PrintingServices;
using yyf::testing::acceptPrintToFile;
using yyf::testing::boundsOf;
using yyf::testing::CupsTestServer;
using yyf::testing::describe;
using yyf::testing::dialogButton;
using yyf::testing::drawPicture;
using yyf::testing::Job;
using yyf::testing::kBlue;
using yyf::testing::kGreen;
using yyf::testing::kRed;
using yyf::testing::ModalAnswers;
using yyf::testing::near;
using yyf::testing::onPortraitSheet;
using yyf::testing::PdfFile;
using yyf::testing::printerList;
using yyf::testing::sameSheet;
using yyf::testing::TestQueue;

// Lets a whole queue travel through a test table: addColumn and QFETCH store their values in a
// QVariant, which needs the type declared. The macro has to stand at global scope, ahead of the
// first table that uses it.
Q_DECLARE_METATYPE(TestQueue)

namespace {

// A handle far above the five the store hands out in initTestCase, so no picture stands behind it.
constexpr int kInvalid = 99;
// Handles of the pictures the store loads first, in this order: red, green and blue are 1 to 3.
constexpr int kAcross = 4;
// The two halves pictures follow the three plain ones in the list of initTestCase. Reordering that
// list means changing these constants and the literal handles 1 to 3 in the tests.
constexpr int kUpDown = 5;

// The size matters to the tests: 400 x 300 is what the PDF is expected to report for the embedded
// picture, also when it was drawn turned.
QImage filled(QRgb colour) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Black and white halves: left/right when across, else top/bottom.
QImage halves(bool across) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Only the black half is painted, over the white fill. With across set, x from 0 to 99 turns
  // black on each row and x from 100 to 199 stays white.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if ((across ? x : y) < 100) image.setPixel(x, y, qRgb(0, 0, 0));
  return image;
}

// An inch is 254 tenths of a millimetre and 72 points, so the 1000 x 1500 photo sheet comes to
// about 283.5 x 425.2 points. Going through QSizeF keeps the fraction.
QSizeF pointsOf(QSize tenthsOfMillimetre) {
  return QSizeF(tenthsOfMillimetre) * 72.0 / 254.0;
}

// Sheets in tenths of a millimetre, the unit startPrinting takes for the paper and drawPicture for
// its rectangles.
constexpr QSize kA4(2100, 2970);
constexpr QSize kPhoto(1000, 1500);

}  // namespace

// The scheduler, the loaded pictures and the main window are shared by the whole run, while each
// test makes its own printer object. Tests are kept apart by init, which empties the output and
// notes how many jobs there are already, and by cleanup, which removes the user's default printer.
class PrinterObjectTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test knows these four slots by name: the TestCase pair runs once around the run, init and
  // cleanup around each test function and, in a table test, around each row.
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void threePagesInOrderWithoutBlankEnd();
  // A slot with the suffix _data fills the table for the test of the same name and runs before it.
  void pictureLandsFromTheSheetsCorner_data();
  void pictureLandsFromTheSheetsCorner();
  void quarterTurnsTurnClockwise();
  void fullResolutionPictureFromTheStore();
  void rasterOperation_data();
  void rasterOperation();
  void emptyAndInvalidPagesStayBlank();
  void outlandishRectangles_data();
  void outlandishRectangles();
  void nothingWithoutADocument();
  void outlivesItsWindow();
  void closingTheWindowEndsTheJob();
  void secondStartWhileOpenFails();
  void documentName_data();
  void documentName();
  void copiesKeptInRange_data();
  void copiesKeptInRange();
  void progressWindowShowsTheJob();
  void dialogPresets();
  void copiesFromTheDialogReachTheJobOnce_data();
  void copiesFromTheDialogReachTheJobOnce();
  void cancelGivesNoJob();
  void dialogPrintsOnTheChosenPrinter();
  void orientationChosenInTheDialog();
  void dialogOpensOnTheNamedPrinter_data();
  void dialogOpensOnTheNamedPrinter();
  void printToFile();
  void printToFileCancelled();
  void abortSendsThePagesDone();
  void abortBeforeAnyPageSendsNothing();
  void refusedBySpooler();
  void refusedAtTheHandOver();
  void refusedPrintFile();

 private:
  std::unique_ptr<PrinterObject> makePrinter();
  QList<Job> newJobs() const;
  // Runs a dialog-less job of one picture per page.
  void printPages(PrinterObject& printer, const QList<int>& handles, const QRect& rect,
                  int orientation = 0);

  CupsTestServer server_;
  QTemporaryDir files_;
  PictureStore store_;
  yyf::TempFolder temp_;
  std::unique_ptr<QWidget> window_;
  // Length of the scheduler's job list when the current test or row began; newJobs skips that many
  // entries.
  int jobsBefore_ = 0;
};

// A failed check in here makes Qt Test skip the test functions, so none runs without a scheduler
// or with the wrong handles.
void PrinterObjectTest::initTestCase() {
  QVERIFY(server_.start());
  const QList<QImage> pictures{filled(kRed), filled(kGreen), filled(kBlue), halves(true),
                               halves(false)};
  // Files 1.png to 5.png are loaded in list order, and the comparison pins each handle to its
  // place: the first gets 1, the fifth 5. PNG is lossless, so the exact colours survive the trip
  // through the file.
  for (int i = 0; i < pictures.size(); ++i) {
    const QString path = files_.filePath(QString::number(i + 1) + QStringLiteral(".png"));
    QVERIFY(pictures[i].save(path));
    QCOMPARE(store_.load(path), i + 1);
  }
  window_ = std::make_unique<QWidget>();
  window_->resize(400, 300);
  window_->show();
}

// Clearing the output means that a PDF found later was written by the current row, and that tests
// expecting no output can check that the file does not exist.
void PrinterObjectTest::init() {
  server_.clearOutput();
  jobsBefore_ = server_.jobs().size();
}

// Runs after a failed row too, so a default set with lpoptions cannot leak into the next one.
void PrinterObjectTest::cleanup() {
  // The user has no default of their own: the scheduler's applies.
  QFile::remove(server_.dir() + QStringLiteral("/home/.cups/lpoptions"));
}

void PrinterObjectTest::cleanupTestCase() {
  window_.reset();
  server_.stop();
}

// A fresh object per call, so printer name, copies and failure text do not carry over between
// tests. The shared store makes handles 1 to 5 usable in each of them.
std::unique_ptr<PrinterObject> PrinterObjectTest::makePrinter() {
  return std::make_unique<PrinterObject>(store_, temp_, window_.get());
}

// Waits for the scheduler first, so tests call it before they open a queue's PDF. When the wait
// fails the list is empty, and a test expecting one job stops at its size check before it reaches
// jobs[0].
QList<Job> PrinterObjectTest::newJobs() const {
  if (!server_.waitForJobs()) return {};
  return server_.jobs().mid(jobsBefore_);
}

// A failed check in this helper returns from the helper only; the test is marked failed, yet the
// caller carries on. The newPage after the last picture adds no blank sheet, as
// threePagesInOrderWithoutBlankEnd checks.
void PrinterObjectTest::printPages(PrinterObject& printer, const QList<int>& handles,
                                   const QRect& rect, int orientation) {
  QVERIFY(printer.startPrinting(false, true, orientation));
  for (int handle : handles) {
    drawPicture(printer, handle, rect.x(), rect.y(), rect.width(), rect.height());
    QVERIFY(printer.newPage());
  }
  printer.endPrinting();
}

// Page number and open state are recorded while the job runs and compared after endPrinting, so a
// mismatch cannot leave the test with its document still open.
void PrinterObjectTest::threePagesInOrderWithoutBlankEnd() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, true, 0));
  QList<int> pageNumbers{printer->progressWindow()->pageNumber()};
  QList<bool> pageOpen{printer->pageOpen()};
  for (int handle : {1, 2, 3}) {
    drawPicture(*printer, handle, 99, 770, 1895, 1421);
    pageOpen << printer->pageOpen();
    QVERIFY(printer->newPage());
    pageNumbers << printer->progressWindow()->pageNumber();
    pageOpen << printer->pageOpen();
  }
  printer->endPrinting();

  // The counter moves on with newPage, not with the drawing. It reads 4 after the third page
  // although no fourth page is ever made.
  QCOMPARE(pageNumbers, QList<int>({1, 2, 3, 4}));
  // The first value shows that starting opens page one by itself. From then on each newPage closes
  // the page and the next drawing opens another, so nothing is open when endPrinting comes and no
  // blank page follows.
  QCOMPARE(pageOpen, QList<bool>({true, true, false, true, false, true, false}));
  QVERIFY(!printer->documentOpen());
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].state, int(IPP_JSTATE_COMPLETED));
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.pages(), 3);
  QCOMPARE(pdf.imagePages(), QList<int>({1, 2, 3}));
  const QList<QRgb> colours{kRed, kGreen, kBlue};
  for (int page = 1; page <= 3; ++page) {
    const QImage rendered = pdf.render(page);
    // Each colour may appear on its own page only. On page 2 the bounds of red and blue must be
    // empty and those of green must not be.
    for (int i = 0; i < colours.size(); ++i)
      QCOMPARE(boundsOf(rendered, colours[i]).isEmpty(), i != page - 1);
  }
}

// Five queues with four rows each, plus three single cases, make 23 rows. The expected sheet is
// portrait even in the landscape rows, because the page is turned onto it.
void PrinterObjectTest::pictureLandsFromTheSheetsCorner_data() {
  QTest::addColumn<TestQueue>("queue");
  QTest::addColumn<QSize>("paper");  // 0.1 mm, empty: the printer's own
  QTest::addColumn<int>("orientation");
  QTest::addColumn<QRect>("rect");    // 0.1 mm
  QTest::addColumn<QSizeF>("sheet");  // points, always portrait

  const QRect portrait(99, 770, 1895, 1421);
  // Measured on the page lying on its side: 219 + 2529 = 2748 fits the 2970 width of a landscape
  // A4 but would run off the 2100 of a portrait one.
  const QRect landscape(219, 99, 2529, 1899);
  // Starts right in the corner of the sheet, where a position measured from the printable area
  // instead would show as a shift.
  const QRect corner(0, 0, 300, 200);
  const QRect photoPortrait(50, 412, 900, 675);
  // At 1380 x 900 this is wider than the 4:3 picture, so the row also checks that the picture is
  // stretched to fill its rectangle rather than fitted inside it.
  const QRect photoLandscape(60, 50, 1380, 900);
  const QSizeF a4(595, 842);
  const QSizeF photo = pointsOf(kPhoto);
  for (const TestQueue& queue :
       {yyf::testing::kPdfQueue, yyf::testing::kFileQueue, yyf::testing::kEdgeQueue,
        yyf::testing::kBorderQueue, yyf::testing::kIppQueue}) {
    // addRow takes a printf format, so the name is needed as a char string; the byte array keeps
    // it alive for the four calls.
    const QByteArray name = queue.name.toUtf8();
    QTest::addRow("%s, A4 portrait", name.constData()) << queue << kA4 << 0 << portrait << a4;
    QTest::addRow("%s, A4 landscape", name.constData()) << queue << kA4 << 1 << landscape << a4;
    QTest::addRow("%s, 10x15 portrait", name.constData())
        << queue << kPhoto << 0 << photoPortrait << photo;
    QTest::addRow("%s, 10x15 landscape", name.constData())
        << queue << kPhoto << 1 << photoLandscape << photo;
  }
  QTest::newRow("inside the unprintable border")
      << yyf::testing::kBorderQueue << kA4 << 0 << corner << a4;
  // Only code 1 stands for landscape. A 7 must give the same sheet and position as 0.
  QTest::newRow("any other code is portrait")
      << yyf::testing::kPdfQueue << kA4 << 7 << portrait << a4;
  // A default QSize is invalid and asks for no particular paper. This queue's own sheet is then
  // expected to be A4.
  QTest::newRow("the printer's own sheet")
      << yyf::testing::kPdfQueue << QSize() << 0 << portrait << a4;
}

// Whatever the printer's printable area, positions are measured from the sheet's corner, on the
// paper asked for, in either orientation. Every sheet goes out portrait, a landscape page turned
// onto it, so no filter turns it again.
void PrinterObjectTest::pictureLandsFromTheSheetsCorner() {
  // Runs once per row, each with a new printer object and without a dialog, so the queue is chosen
  // by name alone.
  QFETCH(TestQueue, queue);
  QFETCH(QSize, paper);
  QFETCH(int, orientation);
  QFETCH(QRect, rect);
  QFETCH(QSizeF, sheet);

  auto printer = makePrinter();
  printer->setPrinterName(queue.name);
  QVERIFY(printer->startPrinting(false, true, orientation, paper));
  drawPicture(*printer, 3, rect.x(), rect.y(), rect.width(), rect.height());
  QVERIFY(printer->newPage());
  printer->endPrinting();

  QCOMPARE(newJobs().size(), 1);
  QCOMPARE(printer->pagesSent(), 1);
  QCOMPARE(printer->destinationName(), queue.name);
  QCOMPARE(printer->failure(), QString());
  const PdfFile pdf(server_.outputOf(queue.name));
  QCOMPARE(pdf.pages(), 1);
  QVERIFY2(sameSheet(pdf.pageSize(1), sheet), describe(pdf.pageSize(1)).constData());
  // The rendered page has one pixel per tenth of a millimetre, which is why the bounds of the blue
  // area can be compared with the rectangle as it was passed to the drawing.
  const QRect actual = boundsOf(pdf.render(1), kBlue);
  // A landscape rectangle has to be carried over to the portrait sheet before comparing; the other
  // codes leave it as it is.
  const QRect expected = orientation == 1 ? onPortraitSheet(rect, sheet) : rect;
  QVERIFY2(near(actual, expected, 2), (describe(actual) + " != " + describe(expected)).constData());
}

// A picture turned on the paper fills its rectangle, turned clockwise: what was on its left is
// on top.
void PrinterObjectTest::quarterTurnsTurnClockwise() {
  // The two rectangles do not touch: the first ends at x 599, the second begins at 700. Both
  // pictures can therefore share a page and still be measured separately.
  const QRect rect(200, 300, 400, 400);
  const QRect across(700, 300, 300, 400);  // the 400 x 300 picture, standing
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0, kA4));
  // Turning yields further handles beside the originals. They are released below, after
  // endPrinting, so they stay valid for as long as the job may need them.
  const int turnedAcross = store_.turned(kAcross);
  const int turnedGreen = store_.turned(2);
  drawPicture(*printer, turnedAcross, rect.x(), rect.y(), rect.width(), rect.height());
  drawPicture(*printer, turnedGreen, across.x(), across.y(), across.width(), across.height());
  printer->endPrinting();
  store_.release(turnedAcross);
  store_.release(turnedGreen);

  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  // The green picture is embedded as 400 x 300, not 300 x 400: the turn is made when placing it on
  // the page, and the stored pixels are left alone.
  QCOMPARE(pdf.imageSizes(), QList<QSize>({QSize(200, 200), QSize(400, 300)}));
  const QImage page = pdf.render(1);
  // The picture is black on its left, and a clockwise turn brings that side to the top. The point
  // at y 400 must be dark and the one at y 599 light, with the border between the halves at about
  // y 500. A turn the other way would swap them.
  QVERIFY(qGray(page.pixel(rect.center().x(), rect.top() + 100)) < 128);
  QVERIFY(qGray(page.pixel(rect.center().x(), rect.bottom() - 100)) > 128);
  const QRect green = boundsOf(page, kGreen);
  QVERIFY2(near(green, across, 2), describe(green).constData());
}

// The printer gets the decode at full size, not a preview.
void PrinterObjectTest::fullResolutionPictureFromTheStore() {
  // A folder and a store of its own keep this large picture out of the shared store, whose handle
  // numbers other tests rely on.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("照片.jpg"));
  QImage photo(1600, 1200, QImage::Format_RGB32);
  photo.fill(kBlue);
  QVERIFY(photo.save(path, "JPEG", 90));
  PictureStore store;
  const int handle = store.load(path);
  QVERIFY(handle > 0);

  PrinterObject printer(store, temp_, window_.get());
  // The rectangle is only 40 x 30 mm, so 1600 pixels across are far more than the space calls for.
  // A picture scaled down for the preview or for the paper would show up in the embedded size.
  printPages(printer, {handle}, QRect(99, 770, 400, 300));

  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.imageSizes(), QList<QSize>({QSize(1600, 1200)}));
}

void PrinterObjectTest::rasterOperation_data() {
  // A picture of black top and white bottom drawn with the operation over one of black left and
  // white right; the quadrants show what the operation made of it.
  QTest::addColumn<int>("operation");
  QTest::addColumn<QList<bool>>("black");  // top left, top right, bottom left, bottom right

  // Both operations replace what lies beneath, so left and right agree within each row. Copy gives
  // the black top and white bottom of the second picture, inverted copy the reverse; an operation
  // that mixed in the first picture would make left and right differ.
  QTest::newRow("copy") << 1 << QList<bool>{true, true, false, false};
  QTest::newRow("inverted copy") << 2 << QList<bool>{false, false, true, true};
}

void PrinterObjectTest::rasterOperation() {
  QFETCH(int, operation);
  QFETCH(QList<bool>, black);
  const QRect rect(200, 200, 400, 400);

  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  // The order matters: the left/right picture is the ground, drawn without naming an operation,
  // and the top/bottom one goes over exactly the same rectangle with the operation under test.
  drawPicture(*printer, kAcross, rect.x(), rect.y(), rect.width(), rect.height());
  drawPicture(*printer, kUpDown, rect.x(), rect.y(), rect.width(), rect.height(), operation);
  printer->endPrinting();

  QCOMPARE(newJobs().size(), 1);
  const QImage page = PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).render(1);
  const QRect sheet = rect;
  QList<bool> seen;
  // The factors count quarters of the rectangle. With 400 a side, 1 and 3 give offsets of 100 and
  // 300, the middle of each quadrant, well away from the edges where black and white meet. The
  // order matches the expected list.
  for (const QPoint& quadrant : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
    const QPoint at =
        sheet.topLeft() + QPoint(quadrant.x() * rect.width() / 4, quadrant.y() * rect.height() / 4);
    seen << (qGray(page.pixel(at)) < 128);
  }
  QCOMPARE(seen, black);
}

// A new page with none open emits an empty one; an invalid handle opens its page and leaves it
// blank, and says so.
void PrinterObjectTest::emptyAndInvalidPagesStayBlank() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  // This closes the page that starting opened, still empty, as page 1. The next call finds none
  // open and emits page 2. The invalid handle takes page 3 and the red picture page 4, which gives
  // the four pages and the single image page checked below.
  QVERIFY(printer->newPage());
  QVERIFY(printer->newPage());
  QVERIFY(!printer->pageOpen());
  QVERIFY(!drawPicture(*printer, kInvalid, 0, 0, 500, 500));
  QVERIFY(printer->pageOpen());
  QVERIFY(printer->newPage());
  QVERIFY(drawPicture(*printer, 1, 0, 0, 500, 500));
  printer->endPrinting();

  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.pages(), 4);
  QCOMPARE(pdf.imagePages(), QList<int>({4}));
}

void PrinterObjectTest::outlandishRectangles_data() {
  // x, y, width, height: a QRect cannot hold the extremes.
  QTest::addColumn<QList<int>>("rect");

  // With the extremes, a sum such as x + width overflows an int, and the smallest int has no
  // positive counterpart to negate to. The rows therefore probe the arithmetic behind the placing.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  QTest::newRow("largest") << QList<int>{kMax, kMax, kMax, kMax};
  QTest::newRow("smallest") << QList<int>{kMin, kMin, kMin, kMin};
  QTest::newRow("negative size") << QList<int>{500, 500, -300, -200};
  QTest::newRow("empty") << QList<int>{500, 500, 0, 0};
}

// Whatever the rectangle, turned or not, the job goes out with its page.
void PrinterObjectTest::outlandishRectangles() {
  QFETCH(QList<int>, rect);
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  // The upright picture goes on page one and the turned one on page two. Only the number of jobs
  // and pages is checked, since where such a rectangle lands is left open.
  drawPicture(*printer, 1, rect[0], rect[1], rect[2], rect[3]);
  QVERIFY(printer->newPage());
  const int turned = store_.turned(1);
  drawPicture(*printer, turned, rect[0], rect[1], rect[2], rect[3]);
  printer->endPrinting();
  store_.release(turned);

  QCOMPARE(newJobs().size(), 1);
  QCOMPARE(PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).pages(), 2);
}

// Without a start, drawing opens no page, newPage reports false and endPrinting does nothing. The
// progress window already exists at this point, hidden, so it can be asked for its visibility.
void PrinterObjectTest::nothingWithoutADocument() {
  auto printer = makePrinter();
  drawPicture(*printer, 1, 0, 0, 500, 500);
  QVERIFY(!printer->pageOpen());
  QVERIFY(!printer->newPage());
  printer->endPrinting();

  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QCOMPARE(newJobs().size(), 0);
}

// The window takes the progress window with it; the job still goes out when the printer object
// ends it.
void PrinterObjectTest::outlivesItsWindow() {
  // A window of its own, because it is destroyed in mid-job and the shared one has to last for the
  // other tests.
  auto window = std::make_unique<QWidget>();
  PrinterObject printer(store_, temp_, window.get());
  QVERIFY(printer.startPrinting(false, true, 0));
  drawPicture(printer, 1, 0, 0, 400, 300);
  QVERIFY(printer.newPage());
  // Destroying the window differs from closing it, which ends the job, as
  // closingTheWindowEndsTheJob shows. Here the document stays open, and the second page is drawn
  // with no progress window left to update.
  window.reset();
  QCOMPARE(printer.progressWindow(), nullptr);

  drawPicture(printer, 2, 0, 0, 400, 300);
  QVERIFY(printer.newPage());
  printer.endPrinting();

  QCOMPARE(newJobs().size(), 1);
  QCOMPARE(PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).pages(), 2);
}

// The refused second start must leave the first document alone: its page is still open with the
// picture on it, and exactly one job of one page comes out.
void PrinterObjectTest::secondStartWhileOpenFails() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  drawPicture(*printer, 1, 0, 0, 500, 500);
  QVERIFY(!printer->startPrinting(false, false, 0));
  QVERIFY(printer->documentOpen());
  QVERIFY(printer->pageOpen());
  printer->endPrinting();

  QCOMPARE(newJobs().size(), 1);
  QCOMPARE(PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).pages(), 1);
}

void PrinterObjectTest::documentName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("sent");

  // An empty name is replaced only on its way to the progress window and the scheduler;
  // documentName still returns the empty string that was set.
  QTest::newRow("empty") << QString() << QStringLiteral("未命名打印作业");
  QTest::newRow("path") << QStringLiteral("/home/用户/照片 1.jpg")
                        << QStringLiteral("/home/用户/照片 1.jpg");
}

// The name is compared in three places: the getter right after setting, the progress window after
// the job has ended, and the job as the scheduler lists it.
void PrinterObjectTest::documentName() {
  QFETCH(QString, name);
  QFETCH(QString, sent);
  auto printer = makePrinter();
  printer->setDocumentName(name);
  QCOMPARE(printer->documentName(), name);

  printPages(*printer, {1}, QRect(0, 0, 400, 300));

  QCOMPARE(printer->progressWindow()->jobName(), sent);
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].name, sent);
}

// Values are pulled to the nearest end of the range -1 to 65535: -5 becomes -1 and 70000 becomes
// 65535. Zero lies inside the range and is kept as it is, although the dialog later offers 1 for
// it.
void PrinterObjectTest::copiesKeptInRange_data() {
  QTest::addColumn<int>("written");
  QTest::addColumn<int>("kept");

  QTest::newRow("below") << -5 << -1;
  QTest::newRow("lowest") << -1 << -1;
  QTest::newRow("zero") << 0 << 0;
  QTest::newRow("highest") << 65535 << 65535;
  QTest::newRow("above") << 70000 << 65535;
}

void PrinterObjectTest::copiesKeptInRange() {
  QFETCH(int, written);
  QFETCH(int, kept);
  auto printer = makePrinter();
  printer->setCopies(written);
  QCOMPARE(printer->copies(), kept);
}

// The progress window must not block the application while the job runs, hence the checks that it
// is not modal and that no modal widget is active.
void PrinterObjectTest::progressWindowShowsTheJob() {
  auto printer = makePrinter();
  printer->setDocumentName(QStringLiteral("a.jpg"));
  QVERIFY(printer->startPrinting(false, true, 0));
  const yyf::ProgressWindow* progress = printer->progressWindow();
  QVERIFY(progress->isVisible());
  QVERIFY(!progress->isModal());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(progress->windowTitle(), QStringLiteral("正在进行打印，请稍候 ......"));
  QCOMPARE(progress->jobName(), QStringLiteral("a.jpg"));
  // The destination text joins the queue name and the address of its device; the test queues write
  // to a file, so that is a file address ending in the output path.
  QCOMPARE(progress->destination(),
           QStringLiteral("YYF_PDF 上的 file://") + server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(progress->copiesPrinted(), QStringLiteral("1"));
  QCOMPARE(progress->pageNumber(), 1);
  QCOMPARE(progress->abortButton()->text(), QStringLiteral("中止打印"));
  // Ending the job hides the progress window but does not delete it, so the pointer taken earlier
  // can still be used.
  printer->endPrinting();
  QVERIFY(!progress->isVisible());
  QCOMPARE(newJobs().size(), 1);
}

// startPrinting does not return until the dialog is closed, so the callback only records what the
// dialog shows and the checks follow afterwards. A failed check inside the callback would leave
// the callback alone, not the test.
void PrinterObjectTest::dialogPresets() {
  ModalAnswers answers;
  QString printerShown;
  int copiesShown = 0;
  // The starting values are the opposite of what is expected, so the checks fail if the callback
  // never ran.
  bool collate = true, landscape = false, modal = false;
  QSizeF paperShown;
  QStringList rangeChoices;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
    modal = dialog->isModal();
    printerShown = printerList(dialog)->currentText();
    copiesShown = dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->value();
    collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->isChecked();
    landscape = dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
    // Read back in millimetres, a sheet rounded to 283 x 425 points is 99.84 x 149.93, which is
    // why the comparison below allows half a millimetre.
    paperShown = dialog->printer()->pageLayout().pageSize().size(QPageSize::Millimeter);
    // Open the options part, where page ranges and the selection would be.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text().startsWith(QLatin1String("&Options"))) button->click();
    // Only visible choices count, which is why the options part has to be opened first. The list
    // is expected to stay empty: the dialog offers no page ranges and no selection.
    for (QRadioButton* choice : dialog->findChildren<QRadioButton*>())
      if (choice->isVisible() && choice->parent()->objectName() == QLatin1String("gbPrintRange"))
        rangeChoices << choice->objectName();
    dialogButton(dialog, QDialogButtonBox::Cancel)->click();
  });
  // Taken before the dialog opens and compared after the cancel, to show that the presets reach
  // the dialog without being written to the user's settings.
  const QByteArray settings = server_.userSettings();
  auto printer = makePrinter();
  printer->setCopies(0);
  printer->setPrinterName(QStringLiteral("YYF_File"));

  // Orientation 1 and the photo paper are passed here so that the dialog can be seen to take them
  // over. The result is false because the callback cancels.
  QVERIFY(!printer->startPrinting(true, true, 1, kPhoto));

  QCOMPARE(answers.answered(), 1);
  QVERIFY(!answers.failed());
  QVERIFY(modal);
  QCOMPARE(printerShown, QStringLiteral("YYF_File"));
  QCOMPARE(copiesShown, 1);
  QVERIFY(!collate);
  QVERIFY(landscape);
  // The printer's own 10 x 15 sheet, in whole points.
  QVERIFY2(qAbs(paperShown.width() - 100) < 0.5 && qAbs(paperShown.height() - 150) < 0.5,
           qPrintable(QStringLiteral("%1 x %2").arg(paperShown.width()).arg(paperShown.height())));
  QCOMPARE(rangeChoices, QStringList());
  QCOMPARE(printer->failure(), QString());  // a cancel is no failure
  QCOMPARE(server_.userSettings(), settings);
  QCOMPARE(server_.serverDefault(), QStringLiteral("YYF_PDF"));
}

// The columns are the copies set beforehand, the number the dialog should open with, and the
// number left in it when it is accepted. A preset of 0 is offered as 1.
void PrinterObjectTest::copiesFromTheDialogReachTheJobOnce_data() {
  QTest::addColumn<int>("preset");
  QTest::addColumn<int>("offered");
  QTest::addColumn<int>("chosen");

  QTest::newRow("zero offers one") << 0 << 1 << 1;
  QTest::newRow("three kept") << 3 << 3 << 3;
  QTest::newRow("changed in the dialog") << 1 << 1 << 3;
}

// Copies must be applied in one place only. With 3 chosen, the job carries the count 3 and its PDF
// still has 2 pages; 6 pages would mean that the copies were also written into the document and so
// multiplied.
void PrinterObjectTest::copiesFromTheDialogReachTheJobOnce() {
  QFETCH(int, preset);
  QFETCH(int, offered);
  QFETCH(int, chosen);
  ModalAnswers answers;
  int shown = 0;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
    auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    shown = copies->value();
    copies->setValue(chosen);
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
  });
  auto printer = makePrinter();
  printer->setCopies(preset);

  QVERIFY(printer->startPrinting(true, true, 0));
  // After the dialog is accepted, copies gives the number chosen there, no longer the preset.
  QCOMPARE(printer->copies(), chosen);
  for (int handle : {1, 2}) {
    drawPicture(*printer, handle, 0, 0, 400, 300);
    printer->newPage();
  }
  printer->endPrinting();

  QVERIFY(!answers.failed());
  QCOMPARE(shown, offered);
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].copies, chosen);
  QCOMPARE(PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).pages(), 2);
}

// A cancelled dialog leaves no document open, so the calls of a caller that ignores the result do
// nothing, and neither a job nor an output file appears.
void PrinterObjectTest::cancelGivesNoJob() {
  ModalAnswers answers;
  answers.add<QPrintDialog>(
      [](QPrintDialog* dialog) { dialogButton(dialog, QDialogButtonBox::Cancel)->click(); });
  auto printer = makePrinter();

  QVERIFY(!printer->startPrinting(true, true, 0));
  drawPicture(*printer, 1, 0, 0, 400, 300);
  QVERIFY(!printer->newPage());
  printer->endPrinting();

  QCOMPARE(answers.answered(), 1);
  QVERIFY(!answers.failed());
  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QCOMPARE(newJobs().size(), 0);
  QVERIFY(!QFile::exists(server_.outputOf(QStringLiteral("YYF_PDF"))));
}

void PrinterObjectTest::dialogPrintsOnTheChosenPrinter() {
  ModalAnswers answers;
  answers.add<QPrintDialog>([](QPrintDialog* dialog) {
    printerList(dialog)->setCurrentText(QStringLiteral("YYF_File"));
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
  });
  auto printer = makePrinter();

  QVERIFY(printer->startPrinting(true, true, 0));
  QCOMPARE(printer->progressWindow()->destination(),
           QStringLiteral("YYF_File 上的 file://") + server_.outputOf(QStringLiteral("YYF_File")));
  drawPicture(*printer, 3, 99, 770, 1895, 1421);
  // No newPage precedes this, so endPrinting itself has to finish the open page; the PDF is
  // expected to have that one page.
  printer->endPrinting();

  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].printer, QStringLiteral("YYF_File"));
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_File")));
  QCOMPARE(pdf.pages(), 1);
  // The origin follows the printer chosen in the dialog.
  const QRect actual = boundsOf(pdf.render(1), kBlue);
  const QRect expected(99, 770, 1895, 1421);
  QVERIFY2(near(actual, expected), (describe(actual) + " != " + describe(expected)).constData());
}

// The page settings of the dialog (its properties) turn the page on the portrait sheet; the
// origin stays on the page's corner.
void PrinterObjectTest::orientationChosenInTheDialog() {
  // Two dialogs are answered, one inside the other: the click on the properties button opens the
  // second while the callback of the first is still running, and OK is clicked in the print dialog
  // once the properties are closed.
  ModalAnswers answers;
  answers.add<QPrintDialog>([](QPrintDialog* dialog) {
    dialog->findChild<QPushButton*>(QStringLiteral("properties"))->click();
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
  });
  answers.add<QDialog>([](QDialog* properties) {
    properties->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
    dialogButton(properties, QDialogButtonBox::Ok)->click();
  });
  auto printer = makePrinter();

  // Orientation 0 is asked for, but the landscape chosen in the dialog must win, so the rectangle
  // that follows is measured on a landscape page.
  QVERIFY(printer->startPrinting(true, true, 0));
  drawPicture(*printer, 3, 219, 99, 2529, 1899);
  printer->endPrinting();

  QCOMPARE(answers.answered(), 2);
  QVERIFY(!answers.failed());
  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QVERIFY2(sameSheet(pdf.pageSize(1), QSizeF(595, 842)), describe(pdf.pageSize(1)).constData());
  const QRect actual = boundsOf(pdf.render(1), kBlue);
  const QRect expected = onPortraitSheet(QRect(219, 99, 2529, 1899), QSizeF(595, 842));
  QVERIFY2(near(actual, expected), (describe(actual) + " != " + describe(expected)).constData());
}

// Where a user default is set beside a usable name, the two differ, so the printer shown tells
// which one decided. A name that no queue has falls back to the default, just as an empty one
// does.
void PrinterObjectTest::dialogOpensOnTheNamedPrinter_data() {
  QTest::addColumn<QString>("userDefault");  // empty: none of the user's own
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("opened");

  QTest::newRow("the named printer") << "YYF_Edge"
                                     << "YYF_File"
                                     << "YYF_File";
  QTest::newRow("the named printer, no default of the user's") << ""
                                                               << "YYF_Border"
                                                               << "YYF_Border";
  QTest::newRow("no name: the user's default") << "YYF_Edge"
                                               << ""
                                               << "YYF_Edge";
  QTest::newRow("no name: the server's default") << ""
                                                 << ""
                                                 << "YYF_PDF";
  QTest::newRow("unknown name: the default") << "YYF_Edge"
                                             << "YYF_Missing"
                                             << "YYF_Edge";
}

// The dialog opens on the printer named, and nothing of the user's or the server's settings is
// written, whatever the dialog is closed on.
void PrinterObjectTest::dialogOpensOnTheNamedPrinter() {
  QFETCH(QString, userDefault);
  QFETCH(QString, name);
  QFETCH(QString, opened);
  // This writes the very file that cleanup removes. It has to come before the settings are read
  // below, so that the comparison at the end sees only what the dialog did.
  if (!userDefault.isEmpty())
    QVERIFY(server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-d"), userDefault}));
  const QByteArray settings = server_.userSettings();
  auto printer = makePrinter();
  printer->setPrinterName(name);
  QStringList shown;
  // Two rounds on the same printer object, each leaving the list on another printer before
  // cancelling. Since the two differ, at least one round moves away from the printer it opened on,
  // and a choice remembered from the first round would show when the second opens.
  for (const QString& closedOn : {QStringLiteral("YYF_File"), QStringLiteral("YYF_Edge")}) {
    ModalAnswers answers;
    answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
      shown << printerList(dialog)->currentText();
      printerList(dialog)->setCurrentText(closedOn);
      dialogButton(dialog, QDialogButtonBox::Cancel)->click();
    });
    QVERIFY(!printer->startPrinting(true, true, 0));
    QVERIFY(!answers.failed());
  }

  QCOMPARE(shown, QStringList({opened, opened}));
  QCOMPARE(server_.userSettings(), settings);
  QCOMPARE(server_.serverDefault(), QStringLiteral("YYF_PDF"));
  QCOMPARE(newJobs().size(), 0);
}

void PrinterObjectTest::printToFile() {
  QTemporaryDir dir;
  const QString chosen = dir.filePath(QStringLiteral("打印.pdf"));
  ModalAnswers answers;
  QString title, proposed;
  QStringList filters;
  // Starts as true so that the check below passes only if the callback has reported the field as
  // hidden.
  bool qtFieldShown = true;
  answers.add<QPrintDialog>(
      [&](QPrintDialog* dialog) { acceptPrintToFile(dialog, &qtFieldShown); });
  answers.add<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
    // The function is protected in QFileDialog, so the call goes through the base class; being
    // virtual, it still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
  });
  auto printer = makePrinter();

  QVERIFY(printer->startPrinting(true, true, 0, kPhoto));
  QCOMPARE(printer->progressWindow()->destination(), chosen);
  for (int handle : {1, 2}) {
    // The rectangle is kept within the photo sheet: 99 + 800 = 899 of 1000 across and 770 + 600 =
    // 1370 of 1500 down.
    drawPicture(*printer, handle, 99, 770, 800, 600);
    printer->newPage();
  }
  printer->endPrinting();

  QCOMPARE(answers.answered(), 2);  // one file dialog, no second question
  QVERIFY(!answers.failed());
  QVERIFY(!qtFieldShown);
  QCOMPARE(title, QStringLiteral("打印到文件"));
  QCOMPARE(filters, QStringList({"PDF 文件 (*.pdf)", "所有文件 (*.*)"}));
  QCOMPARE(proposed, QStringLiteral("Output.pdf"));
  QCOMPARE(printer->destinationName(), chosen);
  QCOMPARE(printer->pagesSent(), 2);
  const PdfFile pdf(chosen);
  QCOMPARE(pdf.pages(), 2);
  QVERIFY(sameSheet(pdf.pageSize(1), pointsOf(kPhoto)));
  QCOMPARE(pdf.imagePages(), QList<int>({1, 2}));
  const QRect actual = boundsOf(pdf.render(1), kRed);
  const QRect expected(99, 770, 800, 600);
  QVERIFY2(near(actual, expected), (describe(actual) + " != " + describe(expected)).constData());
  QCOMPARE(newJobs().size(), 0);

  // The next job goes to the spooler again.
  printPages(*printer, {1}, QRect(0, 0, 400, 300));
  // The same printer object is used again without a dialog, so the chosen file must not stick to
  // it beyond its own job.
  QCOMPARE(newJobs().size(), 1);
}

// Backing out of the file dialog counts as a cancel of the whole start: the result is false, but
// no failure text is left behind.
void PrinterObjectTest::printToFileCancelled() {
  ModalAnswers answers;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) { acceptPrintToFile(dialog); });
  answers.add<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  auto printer = makePrinter();

  QVERIFY(!printer->startPrinting(true, true, 0));

  QCOMPARE(answers.answered(), 2);
  QVERIFY(!answers.failed());
  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QCOMPARE(printer->failure(), QString());
  QCOMPARE(newJobs().size(), 0);
}

void PrinterObjectTest::abortSendsThePagesDone() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, true, 0));
  drawPicture(*printer, 1, 99, 770, 1895, 1421);
  QVERIFY(printer->newPage());
  // The click waits in the queue until the next drawing handles events.
  QMetaObject::invokeMethod(printer->progressWindow()->abortButton(), &QPushButton::click,
                            Qt::QueuedConnection);
  // Handling events inside this drawing delivers the queued click, so the job ends while page two
  // is under way. Page one was finished by newPage and is sent; the page being drawn is dropped.
  drawPicture(*printer, 2, 99, 770, 1895, 1421);

  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QVERIFY(!printer->newPage());
  // Drawing and ending after an abort must have no effect: no new page, no second job, and the PDF
  // keeps its single red page.
  drawPicture(*printer, 3, 99, 770, 1895, 1421);
  printer->endPrinting();
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].state, int(IPP_JSTATE_COMPLETED));
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.pages(), 1);
  QVERIFY(!boundsOf(pdf.render(1), kRed).isEmpty());
}

// Starting has opened page one, but no newPage has finished it when the click arrives. With no
// page done there is nothing to hand over, and the abort is not reported as a failure.
void PrinterObjectTest::abortBeforeAnyPageSendsNothing() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, true, 0));
  QMetaObject::invokeMethod(printer->progressWindow()->abortButton(), &QPushButton::click,
                            Qt::QueuedConnection);
  drawPicture(*printer, 1, 99, 770, 1895, 1421);
  QVERIFY(!printer->documentOpen());
  printer->endPrinting();

  QCOMPARE(printer->pagesSent(), 0);
  QCOMPARE(printer->failure(), QString());
  QCOMPARE(newJobs().size(), 0);
  QVERIFY(!QFile::exists(server_.outputOf(QStringLiteral("YYF_PDF"))));
}

// The window closing while pages go out ends the job with the pages done, before the window is
// gone; what the job still draws then does nothing.
void PrinterObjectTest::closingTheWindowEndsTheJob() {
  auto window = std::make_unique<QWidget>();
  window->show();
  PrinterObject printer(store_, temp_, window.get());
  QVERIFY(printer.startPrinting(false, true, 0));
  drawPicture(printer, 1, 0, 0, 400, 300);
  QVERIFY(printer.newPage());
  // Queued for the same reason as the click on the abort button: the close has to arrive while the
  // next drawing is at work, not before it.
  QMetaObject::invokeMethod(window.get(), &QWidget::close, Qt::QueuedConnection);
  drawPicture(printer, 2, 0, 0, 400, 300);
  QVERIFY(!printer.documentOpen());
  QVERIFY(!printer.newPage());
  printer.endPrinting();
  // The window is destroyed only after the job has ended, so the result checked below is that of
  // closing it.
  window.reset();

  QCOMPARE(printer.pagesSent(), 1);
  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.pages(), 1);
  QVERIFY(!boundsOf(pdf.render(1), kRed).isEmpty());
}

// The queue refuses before the start, so startPrinting itself must fail, with the progress window
// hidden and both the queue name and the given reason in the failure text.
void PrinterObjectTest::refusedBySpooler() {
  QVERIFY(
      server_.run(QStringLiteral("cupsreject"),
                  {QStringLiteral("-r"), QStringLiteral("纸盒已空"), QStringLiteral("YYF_PDF")}));
  auto printer = makePrinter();
  // Results are kept in variables, and nothing is checked until the queue accepts jobs again. A
  // failed check returns at once and would leave the queue refusing for the tests that follow.
  const bool started = printer->startPrinting(false, true, 0);
  const bool visible = printer->progressWindow()->isVisible();
  drawPicture(*printer, 1, 0, 0, 400, 300);
  printer->endPrinting();
  QVERIFY(server_.run(QStringLiteral("cupsaccept"), {QStringLiteral("YYF_PDF")}));

  QVERIFY(!started);
  QVERIFY(!visible);
  QVERIFY(!printer->documentOpen());
  QVERIFY2(printer->failure().contains(QLatin1String("YYF_PDF")), qPrintable(printer->failure()));
  QVERIFY2(printer->failure().contains(QStringLiteral("纸盒已空")), qPrintable(printer->failure()));
  QCOMPARE(printer->pagesSent(), 0);
  QCOMPARE(newJobs().size(), 0);
}

// The queue starts refusing after the document was opened: the hand-over fails, and says why.
void PrinterObjectTest::refusedAtTheHandOver() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, true, 0));
  drawPicture(*printer, 1, 0, 0, 400, 300);
  // The document and its page are already open here, so the refusal can only surface when
  // endPrinting hands the job over.
  QVERIFY(server_.run(QStringLiteral("cupsreject"), {QStringLiteral("YYF_PDF")}));
  printer->endPrinting();
  // Accepting comes back before the checks on the failure text, so that a mismatch there does not
  // leave the queue closed.
  QVERIFY(server_.run(QStringLiteral("cupsaccept"), {QStringLiteral("YYF_PDF")}));

  QVERIFY2(printer->failure().contains(QLatin1String("YYF_PDF")), qPrintable(printer->failure()));
  QVERIFY2(printer->failure().contains(QLatin1String("not accepting")),
           qPrintable(printer->failure()));
  // One page was drawn, but pagesSent counts what the spooler took, which is none.
  QCOMPARE(printer->pagesSent(), 0);
  QCOMPARE(newJobs().size(), 0);
}

void PrinterObjectTest::refusedPrintFile() {
  QTemporaryDir dir;
  // The folder is never created, so the file cannot be opened for writing. The start must already
  // fail on that, instead of losing the pages at the end, and the failure text must name the file.
  const QString file = dir.filePath(QStringLiteral("no-such-folder/Output.pdf"));
  ModalAnswers answers;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) { acceptPrintToFile(dialog); });
  answers.add<QFileDialog>([&](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
  });
  auto printer = makePrinter();

  QVERIFY(!printer->startPrinting(true, true, 0));

  QCOMPARE(answers.answered(), 2);
  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QVERIFY2(printer->failure().contains(file), qPrintable(printer->failure()));
  QCOMPARE(newJobs().size(), 0);
}

// Supplies a main function with a QApplication, which the widgets and dialogs need. The include
// after it is required because a class with Q_OBJECT is defined in a .cpp file: the moc output has
// to be compiled where the class is visible.
QTEST_MAIN(PrinterObjectTest)
#include "printer_object_test.moc"
