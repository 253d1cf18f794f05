// The document the printer component writes, as the tests' scheduler receives it or as the file
// the user named: the photos' own bytes, lossless pixels, pages that land as drawn, copies, the
// job's options, and nothing broken when a disk or the spooler fails.

#include "colour_fixtures.h"
#include "picture_fixtures.h"

#include "platform/files/temp_folder.h"
#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/printer_object.h"
#include "platform/printing/progress_window.h"

#include "support/cups_test_server.h"
#include "support/draw_picture.h"
#include "support/modal_answers.h"
#include "support/print_dialog.h"
#include "support/small_tmpfs.h"

#include <cups/cups.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace yyf;
using namespace yyf::testing;

namespace {

// A photo's bytes from its first table on: what a document carrying the photo must hold, byte
// for byte, after its own start and the segments it keeps.
QByteArray fromFirstTable(const QByteArray& jpeg) {
  return jpeg.mid(jpeg.indexOf(QByteArray("\xFF\xDB", 2)));
}

// The images of a PDF as pdfimages -j gives them back: a JPEG as the stream's bytes.
QList<QByteArray> embeddedJpegs(const QString& pdf) {
  QTemporaryDir out;
  QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, out.filePath("im")});
  QList<QByteArray> images;
  for (const QString& name :
       QDir(out.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    QFile file(out.filePath(name));
    if (file.open(QIODevice::ReadOnly)) images << file.readAll();
  }
  return images;
}

// A column of pdfimages -list, one entry per image or mask: 5 the colour space, 8 the encoding.
QStringList imageList(const QString& pdf, int column) {
  QStringList result;
  for (const QStringList& fields : PdfFile(pdf).imageListing())
    if (fields.size() > 8) result << fields[column];
  return result;
}

QStringList encodings(const QString& pdf) {
  return imageList(pdf, 8);
}

int channelDistance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

// Blocks of 2 × 2 pixels in random colours: lossy compression smears their edges.
QImage blocks(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < size.height(); y += 2)
    for (int x = 0; x < size.width(); x += 2) {
      const QRgb colour = random.generate() | 0xFF000000u;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) image.setPixel(x + dx, y + dy, colour);
    }
  return image;
}

const Quadrants kQuarters{Qt::red, Qt::green, Qt::blue, Qt::white};

}  // namespace

class PrintDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void jpegPagesCarryThePhotosOwnBytes_data();
  void jpegPagesCarryThePhotosOwnBytes();
  void orientationsLandAsShown_data();
  void orientationsLandAsShown();
  void jpegsReadersCannotTakeGoAsPixels_data();
  void jpegsReadersCannotTakeGoAsPixels();
  void pngPrintsLossless();
  void picturesPrintInTheirColours_data();
  void picturesPrintInTheirColours();
  void abortAfterPageTwoOfFive();
  void fileCarriesItsCopies_data();
  void fileCarriesItsCopies();
  void landscapeFileShowsLandscape();
  void fullDiskKeepsTheOldFile();
  void spoolerWithoutRoomGetsNoJob();
  void dialogChoicesReachTheJob();
  void paperThePrinterLacksSendsNothing_data();
  void paperThePrinterLacksSendsNothing();
  void aCloseSheetIsOfferedAndKept();
  void customSizesTakeAnyPaperInRange();

 private:
  int load(const QString& name, const QByteArray& bytes);
  std::unique_ptr<PrinterObject> makePrinter();
  // Prints the handles one per page into the rectangle (0.1 mm) to the default queue; the PDF
  // the queue wrote.
  QString printPages(const QList<int>& handles, const QRect& rect);
  // Prints to the file through the dialog, with the copies given there.
  void printToFile(const QString& file, const QList<int>& handles, int copies = 1,
                   bool collate = false, int orientation = 0);
  QList<Job> newJobs() const;

  CupsTestServer server_;
  QTemporaryDir files_;
  PictureStore store_;
  TempFolder temp_;
  std::unique_ptr<QWidget> window_;
  int jobsBefore_ = 0;
};

void PrintDocumentTest::initTestCase() {
  QVERIFY(server_.start());
  window_ = std::make_unique<QWidget>();
  window_->show();
}

