// The printer component against the tests' own CUPS scheduler: what reaches the spooler, read
// back from the PDF its queues write.

#include "platform/printing/printer_object.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/printing_services.h"
#include "platform/printing/progress_window.h"

#include "support/cups_test_server.h"
#include "support/modal_answers.h"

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
using yyf::testing::boundsOf;
using yyf::testing::CupsTestServer;
using yyf::testing::describe;
using yyf::testing::Job;
using yyf::testing::ModalAnswers;
using yyf::testing::near;
using yyf::testing::onSheet;
using yyf::testing::PdfFile;
using yyf::testing::TestQueue;

Q_DECLARE_METATYPE(TestQueue)

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr int kInvalid = 99;

QImage filled(QRgb colour) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Black and white halves: left/right when across, else top/bottom.
QImage halves(bool across) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if ((across ? x : y) < 100) image.setPixel(x, y, qRgb(0, 0, 0));
  return image;
}

QPushButton* dialogButton(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox*>()->button(which);
}

QComboBox* printerList(QPrintDialog* dialog) {
  return dialog->findChild<QComboBox*>(QStringLiteral("printers"));
}

// Picks the dialog's "Print to File (PDF)", the last printer, with Qt's own file name, and OK.
void acceptPrintToFile(QPrintDialog* dialog, const QString& qtSideFile) {
  QComboBox* printers = printerList(dialog);
  printers->setCurrentIndex(printers->count() - 1);
  dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(qtSideFile);
  dialogButton(dialog, QDialogButtonBox::Ok)->click();
}

}  // namespace

class PrinterObjectTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void threePagesInOrderWithoutBlankEnd();
  void pictureLandsFromThePrintableCorner_data();
  void pictureLandsFromThePrintableCorner();
  void fullResolutionPictureFromTheStore();
  void rasterOperation_data();
  void rasterOperation();
  void emptyAndInvalidPagesStayBlank();
  void outlandishRectangles_data();
  void outlandishRectangles();
  void nothingWithoutADocument();
  void outlivesItsWindow();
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
  void currentPrinterFollowsTheLastDialog();
  void printToFile();
  void printToFileCancelled();
  void abortSendsThePagesDone();
  void refusedBySpooler();
  void refusedPrintFile();

 private:
  std::unique_ptr<PrinterObject> makePrinter();
  QList<Job> newJobs() const;
  // Runs a dialog-less job of one picture per page.
  void printPages(PrinterObject& printer, const QList<int>& handles, const QRect& rect,
                  int orientation = 0);

  CupsTestServer server_;
  QMap<int, QImage> pictures_;
  std::unique_ptr<QWidget> window_;
  int jobsBefore_ = 0;
};

void PrinterObjectTest::initTestCase() {
  QVERIFY(server_.start());
  pictures_ = {{1, filled(kRed)},
               {2, filled(kGreen)},
               {3, filled(kBlue)},
               {10, halves(true)},
               {11, halves(false)}};
  window_ = std::make_unique<QWidget>();
  window_->resize(400, 300);
  window_->show();
}

void PrinterObjectTest::init() {
  server_.clearOutput();
  jobsBefore_ = server_.jobs().size();
}

void PrinterObjectTest::cleanup() {
  PrintingServices().setDefaultPrinter(QString());
}

void PrinterObjectTest::cleanupTestCase() {
  window_.reset();
  server_.stop();
}

std::unique_ptr<PrinterObject> PrinterObjectTest::makePrinter() {
  return std::make_unique<PrinterObject>([this](int handle) { return pictures_.value(handle); },
                                         window_.get());
}

QList<Job> PrinterObjectTest::newJobs() const {
  if (!server_.waitForJobs()) return {};
  return server_.jobs().mid(jobsBefore_);
}

void PrinterObjectTest::printPages(PrinterObject& printer, const QList<int>& handles,
                                   const QRect& rect, int orientation) {
  QVERIFY(printer.startPrinting(false, true, orientation));
  for (int handle : handles) {
    printer.drawPicture(handle, rect.x(), rect.y(), rect.width(), rect.height());
    QVERIFY(printer.newPage());
  }
  printer.endPrinting();
}

