#include "platform/printing/printer_object.h"

#include "platform/printing/file_filter.h"
#include "platform/printing/progress_window.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <algorithm>

namespace yyf {

namespace {

constexpr int kMinCopies = -1;
constexpr int kMaxCopies = 65535;
// Tenths of a millimetre per inch.
constexpr double kUnitsPerInch = 254.0;

const QString kUnnamedDocument = QStringLiteral("未命名打印作业");
const QString kPrintFileTitle = QStringLiteral("打印到文件");
// Print to file writes PDF, and the name says so.
const QString kPrintFileFilter = QStringLiteral("PDF 文件 (*.pdf)|*.pdf|所有文件 (*.*)|*.*||");
const QString kPrintFileName = QStringLiteral("Output.pdf");

// PDF knows no raster operations, and Qt's PDF engine no blend modes that could stand in for xor,
// or and and; those draw as a plain copy.
constexpr int kInvertedCopy = 2;

// Qt on CUPS shows its page range widgets (ranges the spooler would pick) even when the dialog is
// asked for none; a job is all of its pages, so they go. Its own output file field goes too: the
// file is asked for once, afterwards. Qt still checks that field on OK by creating and removing
// the file it names, so it names one in a private folder of its own.
class PrintDialog : public QPrintDialog {
 public:
  using QPrintDialog::QPrintDialog;

  void setVisible(bool visible) override {
    QPrintDialog::setVisible(visible);
    if (!visible) return;
    if (QWidget* ranges = findChild<QWidget*>(QStringLiteral("gbPrintRange"))) ranges->hide();
    for (const char* name : {"lOutput", "filename", "fileBrowser"}) {
      if (QWidget* widget = findChild<QWidget*>(QLatin1String(name))) widget->hide();
    }
    if (auto* file = findChild<QLineEdit*>(QStringLiteral("filename")); file && scratch_.isValid())
      file->setText(scratch_.filePath(QStringLiteral("print.pdf")));
  }