void PrintDocumentTest::init() {
  server_.clearOutput();
  jobsBefore_ = int(server_.jobs().size());
}

void PrintDocumentTest::cleanupTestCase() {
  window_.reset();
  server_.stop();
}

int PrintDocumentTest::load(const QString& name, const QByteArray& bytes) {
  return store_.load(writeFixture(files_.path(), name, bytes));
}

std::unique_ptr<PrinterObject> PrintDocumentTest::makePrinter() {
  return std::make_unique<PrinterObject>(store_, temp_, window_.get());
}

QList<Job> PrintDocumentTest::newJobs() const {
  if (!server_.waitForJobs()) return {};
  return server_.jobs().mid(jobsBefore_);
}

QString PrintDocumentTest::printPages(const QList<int>& handles, const QRect& rect) {
  auto printer = makePrinter();
  if (!printer->startPrinting(false, false, 0, QSize(2100, 2970))) return {};
  for (int handle : handles) {
    drawPicture(*printer, handle, rect.x(), rect.y(), rect.width(), rect.height());
    printer->newPage();
  }
  printer->endPrinting();
  if (printer->pagesSent() != handles.size() || newJobs().size() != 1) return {};
  return server_.outputOf(kPdfQueue.name);
}

void PrintDocumentTest::printToFile(const QString& file, const QList<int>& handles, int copies,
                                    bool collate, int orientation) {
  ModalAnswers answers;
  answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
    QComboBox* printers = printerList(dialog);
    printers->setCurrentIndex(printers->count() - 1);  // to a file
    dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(copies);
    dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(collate);
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
  });
  answers.add<QFileDialog>([&](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
  });
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(true, false, orientation, QSize(2100, 2970)));
  for (int handle : handles) {
    drawPicture(*printer, handle, 100, 100, 800, 600);
    printer->newPage();
  }
  printer->endPrinting();
  QVERIFY(!answers.failed());
  QCOMPARE(printer->failure(), QString());
}

void PrintDocumentTest::jpegPagesCarryThePhotosOwnBytes_data() {
  QTest::addColumn<QByteArray>("photo");
  const QImage picture = quadrantImage(QSize(640, 480), kQuarters);
  QTest::newRow("baseline, EXIF") << jpegBytes(picture, {JpegKind::Colour, 92, 1});
  QTest::newRow("progressive, EXIF turned")
      << jpegBytes(picture, {JpegKind::Colour, 92, 6, false, true});
  QTest::newRow("4:4:4, restart markers, no EXIF")
      << jpegBytes(picture, {JpegKind::Colour, 90, 0, false, false, {1, 1}, 4});
  QTest::newRow("grey") << jpegBytes(picture, {JpegKind::Grey, 90});
}

// Nothing of a JPEG page is decoded and encoded again: the stream is the file's own, from its
// first table to its end marker, without the metadata (EXIF carries GPS positions).
void PrintDocumentTest::jpegPagesCarryThePhotosOwnBytes() {
  QFETCH(QByteArray, photo);
  const int handle = load(QStringLiteral("photo.jpg"), photo);
  QVERIFY(handle > 0);
  const QString pdf = printPages({handle, handle}, QRect(100, 100, 1600, 1200));
  QVERIFY(!pdf.isEmpty());

  QVERIFY(PdfFile(pdf).qpdfCheckPasses());
  QCOMPARE(encodings(pdf), QStringList({"jpeg", "jpeg"}));
  const QList<QByteArray> embedded = embeddedJpegs(pdf);
  QCOMPARE(embedded.size(), 2);
  for (const QByteArray& stream : embedded) {
    QVERIFY(stream.startsWith("\xFF\xD8"));
    QVERIFY(stream.endsWith(fromFirstTable(photo)));
    QVERIFY(!stream.contains("Exif"));
    QVERIFY(stream.size() <= photo.size());
  }
}

void PrintDocumentTest::orientationsLandAsShown_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<int>("quarterTurns");
  for (int orientation = 1; orientation <= 8; ++orientation)
    for (int turns : {0, 1}) {
      QTest::addRow("EXIF %d, %s", orientation, turns ? "turned on the page" : "upright")
          << orientation << turns;
    }
}