void PrinterObjectTest::threePagesInOrderWithoutBlankEnd() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, true, 0));
  QList<int> pageNumbers{printer->progressWindow()->pageNumber()};
  QList<bool> pageOpen{printer->pageOpen()};
  for (int handle : {1, 2, 3}) {
    printer->drawPicture(handle, 99, 770, 1895, 1421);
    pageOpen << printer->pageOpen();
    QVERIFY(printer->newPage());
    pageNumbers << printer->progressWindow()->pageNumber();
    pageOpen << printer->pageOpen();
  }
  printer->endPrinting();

  QCOMPARE(pageNumbers, QList<int>({1, 2, 3, 4}));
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
    for (int i = 0; i < colours.size(); ++i)
      QCOMPARE(boundsOf(rendered, colours[i]).isEmpty(), i != page - 1);
  }
}

void PrinterObjectTest::pictureLandsFromThePrintableCorner_data() {
  QTest::addColumn<TestQueue>("queue");
  QTest::addColumn<int>("orientation");
  QTest::addColumn<QRect>("rect");    // 0.1 mm
  QTest::addColumn<QSizeF>("sheet");  // points

  const QRect portrait(99, 770, 1895, 1421);
  const QRect landscape(219, 99, 2529, 1899);
  const QRect corner(0, 0, 300, 200);
  QTest::newRow("portrait, margins narrower than Qt's own")
      << yyf::testing::kPdfQueue << 0 << portrait << QSizeF(595, 842);
  QTest::newRow("corner, margins narrower than Qt's own")
      << yyf::testing::kPdfQueue << 0 << corner << QSizeF(595, 842);
  QTest::newRow("landscape") << yyf::testing::kPdfQueue << 1 << landscape << QSizeF(842, 595);
  QTest::newRow("any other code is portrait")
      << yyf::testing::kPdfQueue << 7 << portrait << QSizeF(595, 842);
  QTest::newRow("portrait, wide margins")
      << yyf::testing::kFileQueue << 0 << portrait << QSizeF(595, 842);
  QTest::newRow("landscape, wide margins")
      << yyf::testing::kFileQueue << 1 << landscape << QSizeF(842, 595);
}

void PrinterObjectTest::pictureLandsFromThePrintableCorner() {
  QFETCH(TestQueue, queue);
  QFETCH(int, orientation);
  QFETCH(QRect, rect);
  QFETCH(QSizeF, sheet);
  QVERIFY(PrintingServices().setDefaultPrinter(queue.name));

  auto printer = makePrinter();
  printPages(*printer, {3}, rect, orientation);

  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(queue.name));
  QCOMPARE(pdf.pages(), 1);
  QCOMPARE(pdf.pageSize(1), sheet);
  const QRect actual = boundsOf(pdf.render(1), kBlue);
  const QRect expected = onSheet(queue, rect);
  QVERIFY2(near(actual, expected), (describe(actual) + " != " + describe(expected)).constData());
}

// The printer gets the decode at full size, not a preview.
void PrinterObjectTest::fullResolutionPictureFromTheStore() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("照片.jpg"));
  QImage photo(1600, 1200, QImage::Format_RGB32);
  photo.fill(kBlue);
  QVERIFY(photo.save(path, "JPEG", 90));
  PictureStore store;
  const int handle = store.load(path);
  QVERIFY(handle > 0);

  PrinterObject printer([&store](int h) { return store.fullImage(h); }, window_.get());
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

  QTest::newRow("copy") << 1 << QList<bool>{true, true, false, false};
  QTest::newRow("inverted copy") << 2 << QList<bool>{false, false, true, true};
}

void PrinterObjectTest::rasterOperation() {
  QFETCH(int, operation);
  QFETCH(QList<bool>, black);
  const QRect rect(200, 200, 400, 400);

  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  printer->drawPicture(10, rect.x(), rect.y(), rect.width(), rect.height());
  printer->drawPicture(11, rect.x(), rect.y(), rect.width(), rect.height(), operation);
  printer->endPrinting();

  QCOMPARE(newJobs().size(), 1);
  const QImage page = PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).render(1);
  const QRect sheet = onSheet(yyf::testing::kPdfQueue, rect);
  QList<bool> seen;
  for (const QPoint& quadrant : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
    const QPoint at =
        sheet.topLeft() + QPoint(quadrant.x() * rect.width() / 4, quadrant.y() * rect.height() / 4);
    seen << (qGray(page.pixel(at)) < 128);
  }
  QCOMPARE(seen, black);
}

