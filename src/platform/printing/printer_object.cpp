#include "platform/printing/printer_object.h"

#include "platform/files/temp_folder.h"
#include "platform/pictures/colour_profile.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_format.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/job_options.h"
#include "platform/printing/pdf_writer.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/print_file.h"
#include "platform/printing/print_file_dialog.h"
#include "platform/printing/progress_window.h"
#include "platform/printing/sheet_placement.h"
#include "platform/printing/spooler_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace yyf {

namespace {

constexpr int kMinCopies = -1;
constexpr int kMaxCopies = 65535;

const QString kUnnamedDocument = QStringLiteral("未命名打印作业");

// PDF knows no raster operations that could stand in for xor, or and and; those draw as a plain
// copy.
constexpr int kInvertedCopy = 2;

// Where a job of this printer goes by name: the file's path, or the queue.
QString targetName(const QPrinter& printer) {
  return printer.outputFileName().isEmpty() ? printer.printerName()
                                            : QDir::toNativeSeparators(printer.outputFileName());
}

// What a page carries of a picture: a JPEG that readers take as it stands goes as its own bytes in
// its own colour space, turned upright by the page's matrix; anything else as its upright pixels,
// which the decoder gave in sRGB.
PdfImage pageImage(const PictureStore::PageSource& source, bool inverted,
                   ExifOrientation& orientation) {
  PdfImage image;
  orientation = ExifOrientation::Normal;
  if (!inverted && detectPictureFormat(source.bytes) == PictureFormat::Jpeg) {
    JpegStream stream = scanJpegStream(source.bytes);
    if (stream.embeddable) {
      orientation = stream.orientation;
      image.iccProfile = jpegSourceProfile(QByteArrayView(source.bytes).first(stream.headerBytes));
      image.jpeg = source.bytes;
      image.stream = std::move(stream);
      return image;
    }
  }
  image.pixels = source.bytes.isEmpty() ? source.shown : decodePicture(source.bytes);
  if (inverted) image.pixels.invertPixels();
  return image;
}

}  // namespace

// The document being written and where it goes.
struct PrinterObject::Document {
  QString title;
  QSizeF page;   // as laid out, 0.1 mm, portrait
  QSizeF sheet;  // what it prints on: the page, or a sheet near its size it is centred on
  bool landscape = false;
  std::unique_ptr<SpoolerJob> job;
  std::unique_ptr<PrintFile> file;
  // A file carries its copies itself.
  int fileCopies = 1;
  bool collate = false;
  std::optional<PdfWriter> writer;

  PdfOutput& output() { return job ? static_cast<PdfOutput&>(*job) : *file; }
  QString failure() const { return job ? job->failure() : file->failure(); }
  // A file is seen on screen: its landscape pages say so. A printer takes every sheet as it is.
  int rotate() const { return file && landscape ? 90 : 0; }
  QSizeF sheetPoints() const { return sheet * kPointsPerTenth; }
  QSizeF pageTenths() const { return landscape ? page.transposed() : page; }
  // From the page's corner to the sheet's.
  QPointF centring() const {
    const QSizeF off = (sheet - page) / 2.0;
    return landscape ? QPointF(off.height(), off.width()) : QPointF(off.width(), off.height());
  }
};

PrinterObject::PrinterObject(const PictureStore& pictures, TempFolder& temp, QWidget* dialogParent)
    : pictures_(pictures),
      temp_(temp),
      dialogParent_(dialogParent),
      progress_(new ProgressWindow(dialogParent)) {
  connect(progress_, &ProgressWindow::abortRequested, this, [this] { finishDocument(); });
  connect(&follower_, &JobFollower::progressed, this, &PrinterObject::jobProgressed);
  // A window that closes while pages go out ends the job first.
  if (dialogParent) dialogParent->installEventFilter(this);
}

PrinterObject::~PrinterObject() {
  finishDocument();
  delete progress_;
}

bool PrinterObject::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dialogParent_ && event->type() == QEvent::Close) finishDocument();
  return QObject::eventFilter(watched, event);
}

void PrinterObject::setDocumentName(const QString& name) {
  documentName_ = name;
}

QString PrinterObject::documentName() const {
  return documentName_;
}

void PrinterObject::setPaperName(const QString& name) {
  handOver_.setPaperName(name);
}

void PrinterObject::setMargins(const QMarginsF& margins) {
  handOver_.setMargins(margins);
}

void PrinterObject::setKnownPapers(const QList<QSize>& papers) {
  handOver_.setKnownPapers(papers);
}

void PrinterObject::setCopies(int copies) {
  copies_ = std::clamp(copies, kMinCopies, kMaxCopies);
}

int PrinterObject::copies() const {
  return copies_;
}