// The page's matrix turns the stored photo upright by its EXIF orientation, then by the handle's
// turn: the printed quarters are where the preview shows them.
void PrintDocumentTest::orientationsLandAsShown() {
  QFETCH(int, orientation);
  QFETCH(int, quarterTurns);
  const QImage stored = quadrantImage(QSize(96, 64), kQuarters);
  const int loaded = load(QStringLiteral("o%1.jpg").arg(orientation),
                          jpegBytes(stored, {JpegKind::Colour, 95, orientation}));
  const QImage shown =
      applyOrientation(applyOrientation(stored, ExifOrientation(orientation)),
                       quarterTurns ? ExifOrientation::Rotate90 : ExifOrientation::Normal);
  QCOMPARE(store_.size(loaded), quarterTurns ? shown.size().transposed() : shown.size());
  const QRect rect(200, 300, shown.width() * 10, shown.height() * 10);
  // Turned on the page as the store's turned handle stands for.
  const int handle = quarterTurns ? store_.turned(loaded) : loaded;
  const QString pdf = printPages({handle}, rect);
  QVERIFY(!pdf.isEmpty());
  QCOMPARE(encodings(pdf), QStringList({"jpeg"}));

  const QImage page = PdfFile(pdf).render(1).copy(rect);
  const QList<QColor> printed = quadrantSamples(page);
  const QList<QColor> expected = quadrantSamples(shown);
  for (int i = 0; i < 4; ++i)
    QVERIFY2(channelDistance(printed[i], expected[i]) < 24,
             qPrintable(QStringLiteral("quarter %1: %2 for %3")
                            .arg(i)
                            .arg(printed[i].name(), expected[i].name())));
}

void PrintDocumentTest::jpegsReadersCannotTakeGoAsPixels_data() {
  QTest::addColumn<QByteArray>("photo");
  const QImage picture = quadrantImage(QSize(320, 240), kQuarters);
  QTest::newRow("arithmetic coding")
      << jpegBytes(picture, {JpegKind::Colour, 95, 0, false, false, {2, 2}, 0, true});
  QTest::newRow("Adobe CMYK") << jpegBytes(picture, {JpegKind::CmykAdobe, 95});
  QByteArray cut = jpegBytes(picture, {JpegKind::Colour, 95});
  cut.chop(cut.size() / 3);
  QTest::newRow("cut short") << cut;
}

// A JPEG a PDF reader might not decode as it stands goes as the pixels the tool shows.
void PrintDocumentTest::jpegsReadersCannotTakeGoAsPixels() {
  QFETCH(QByteArray, photo);
  const int handle = load(QStringLiteral("odd.jpg"), photo);
  QVERIFY(handle > 0);
  const QRect rect(200, 200, 1600, 1200);
  const QString pdf = printPages({handle}, rect);
  QVERIFY(!pdf.isEmpty());
  QVERIFY(PdfFile(pdf).qpdfCheckPasses());
  QCOMPARE(encodings(pdf), QStringList({"image"}));
  const QList<QColor> printed = quadrantSamples(PdfFile(pdf).render(1).copy(rect));
  const QList<QColor> shown = quadrantSamples(store_.fullImage(handle));
  for (int i = 0; i < 4; ++i) QVERIFY(channelDistance(printed[i], shown[i]) <= 2);
}

// A PNG goes at its own pixel size, losslessly: where the page shows each pixel as a block, the
// block has the pixel's colour.
void PrintDocumentTest::pngPrintsLossless() {
  const QImage picture = blocks(QSize(120, 80));
  const int handle = load(QStringLiteral("screenshot.png"), pngBytes(picture));
  const QRect rect(400, 400, 480, 320);  // four page pixels per picture pixel
  const QString pdf = printPages({handle}, rect);
  QVERIFY(!pdf.isEmpty());
  QCOMPARE(PdfFile(pdf).imageSizes(), QList<QSize>({picture.size()}));
  const QImage page = PdfFile(pdf).render(1);
  int worst = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      worst =
          std::max(worst, channelDistance(page.pixel(rect.x() + 4 * x + 2, rect.y() + 4 * y + 2),
                                          picture.pixel(x, y)));
  QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
}