// A new page with none open emits an empty one; an invalid handle opens its page and leaves it
// blank.
void PrinterObjectTest::emptyAndInvalidPagesStayBlank() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  QVERIFY(printer->newPage());
  QVERIFY(printer->newPage());
  QVERIFY(!printer->pageOpen());
  printer->drawPicture(kInvalid, 0, 0, 500, 500);
  QVERIFY(printer->pageOpen());
  QVERIFY(printer->newPage());
  printer->drawPicture(1, 0, 0, 500, 500);
  printer->endPrinting();

  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.pages(), 4);
  QCOMPARE(pdf.imagePages(), QList<int>({4}));
}

void PrinterObjectTest::outlandishRectangles_data() {
  QTest::addColumn<QRect>("rect");

  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  QTest::newRow("largest") << QRect(kMax, kMax, kMax, kMax);
  QTest::newRow("smallest") << QRect(kMin, kMin, kMin, kMin);
  QTest::newRow("negative size") << QRect(500, 500, -300, -200);
  QTest::newRow("empty") << QRect(500, 500, 0, 0);
}

// Whatever the rectangle, the job goes out with its page.
void PrinterObjectTest::outlandishRectangles() {
  QFETCH(QRect, rect);
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  printer->drawPicture(1, rect.x(), rect.y(), rect.width(), rect.height());
  printer->endPrinting();

  QCOMPARE(newJobs().size(), 1);
  QCOMPARE(PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).pages(), 1);
}

void PrinterObjectTest::nothingWithoutADocument() {
  auto printer = makePrinter();
  printer->drawPicture(1, 0, 0, 500, 500);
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
  auto window = std::make_unique<QWidget>();
  PrinterObject printer([this](int handle) { return pictures_.value(handle); }, window.get());
  QVERIFY(printer.startPrinting(false, true, 0));
  printer.drawPicture(1, 0, 0, 400, 300);
  QVERIFY(printer.newPage());
  window.reset();
  QCOMPARE(printer.progressWindow(), nullptr);

  printer.drawPicture(2, 0, 0, 400, 300);
  QVERIFY(printer.newPage());
  printer.endPrinting();

  QCOMPARE(newJobs().size(), 1);
  QCOMPARE(PdfFile(server_.outputOf(QStringLiteral("YYF_PDF"))).pages(), 2);
}

void PrinterObjectTest::secondStartWhileOpenFails() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0));
  printer->drawPicture(1, 0, 0, 500, 500);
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

  QTest::newRow("empty") << QString() << QStringLiteral("未命名打印作业");
  QTest::newRow("path") << QStringLiteral("/home/用户/照片 1.jpg")
                        << QStringLiteral("/home/用户/照片 1.jpg");
}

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
  QCOMPARE(progress->destination(),
           QStringLiteral("YYF_PDF 上的 file://") + server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(progress->copiesPrinted(), QStringLiteral("1"));
  QCOMPARE(progress->pageNumber(), 1);
  QCOMPARE(progress->abortButton()->text(), QStringLiteral("中止打印"));
  printer->endPrinting();
  QVERIFY(!progress->isVisible());
  QCOMPARE(newJobs().size(), 1);
}

void PrinterObjectTest::dialogPresets() {
  ModalAnswers answers;
  QString printerShown;
  int copiesShown = 0;
  bool collate = true, landscape = false, modal = false;
  QStringList rangeChoices;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
    modal = dialog->isModal();
    printerShown = printerList(dialog)->currentText();
    copiesShown = dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->value();
    collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->isChecked();
    landscape = dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
    // Open the options part, where page ranges and the selection would be.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text().startsWith(QLatin1String("&Options"))) button->click();
    for (QRadioButton* choice : dialog->findChildren<QRadioButton*>())
      if (choice->isVisible() && choice->parent()->objectName() == QLatin1String("gbPrintRange"))
        rangeChoices << choice->objectName();
    dialogButton(dialog, QDialogButtonBox::Cancel)->click();
  });
  auto printer = makePrinter();
  printer->setCopies(0);

  QVERIFY(!printer->startPrinting(true, true, 1));

  QCOMPARE(answers.answered(), 1);
  QVERIFY(!answers.failed());
  QVERIFY(modal);
  QCOMPARE(printerShown, QStringLiteral("YYF_PDF"));
  QCOMPARE(copiesShown, 1);
  QVERIFY(!collate);
  QVERIFY(landscape);
  QCOMPARE(rangeChoices, QStringList());
}