 private:
  QTemporaryDir scratch_;
};

// Whether the file can be written, without changing it: a file that was not there before is
// removed again.
bool canWrite(const QString& path) {
  QFile file(path);
  const bool existed = file.exists();
  if (!file.open(QIODevice::Append)) return false;
  file.close();
  if (!existed) file.remove();
  return true;
}

// Where a job of this printer goes by name: the file's path, or the queue.
QString targetName(const QPrinter& printer) {
  return printer.outputFileName().isEmpty() ? printer.printerName()
                                            : QDir::toNativeSeparators(printer.outputFileName());
}

QString cannotWriteText(const QString& file) {
  return QStringLiteral("无法写入文件 %1").arg(file);
}

}  // namespace

PrinterObject::PrinterObject(PictureSource fullPicture, QWidget* dialogParent)
    : fullPicture_(std::move(fullPicture)),
      dialogParent_(dialogParent),
      progress_(new ProgressWindow(dialogParent)) {
  connect(progress_, &ProgressWindow::abortRequested, this, [this] { finishDocument(); });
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

  const bool toFile = !printer_.outputFileName().isEmpty();
  destinationName_ = targetName(printer_);
  if (toFile) {
    if (!canWrite(printer_.outputFileName())) {
      failure_ = cannotWriteText(destinationName_);
      return false;
    }
  } else if (const QString refusal = services_.refusal(destinationName_); !refusal.isEmpty()) {
    failure_ = QStringLiteral("打印机 %1 不接受打印作业：%2").arg(destinationName_, refusal);
    return false;
  }
  const QString name = documentName_.isEmpty() ? kUnnamedDocument : documentName_;
  printer_.setDocName(name);

  documentOpen_ = true;
  pageOpen_ = true;
  pageNumber_ = 1;
  pagesDone_ = 0;
  if (showProgressWindow && progress_) {
    progress_->setJob(name, destination());
    progress_->show();
  }
  return true;
}

bool PrinterObject::beginDocument() {
  // Qt cannot take back a document once its painter has begun (ending it always sends it), so
  // the painter begins with the first page that is drawn or closed: a job stopped before has
  // sent nothing.
  if (painter_.isActive()) return true;
  if (!painter_.begin(&printer_)) {
    failure_ = printer_.outputFileName().isEmpty()
                   ? QStringLiteral("无法在打印机 %1 上开始打印").arg(destinationName_)
                   : cannotWriteText(destinationName_);
    finishDocument();
    return false;
  }
  // Full-page mode: 0.1 mm from the sheet's corner.
  const double dpi = printer_.resolution();
  painter_.scale(dpi / kUnitsPerInch, dpi / kUnitsPerInch);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
  return true;
}

bool PrinterObject::choosePrinter(int orientation, bool showPrintDialog, QSize paper) {
  const QStringList installed = services_.printerNames();
  usePrinter(installed.contains(printerName_) ? printerName_ : services_.defaultPrinter());
  setSheet(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, paper);
  printer_.setCopyCount(std::max(1, copies_));
  printer_.setCollateCopies(false);
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setFromTo(0, 0);
  if (!showPrintDialog) return true;

  PrintDialog dialog(&printer_, dialogParent_);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                    QAbstractPrintDialog::PrintShowPageSize);
  if (dialog.exec() != QDialog::Accepted) return false;
  setCopies(printer_.copyCount());
  if (!printer_.outputFileName().isEmpty() && !choosePrintFile()) return false;
  // Another printer picked in the dialog comes with its own default sheet; the layout is made
  // for the tool's paper. The orientation is the one the dialog left.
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

bool PrinterObject::choosePrintFile() {
  QFileDialog dialog(dialogParent_, kPrintFileTitle, QDir::homePath(),
                     qtFileFilter(kPrintFileFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectFile(kPrintFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  printer_.setOutputFileName(dialog.selectedFiles().constFirst());
  return true;
}

void PrinterObject::setSheet(QPageLayout::Orientation orientation, QSize paper) {
  // Set one by one: a whole layout the engine would take or refuse at once, by its margins. In
  // full-page mode the margins, and the printable area, play no part in where things land.
  if (!paper.isEmpty()) {
    printer_.setPageSize(
        QPageSize(QSizeF(paper) / 10.0, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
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

void PrinterObject::drawPicture(int handle, int x, int y, int width, int height,
                                int rasterOperation, int quarterTurns) {
  QCoreApplication::processEvents();
  if (!documentOpen_ || !openPage()) return;
  QImage picture = fullPicture_(handle);
  if (picture.isNull()) return;
  if (rasterOperation == kInvertedCopy) picture.invertPixels();
  // In doubles: x + width may not fit an int.
  const QRectF target(x, y, width, height);
  const int turns = (quarterTurns % 4 + 4) % 4;
  if (turns == 0) {
    painter_.drawImage(target, picture);
    return;
  }
  // Turned about the rectangle's centre, the picture's own rectangle lies across it.
  const QSizeF size = turns % 2 ? target.size().transposed() : target.size();
  painter_.save();
  painter_.translate(target.center());
  painter_.rotate(90.0 * turns);
  painter_.drawImage(QRectF(QPointF(-size.width() / 2.0, -size.height() / 2.0), size), picture);
  painter_.restore();
}

bool PrinterObject::newPage() {
  if (!documentOpen_ || !beginDocument()) return false;
  if (pageOpen_) {
    pageOpen_ = false;
  } else if (!printer_.newPage()) {
    finishDocument();
    return false;
  }
  ++pagesDone_;
  ++pageNumber_;
  if (progress_) progress_->setPageNumber(pageNumber_);
  return true;
}

bool PrinterObject::openPage() {
  if (!beginDocument()) return false;
  if (pageOpen_) return true;
  // The page last closed is still QPrinter's current one; only now does a new one begin.
  if (!printer_.newPage()) {
    finishDocument();
    return false;
  }
  pageOpen_ = true;
  return true;
}

void PrinterObject::endPrinting() {
  if (documentOpen_ && pageOpen_ && beginDocument()) {
    pageOpen_ = false;
    ++pagesDone_;
  }
  finishDocument();
}

void PrinterObject::finishDocument() {
  if (!documentOpen_) return;
  documentOpen_ = false;
  // A page still open here was cut short: the pages done so far go out, and when no page was
  // begun, nothing does.
  pageOpen_ = false;
  if (painter_.isActive()) {
    const bool toSpooler = printer_.outputFileName().isEmpty();
    // A request that succeeds, so that what libcups says afterwards is about the hand-over.
    if (toSpooler) services_.refusal(destinationName_);
    painter_.end();
    pagesSent_ = pagesDone_;
    if (toSpooler) checkHandOver();
  }
  if (progress_) progress_->hide();
}

void PrinterObject::checkHandOver() {
  // Qt hands the document over with the last libcups request of this thread and says nothing of
  // its outcome; libcups keeps it.
  if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return;
  failure_ = QStringLiteral("无法把文档交给打印机 %1：%2")
                 .arg(destinationName_, QString::fromUtf8(cupsLastErrorString()));
  pagesSent_ = 0;
}

}  // namespace yyf