void PrintDocumentTest::picturesPrintInTheirColours_data() {
  QTest::addColumn<QByteArray>("picture");
  QTest::addColumn<QString>("space");     // of the image in the document, as pdfimages names it
  QTest::addColumn<QString>("encoding");  // the same
  const QImage chart = colourChart();
  const QByteArray adobe = adobeRgbTestProfile();
  const QByteArray proPhoto = proPhotoTestProfile();
  const QByteArray press = cmykTestProfile();
  const auto jpeg = [](const QByteArray& profile, JpegKind kind = JpegKind::Colour) {
    JpegOptions options{kind, 98};
    options.lumaSampling = {1, 1};
    options.iccProfile = profile;
    return options;
  };
  QTest::newRow("Adobe RGB JPEG") << jpegBytes(encodedFromSrgb(chart, adobe), jpeg(adobe)) << "icc"
                                  << "jpeg";
  QTest::newRow("ProPhoto RGB JPEG")
      << jpegBytes(encodedFromSrgb(chart, proPhoto), jpeg(proPhoto)) << "icc"
      << "jpeg";
  QTest::newRow("untagged JPEG") << jpegBytes(chart, jpeg({})) << "rgb"
                                 << "jpeg";
  JpegOptions cmyk = jpeg(press, JpegKind::CmykAdobe);
  cmyk.cmykSamples = inksFromSrgb(chart, press, true);
  QTest::newRow("Adobe CMYK JPEG with a press profile") << jpegBytes(chart, cmyk) << "rgb"
                                                        << "image";
  PngOptions png;
  png.iccProfile = adobe;
  QTest::newRow("Adobe RGB PNG") << pngBytes(encodedFromSrgb(chart, adobe), png) << "rgb"
                                 << "image";
}

// What a file says of its colours is what the page shows: a JPEG carries its profile (readers
// apply it), other pictures go as the sRGB pixels the preview shows. Rendered back, the chart is
// within 3 levels of its sRGB original.
void PrintDocumentTest::picturesPrintInTheirColours() {
  QFETCH(QByteArray, picture);
  QFETCH(QString, space);
  QFETCH(QString, encoding);
  const int handle = load(QStringLiteral("chart"), picture);
  QVERIFY(handle > 0);
  const QRect rect(200, 200, kChartSize.width() * 2, kChartSize.height() * 2);
  const QString pdf = printPages({handle}, rect);
  QVERIFY(!pdf.isEmpty());
  QVERIFY(PdfFile(pdf).qpdfCheckPasses());
  QCOMPARE(imageList(pdf, 5), QStringList({space}));
  QCOMPARE(encodings(pdf), QStringList({encoding}));
  const QList<QColor> printed = chartSamples(PdfFile(pdf).render(1).copy(rect));
  const int off = largestDifference(printed, chartColours());
  QVERIFY2(off <= 3, qPrintable(QString::number(off)));
}

// The pages completely written before the abort go out, and no more.
void PrintDocumentTest::abortAfterPageTwoOfFive() {
  const QRgb colours[] = {kRed, kGreen, kBlue, kRed, kGreen};
  QList<int> handles;
  for (int i = 0; i < 5; ++i) {
    QImage solid(300, 200, QImage::Format_RGB32);
    solid.fill(colours[i]);
    handles << load(QStringLiteral("p%1.png").arg(i), pngBytes(solid));
  }
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, true, 0, QSize(2100, 2970)));
  for (int i = 0; i < 5 && printer->documentOpen(); ++i) {
    drawPicture(*printer, handles[i], 100, 100, 1500, 1000);
    printer->newPage();
    if (i == 1)
      QMetaObject::invokeMethod(printer->progressWindow()->abortButton(), &QPushButton::click,
                                Qt::QueuedConnection);
  }
  printer->endPrinting();

  QCOMPARE(printer->pagesSent(), 2);
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(jobs[0].state, int(IPP_JSTATE_COMPLETED));
  const PdfFile pdf(server_.outputOf(kPdfQueue.name));
  QVERIFY(pdf.qpdfCheckPasses());
  QCOMPARE(pdf.pages(), 2);
  QVERIFY(!boundsOf(pdf.render(1), kRed).isEmpty());
  QVERIFY(!boundsOf(pdf.render(2), kGreen).isEmpty());
}