void PrinterObjectTest::copiesFromTheDialogReachTheJobOnce_data() {
  QTest::addColumn<int>("preset");
  QTest::addColumn<int>("offered");
  QTest::addColumn<int>("chosen");

  QTest::newRow("zero offers one") << 0 << 1 << 1;
  QTest::newRow("three kept") << 3 << 3 << 3;
  QTest::newRow("changed in the dialog") << 1 << 1 << 3;
}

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
  QCOMPARE(printer->copies(), chosen);
  for (int handle : {1, 2}) {
    printer->drawPicture(handle, 0, 0, 400, 300);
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

void PrinterObjectTest::cancelGivesNoJob() {
  ModalAnswers answers;
  answers.add<QPrintDialog>(
      [](QPrintDialog* dialog) { dialogButton(dialog, QDialogButtonBox::Cancel)->click(); });
  auto printer = makePrinter();

  QVERIFY(!printer->startPrinting(true, true, 0));
  printer->drawPicture(1, 0, 0, 400, 300);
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
  printer->drawPicture(3, 99, 770, 1895, 1421);
  printer->endPrinting();

  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].printer, QStringLiteral("YYF_File"));
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_File")));
  QCOMPARE(pdf.pages(), 1);
  // The origin follows the printer chosen in the dialog.
  const QRect actual = boundsOf(pdf.render(1), kBlue);
  const QRect expected = onSheet(yyf::testing::kFileQueue, QRect(99, 770, 1895, 1421));
  QVERIFY2(near(actual, expected), (describe(actual) + " != " + describe(expected)).constData());
}

// The page settings of the dialog (its properties) turn the page; the origin stays on the
// printable corner.
void PrinterObjectTest::orientationChosenInTheDialog() {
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

  QVERIFY(printer->startPrinting(true, true, 0));
  printer->drawPicture(3, 219, 99, 2529, 1899);
  printer->endPrinting();

  QCOMPARE(answers.answered(), 2);
  QVERIFY(!answers.failed());
  QCOMPARE(newJobs().size(), 1);
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.pageSize(1), QSizeF(842, 595));
  const QRect actual = boundsOf(pdf.render(1), kBlue);
  const QRect expected = onSheet(yyf::testing::kPdfQueue, QRect(219, 99, 2529, 1899));
  QVERIFY2(near(actual, expected), (describe(actual) + " != " + describe(expected)).constData());
}

// The dialog opens on the default printer at first, later on the printer it was closed on,
// unless that one was the default then: such a choice follows the default.
void PrinterObjectTest::currentPrinterFollowsTheLastDialog() {
  PrintingServices services;
  auto printer = makePrinter();
  QStringList opened;
  const auto closeOn = [&](const QString& name) {
    ModalAnswers answers;
    answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
      opened << printerList(dialog)->currentText();
      printerList(dialog)->setCurrentText(name);
      dialogButton(dialog, QDialogButtonBox::Cancel)->click();
    });
    QVERIFY(!printer->startPrinting(true, true, 0));
    QVERIFY(!answers.failed());
  };

  closeOn(QStringLiteral("YYF_File"));  // not the default: kept
  closeOn(QStringLiteral("YYF_PDF"));   // the default: follows it
  QVERIFY(services.setDefaultPrinter(QStringLiteral("YYF_File")));
  closeOn(QStringLiteral("YYF_File"));  // the default again
  QVERIFY(services.setDefaultPrinter(QStringLiteral("YYF_PDF")));
  closeOn(QStringLiteral("YYF_PDF"));

  QCOMPARE(opened, QStringList({"YYF_PDF", "YYF_File", "YYF_File", "YYF_PDF"}));
  QCOMPARE(newJobs().size(), 0);
}