void PrinterObject::setPrinterName(const QString& name) {
  printerName_ = name;
}

bool PrinterObject::startPrinting(bool showPrintDialog, bool showProgressWindow, int orientation,
                                  QSize paper) {
  if (documentOpen_) return false;
  failure_.clear();
  pagesSent_ = 0;
  destinationName_.clear();
  if (!choosePrinter(orientation, showPrintDialog, paper)) return false;
  paper_ = paper;
  landscape_ = printer_.pageLayout().orientation() == QPageLayout::Landscape;

  const bool toFile = !printer_.outputFileName().isEmpty();
  destinationName_ = targetName(printer_);
  if (!toFile) {
    if (const QString refusal = services_.refusal(destinationName_); !refusal.isEmpty()) {
      failure_ = QStringLiteral("打印机 %1 不接受打印作业：%2").arg(destinationName_, refusal);
      return false;
    }
  }
  auto document = std::make_unique<Document>();
  document->title = documentName_.isEmpty() ? kUnnamedDocument : documentName_;
  const QSizeF page = paper.isEmpty()
                          ? printer_.pageLayout().pageSize().size(QPageSize::Millimeter) * 10.0
                          : QSizeF(paper);
  document->page =
      QSizeF(std::min(page.width(), page.height()), std::max(page.width(), page.height()));
  document->sheet = document->page;
  QByteArray media;
  if (!toFile && !paper.isEmpty()) {
    const std::optional<PrinterPaper> sheet =
        handOver_.sheetFor(destinationName_, paper, landscape_, dialogParent_, failure_);
    if (!sheet) return false;
    document->sheet = QSizeF(sheet->size);
    media = sheet->media;
  }
  document->landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
  if (toFile) {
    document->file = std::make_unique<PrintFile>(printer_.outputFileName());
    if (!document->file->open()) {
      failure_ = document->file->failure();
      return false;
    }
    document->fileCopies = std::max(1, copies_);
    document->collate = printer_.collateCopies();
  } else {
    document->job = std::make_unique<SpoolerJob>(destinationName_, document->title,
                                                 jobOptions(printer_, media));
  }
  document->writer.emplace(document->output());
  document->writer->begin();
  document_ = std::move(document);

  documentOpen_ = true;
  pageOpen_ = true;
  pageNumber_ = 1;
  pagesDone_ = 0;
  if (showProgressWindow && progress_) {
    progress_->setJob(document_->title, destination());
    progress_->show();
  }
  return true;
}

bool PrinterObject::choosePrinter(int orientation, bool showPrintDialog, QSize& paper) {
  const QStringList installed = services_.printerNames();
  usePrinter(installed.contains(printerName_) ? printerName_ : services_.defaultPrinter());
  setSheet(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, paper);
  printer_.setCopyCount(std::max(1, copies_));
  printer_.setCollateCopies(false);
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setFromTo(0, 0);
  if (!showPrintDialog) return true;

  PrintDialog dialog(&printer_, dialogParent_, temp_.path());
  const QString opened = printer_.printerName();
  if (dialog.exec() != QDialog::Accepted) return false;
  setCopies(printer_.copyCount());
  // Another printer picked in the dialog comes with its own default sheet, which nobody chose.
  if (!paper.isEmpty() && dialog.propertiesOpened() && printer_.printerName() == opened &&
      !handOver_.followChosen(paper, printer_.pageLayout().pageSize(), targetName(printer_),
                              failure_))
    return false;
  if (!printer_.outputFileName().isEmpty()) {
    const std::optional<QString> file = askPrintFile(dialogParent_);
    if (!file) return false;
    printer_.setOutputFileName(*file);
  }
  setSheet(printer_.pageLayout().orientation(), paper);
  return true;
}

void PrinterObject::usePrinter(const QString& name) {
  // Back from a print file to the spooler.
  if (printer_.outputFormat() != QPrinter::NativeFormat || !printer_.outputFileName().isEmpty())
    printer_.setOutputFileName(QString());
  // QPrinter takes an empty name for "print to a PDF file".
  if (!name.isEmpty()) printer_.setPrinterName(name);
}

void PrinterObject::setSheet(QPageLayout::Orientation orientation, QSize paper) {
  // Set one by one: a whole layout the engine would take or refuse at once, by its margins. In
  // full-page mode the margins, and the printable area, play no part in where things land.
  // The printer's own size where it has one within 1 mm: the dialog shows only those, and
  // another one of the same measures it would not find, and show its first instead.
  if (!paper.isEmpty()) {
    QPageSize size(QSizeF(paper) / 10.0, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer_.printerName());
    for (const QPageSize& own : info.supportedPageSizes()) {
      if (nearPaper(paperSizeOf(own), paper, kSamePaper)) {
        size = own;
        break;
      }
    }
    printer_.setPageSize(size);
  }
  printer_.setPageOrientation(orientation);
  printer_.setFullPage(true);
}