void PrintDocumentTest::fileCarriesItsCopies_data() {
  QTest::addColumn<bool>("collate");
  QTest::addColumn<QList<QRgb>>("pages");
  QTest::newRow("each page twice") << false << QList<QRgb>{kRed, kRed, kBlue, kBlue};
  QTest::newRow("the document twice") << true << QList<QRgb>{kRed, kBlue, kRed, kBlue};
}

// No spooler makes a file's copies: the document holds them, each picture embedded once.
void PrintDocumentTest::fileCarriesItsCopies() {
  QFETCH(bool, collate);
  QFETCH(QList<QRgb>, pages);
  QList<int> handles;
  for (QRgb colour : {kRed, kBlue}) {
    QImage solid(400, 300, QImage::Format_RGB32);
    solid.fill(colour);
    handles << load(QStringLiteral("c%1.png").arg(colour, 0, 16), pngBytes(solid));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("副本.pdf"));
  printToFile(file, handles, 2, collate);

  const PdfFile pdf(file);
  QVERIFY(pdf.qpdfCheckPasses());
  QCOMPARE(pdf.pages(), pages.size());
  QCOMPARE(pdf.imageSizes().size(), pages.size());
  QCOMPARE(encodings(file).size(), pages.size());
  for (int page = 1; page <= pages.size(); ++page)
    QVERIFY(!boundsOf(pdf.render(page), pages[page - 1]).isEmpty());
  QCOMPARE(newJobs().size(), 0);
}

// A file is read on screen: its landscape page, on a portrait sheet like a printer's, says to be
// shown turned, and shows the picture where it was drawn.
void PrintDocumentTest::landscapeFileShowsLandscape() {
  QImage solid(400, 300, QImage::Format_RGB32);
  solid.fill(kGreen);
  const int handle = load(QStringLiteral("across.png"), pngBytes(solid));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("横向.pdf"));
  printToFile(file, {handle}, 1, false, 1);

  const PdfFile pdf(file);
  QCOMPARE(pdf.pages(), 1);
  const QImage page = pdf.render(1);
  QVERIFY2(std::abs(page.width() - 2970) <= 2 && std::abs(page.height() - 2100) <= 2,
           describe(QSizeF(page.size())).constData());
  const QRect placed = boundsOf(page, kGreen);
  QVERIFY2(near(placed, QRect(100, 100, 800, 600), 2), describe(placed).constData());
}

// A file that does not fit its disk is not left cut short: the message names the cause, the
// user's old file of that name stays as it was, and nothing else is left in the folder.
void PrintDocumentTest::fullDiskKeepsTheOldFile() {
  const SmallTmpfs disk("1m");
  if (!disk.mounted()) QSKIP("mounting a tmpfs needs root");
  const QString file = QDir(disk.path()).filePath(QStringLiteral("相册.pdf"));
  QFile old(file);
  QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the old album") > 0);
  old.close();
  // Random blocks do not compress: three times what the disk holds.
  const int handle = load(QStringLiteral("large.png"), pngBytes(blocks(QSize(1200, 1000))));

  ModalAnswers answers;
  answers.add<QPrintDialog>([](QPrintDialog* dialog) { acceptPrintToFile(dialog); });
  answers.add<QFileDialog>([&](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
    static_cast<QDialog*>(dialog)->accept();
  });
  answers.add<QMessageBox>(  // the file dialog's own question: replace it?
      [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  auto printer = makePrinter();
  QVERIFY2(printer->startPrinting(true, false, 0, QSize(2100, 2970)),
           qPrintable(printer->failure()));
  drawPicture(*printer, handle, 100, 100, 1200, 1000);
  printer->newPage();
  printer->endPrinting();

  QCOMPARE(printer->pagesSent(), 0);
  QVERIFY2(printer->failure().contains(QStringLiteral("磁盘已满")), qPrintable(printer->failure()));
  QVERIFY2(printer->failure().contains(file), qPrintable(printer->failure()));
  QFile kept(file);
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), QByteArray("the old album"));
  QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList({QStringLiteral("相册.pdf")}));
}