void PrinterObjectTest::printToFile() {
  QTemporaryDir dir;
  const QString qtSide = dir.filePath(QStringLiteral("from-print-dialog.pdf"));
  const QString chosen = dir.filePath(QStringLiteral("打印.prn"));
  ModalAnswers answers;
  QString title, proposed;
  QStringList filters;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) { acceptPrintToFile(dialog, qtSide); });
  answers.add<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
  });
  auto printer = makePrinter();

  QVERIFY(printer->startPrinting(true, true, 0));
  QCOMPARE(printer->progressWindow()->destination(), chosen);
  for (int handle : {1, 2}) {
    printer->drawPicture(handle, 99, 770, 1895, 1421);
    printer->newPage();
  }
  printer->endPrinting();

  QCOMPARE(answers.answered(), 2);
  QVERIFY(!answers.failed());
  QCOMPARE(title, QStringLiteral("打印到文件"));
  QCOMPARE(filters, QStringList({"打印输出文件 (*.prn)", "所有文件 (*.*)"}));
  QCOMPARE(proposed, QStringLiteral("Output.prn"));
  const PdfFile pdf(chosen);
  QCOMPARE(pdf.pages(), 2);
  QCOMPARE(pdf.imagePages(), QList<int>({1, 2}));
  // A PDF file has no unprintable border: the origin is the sheet's corner.
  const QRect actual = boundsOf(pdf.render(1), kRed);
  const QRect expected = onSheet(TestQueue{QString(), 0, 0, 0, 0}, QRect(99, 770, 1895, 1421));
  QVERIFY2(near(actual, expected), (describe(actual) + " != " + describe(expected)).constData());
  QVERIFY(!QFile::exists(qtSide));
  QCOMPARE(newJobs().size(), 0);

  // The next job goes to the spooler again.
  printPages(*printer, {1}, QRect(0, 0, 400, 300));
  QCOMPARE(newJobs().size(), 1);
}

void PrinterObjectTest::printToFileCancelled() {
  QTemporaryDir dir;
  ModalAnswers answers;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
    acceptPrintToFile(dialog, dir.filePath(QStringLiteral("x.pdf")));
  });
  answers.add<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  auto printer = makePrinter();

  QVERIFY(!printer->startPrinting(true, true, 0));

  QCOMPARE(answers.answered(), 2);
  QVERIFY(!answers.failed());
  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QVERIFY(QDir(dir.path()).isEmpty());
  QCOMPARE(newJobs().size(), 0);
}

void PrinterObjectTest::abortSendsThePagesDone() {
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, true, 0));
  printer->drawPicture(1, 99, 770, 1895, 1421);
  QVERIFY(printer->newPage());
  // The click waits in the queue until the next drawing handles events.
  QMetaObject::invokeMethod(printer->progressWindow()->abortButton(), &QPushButton::click,
                            Qt::QueuedConnection);
  printer->drawPicture(2, 99, 770, 1895, 1421);

  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QVERIFY(!printer->newPage());
  printer->drawPicture(3, 99, 770, 1895, 1421);
  printer->endPrinting();
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].state, int(IPP_JSTATE_COMPLETED));
  const PdfFile pdf(server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(pdf.pages(), 1);
  QVERIFY(!boundsOf(pdf.render(1), kRed).isEmpty());
}

void PrinterObjectTest::refusedBySpooler() {
  QVERIFY(server_.run(QStringLiteral("cupsreject"), {QStringLiteral("YYF_PDF")}));
  auto printer = makePrinter();
  const bool started = printer->startPrinting(false, true, 0);
  const bool visible = printer->progressWindow()->isVisible();
  printer->drawPicture(1, 0, 0, 400, 300);
  printer->endPrinting();
  QVERIFY(server_.run(QStringLiteral("cupsaccept"), {QStringLiteral("YYF_PDF")}));

  QVERIFY(!started);
  QVERIFY(!visible);
  QVERIFY(!printer->documentOpen());
  QCOMPARE(newJobs().size(), 0);
}

void PrinterObjectTest::refusedPrintFile() {
  QTemporaryDir dir;
  ModalAnswers answers;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
    acceptPrintToFile(dialog, dir.filePath(QStringLiteral("x.pdf")));
  });
  answers.add<QFileDialog>([&](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(dir.filePath(QStringLiteral("no-such-folder/Output.prn")));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
  });
  auto printer = makePrinter();

  QVERIFY(!printer->startPrinting(true, true, 0));

  QCOMPARE(answers.answered(), 2);
  QVERIFY(!printer->documentOpen());
  QVERIFY(!printer->progressWindow()->isVisible());
  QCOMPARE(newJobs().size(), 0);
}

QTEST_MAIN(PrinterObjectTest)
#include "printer_object_test.moc"