QString PrinterObject::destination() const {
  const QString name = targetName(printer_);
  if (!printer_.outputFileName().isEmpty()) return name;
  return QString::asprintf("%s 上的 %s", name.toUtf8().constData(),
                           services_.printerPort(name).toUtf8().constData());
}

bool PrinterObject::drawPictureCopies(int handle, const QList<PictureCopy>& copies,
                                      int rasterOperation) {
  QCoreApplication::processEvents();
  if (!documentOpen_) return true;
  pageOpen_ = true;
  Document& d = *document_;
  const QRectF page(QPointF(), d.pageTenths());
  const QTransform onSheet = pageOnSheet(d.sheet, d.landscape);
  QList<PictureCopy> shown;
  for (const PictureCopy& copy : copies) {
    const QRectF seen = copy.clip.isEmpty() ? copy.picture : copy.picture & copy.clip;
    if (!copy.picture.isEmpty() && seen.intersects(page)) shown << copy;
  }
  if (shown.isEmpty()) return true;
  const PictureStore::PageSource source = pictures_.pageSource(handle);
  ExifOrientation orientation;
  const PdfImage image = pageImage(source, rasterOperation == kInvertedCopy, orientation);
  if (image.jpeg.isEmpty() && image.pixels.isNull()) return false;
  QList<PdfImageUse> uses;
  for (const PictureCopy& copy : shown) {
    // The page carries the upright picture; the handle's turn turns it on the page.
    const QTransform placement = placementOnSheet(
        copy.picture.translated(d.centring()), source.quarters, orientation, d.sheet, d.landscape);
    const QRectF clip =
        copy.clip.isEmpty() ? QRectF() : onSheet.mapRect(copy.clip.translated(d.centring()));
    uses.push_back({placement, clip});
  }
  if (!d.writer->drawImage(image, uses)) failed();
  return true;
}

void PrinterObject::drawLines(const QList<QLineF>& lines, double width, QColor colour) {
  if (!documentOpen_ || lines.isEmpty()) return;
  pageOpen_ = true;
  Document& d = *document_;
  const QTransform onSheet = pageOnSheet(d.sheet, d.landscape);
  QList<QLineF> onPaper;
  for (const QLineF& line : lines) onPaper << onSheet.map(line.translated(d.centring()));
  if (!d.writer->drawLines(onPaper, width * kPointsPerTenth, colour)) failed();
}

bool PrinterObject::newPage() {
  if (!documentOpen_ || !closePage()) return false;
  ++pageNumber_;
  if (progress_) progress_->setPageNumber(pageNumber_);
  return true;
}

bool PrinterObject::closePage() {
  pageOpen_ = false;
  Document& d = *document_;
  if (!d.writer->endPage(d.sheetPoints(), d.rotate())) return failed();
  ++pagesDone_;
  if (d.file && !d.collate) {
    const int page = d.writer->pages() - 1;
    for (int copy = 1; copy < d.fileCopies; ++copy)
      if (!d.writer->repeatPage(page)) return failed();
  }
  // The spooler has the job from its first whole page on.
  if (d.job && pagesDone_ == 1 && !d.job->open()) return failed();
  return true;
}

bool PrinterObject::failed() {
  if (failure_.isEmpty()) failure_ = document_->failure();
  finishDocument();
  return false;
}

void PrinterObject::endPrinting() {
  if (documentOpen_ && pageOpen_) closePage();
  finishDocument();
}

void PrinterObject::finishDocument() {
  if (!documentOpen_) return;
  documentOpen_ = false;
  // A page still open here was cut short: the pages done so far go out, and when no page was
  // done, nothing does. A job or file not completed is taken back as the document goes.
  pageOpen_ = false;
  const std::unique_ptr<Document> d = std::move(document_);
  if (failure_.isEmpty() && pagesDone_ > 0) {
    PdfWriter& writer = *d->writer;
    if (d->file && d->collate) {
      const int pages = writer.pages();
      for (int copy = 1; copy < d->fileCopies; ++copy)
        for (int page = 0; page < pages; ++page) writer.repeatPage(page);
    }
    const bool done = writer.finish(d->title) && (d->job ? d->job->finish() : d->file->commit());
    if (done) {
      pagesSent_ = pagesDone_;
      if (d->job) follower_.follow(destinationName_, d->job->jobId(), pagesSent_);
    } else {
      failure_ = d->failure();
    }
  }
  if (progress_) progress_->hide();
}

}  // namespace yyf