// A spooler whose spool fills up while the document comes in keeps no broken job, and says so.
void PrintDocumentTest::spoolerWithoutRoomGetsNoJob() {
  const SmallTmpfs spool("1m");
  if (!spool.mounted()) QSKIP("mounting a tmpfs needs root");
  const QString spoolDir = server_.dir() + QStringLiteral("/spool");
  QVERIFY(QProcess::execute("mount", {"--bind", spool.path(), spoolDir}) == 0);
  QProcess::execute("chmod", {"0777", spoolDir});
  const int handle = load(QStringLiteral("spooled.png"), pngBytes(blocks(QSize(1200, 1000))));
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(false, false, 0, QSize(2100, 2970)));
  drawPicture(*printer, handle, 100, 100, 1200, 1000);
  printer->newPage();
  printer->endPrinting();
  QVERIFY(QProcess::execute("umount", {spoolDir}) == 0);

  QCOMPARE(printer->pagesSent(), 0);
  QVERIFY2(printer->failure().contains(kPdfQueue.name), qPrintable(printer->failure()));
  QVERIFY(!QFile::exists(server_.outputOf(kPdfQueue.name)));
  for (const Job& job : newJobs()) QVERIFY(job.state != IPP_JSTATE_COMPLETED);
}

// Copies, collation and the printer's own choices of the dialog's properties reach the job;
// nothing that would turn, scale or pick the tool's pages again does.
void PrintDocumentTest::dialogChoicesReachTheJob() {
  QImage solid(400, 300, QImage::Format_RGB32);
  solid.fill(kBlue);
  const int handle = load(QStringLiteral("job.png"), pngBytes(solid));
  ModalAnswers answers;
  answers.add<QPrintDialog>([](QPrintDialog* dialog) {
    dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(3);
    dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("properties"))->click();
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
  });
  bool offered = false;
  answers.add<QDialog>([&](QDialog* properties) {
    // The printer's own choices: one drop-down list each.
    for (QComboBox* box : properties->findChildren<QComboBox*>()) {
      const int glossy = box->findText(QStringLiteral("Glossy Photo Paper"));
      if (glossy < 0) continue;
      box->setCurrentIndex(glossy);
      offered = true;
    }
    dialogButton(properties, QDialogButtonBox::Ok)->click();
  });
  auto printer = makePrinter();
  QVERIFY(printer->startPrinting(true, false, 1, QSize(2100, 2970)));
  drawPicture(*printer, handle, 100, 100, 800, 600);
  printer->endPrinting();

  QVERIFY(!answers.failed());
  QVERIFY(offered);
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  const QMap<QByteArray, QByteArray> attributes = server_.jobAttributes(jobs[0].id);
  QCOMPARE(attributes.value("MediaType"), QByteArray("Glossy"));
  QCOMPARE(attributes.value("copies"), QByteArray("3"));
  QCOMPARE(attributes.value("collate"), QByteArray("true"));
  QCOMPARE(attributes.value("multiple-document-handling"),
           QByteArray("separate-documents-collated-copies"));
  QCOMPARE(attributes.value("print-scaling"), QByteArray("none"));
  for (const char* name : {"landscape", "orientation-requested", "page-ranges", "page-set"})
    QVERIFY2(!attributes.contains(name), name);
  // One page in the document; the spooler makes the copies.
  QCOMPARE(PdfFile(server_.outputOf(kPdfQueue.name)).pages(), 1);
}

void PrintDocumentTest::paperThePrinterLacksSendsNothing_data() {
  QTest::addColumn<QString>("printer");
  QTest::addColumn<QSize>("paper");
  QTest::addColumn<QString>("paperName");
  QTest::newRow("A4 on a 4 x 6 in photo printer")
      << kPhotoQueue.name << QSize(2100, 2970) << QStringLiteral("A4");
  QTest::newRow("10 x 15 on an A4 and Letter printer")
      << kOfficeQueue.name << QSize(1000, 1500) << QStringLiteral("A6（10×15）");
}

// The printer is asked what paper it has before anything goes out: a paper it lacks, with none
// near it, is named with what it has, and no job is made.
void PrintDocumentTest::paperThePrinterLacksSendsNothing() {
  QFETCH(QString, printer);
  QFETCH(QSize, paper);
  QFETCH(QString, paperName);
  auto object = makePrinter();
  object->setPrinterName(printer);
  object->setPaperName(paperName);
  QVERIFY(!object->startPrinting(false, true, 0, paper));
  const QString said = QStringLiteral("打印机 %1 没有 %2 纸张。它有：").arg(printer, paperName);
  QVERIFY2(object->failure().startsWith(said) && object->failure().size() > said.size(),
           qPrintable(object->failure()));
  QVERIFY(!object->progressWindow()->isVisible());
  QCOMPARE(newJobs().size(), 0);
}

// 10 x 15 cm on a printer of 4 x 6 in paper: the user is offered that sheet, and the page prints
// centred on it; the choice holds for the printer for the rest of the run.
void PrintDocumentTest::aCloseSheetIsOfferedAndKept() {
  QImage solid(400, 300, QImage::Format_RGB32);
  solid.fill(kBlue);
  const int handle = load(QStringLiteral("photo.png"), pngBytes(solid));
  const QRect rect(50, 412, 900, 675);  // on the 10 x 15 page
  auto printer = makePrinter();
  printer->setPrinterName(kPhotoQueue.name);
  printer->setPaperName(QStringLiteral("A6（10×15）"));
  QString question;
  QStringList buttons;
  for (int run = 0; run < 2; ++run) {
    ModalAnswers answers;
    if (run == 0) {
      answers.add<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        box->buttons().constFirst()->click();
      });
    }
    QVERIFY2(printer->startPrinting(false, false, 0, QSize(1000, 1500)),
             qPrintable(printer->failure()));
    drawPicture(*printer, handle, rect.x(), rect.y(), rect.width(), rect.height());
    printer->endPrinting();
    QCOMPARE(answers.answered(), run == 0 ? 1 : 0);
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].state, int(IPP_JSTATE_COMPLETED));
    const QByteArray media = server_.jobAttributes(jobs[0].id).value("media");
    QVERIFY2(media.startsWith("na_index-4x6_4x6in"), media.constData());
    const PdfFile pdf(server_.outputOf(kPhotoQueue.name));
    QVERIFY2(sameSheet(pdf.pageSize(1), QSizeF(288, 432)), describe(pdf.pageSize(1)).constData());
    const QRect placed = boundsOf(pdf.render(1), kBlue);
    const QRect centred = rect.translated(8, 12);  // half of 1.6 mm and 2.4 mm
    QVERIFY2(near(placed, centred, 2), describe(placed).constData());
    init();
  }
  QVERIFY2(question.startsWith(QStringLiteral("打印机 YYF_Photo 没有 A6（10×15） 纸张。它有：")),
           qPrintable(question));
  QCOMPARE(buttons.size(), 2);
  QVERIFY2(
      buttons[0].startsWith(QStringLiteral("用 ")) && buttons[0].endsWith(QStringLiteral(" 打印")),
      qPrintable(buttons[0]));
  QCOMPARE(buttons[1], QStringLiteral("取消"));
}

// A printer that takes custom sizes has every paper within its range: 10 x 15 on a queue without
// that sheet but with custom sizes goes out as a custom size, on a 10 x 15 sheet.
void PrintDocumentTest::customSizesTakeAnyPaperInRange() {
  QImage solid(400, 300, QImage::Format_RGB32);
  solid.fill(kGreen);
  const int handle = load(QStringLiteral("custom.png"), pngBytes(solid));
  auto printer = makePrinter();
  printer->setPrinterName(kBorderQueue.name);
  QVERIFY2(printer->startPrinting(false, false, 0, QSize(1000, 1500)),
           qPrintable(printer->failure()));
  drawPicture(*printer, handle, 50, 412, 900, 675);
  printer->endPrinting();
  const QList<Job> jobs = newJobs();
  QCOMPARE(jobs.size(), 1);
  QCOMPARE(server_.jobAttributes(jobs[0].id).value("media"), QByteArray("Custom.100x150mm"));
  const PdfFile pdf(server_.outputOf(kBorderQueue.name));
  QVERIFY2(sameSheet(pdf.pageSize(1), QSizeF(283.46, 425.2)),
           describe(pdf.pageSize(1)).constData());
  QVERIFY(near(boundsOf(pdf.render(1), kGreen), QRect(50, 412, 900, 675), 2));
}

QTEST_MAIN(PrintDocumentTest)
#include "print_document_test.moc"
