#include "platform/printing/printer_object.h"

#include "platform/printing/file_filter.h"
#include "platform/printing/progress_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>

#include <algorithm>
#include <cmath>

namespace yyf {

namespace {

constexpr int kMinCopies = -1;
constexpr int kMaxCopies = 65535;
// Tenths of a millimetre per inch.
constexpr double kUnitsPerInch = 254.0;

const QString kUnnamedDocument = QStringLiteral("未命名打印作业");
const QString kPrintFileTitle = QStringLiteral("打印到文件");
const QString kPrintFileFilter = QStringLiteral("打印输出文件 (*.prn)|*.prn|所有文件 (*.*)|*.*||");
const QString kPrintFileName = QStringLiteral("Output.prn");

// PDF knows no raster operations, and Qt's PDF engine no blend modes that could stand in for xor,
// or and and; those draw as a plain copy.
constexpr int kInvertedCopy = 2;

// Conversions of QPageLayout's own units go through rounded values; these are exact.
double pointsPer(QPageLayout::Unit unit) {
  switch (unit) {
    case QPageLayout::Millimeter:
      return 72.0 / 25.4;
    case QPageLayout::Point:
      return 1.0;
    case QPageLayout::Inch:
      return 72.0;
    case QPageLayout::Pica:
      return 12.0;
    case QPageLayout::Didot:
      return 1.065826771;
    case QPageLayout::Cicero:
      return 12.789921252;
  }
  return 1.0;
}

// The printable area's margins in points.
QMarginsF printableMargins(const QPageLayout& layout) {
  return layout.minimumMargins() * pointsPer(layout.units());
}

// Qt on CUPS shows its page range widgets (ranges the spooler would pick) even when the dialog is
// asked for none; a job is all of its pages, so they go.
class PrintDialog : public QPrintDialog {
 public:
  using QPrintDialog::QPrintDialog;

  void setVisible(bool visible) override {
    QPrintDialog::setVisible(visible);
    if (QWidget* ranges = findChild<QWidget*>(QStringLiteral("gbPrintRange")); visible && ranges)
      ranges->hide();
  }
};

}  // namespace

PrinterObject::PrinterObject(PictureSource fullPicture, QWidget* dialogParent)
    : fullPicture_(std::move(fullPicture)),
      dialogParent_(dialogParent),
      progress_(new ProgressWindow(dialogParent)) {
  connect(progress_, &ProgressWindow::abortRequested, this, &PrinterObject::finishDocument);
}

PrinterObject::~PrinterObject() {
  finishDocument();
  delete progress_;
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

bool PrinterObject::startPrinting(bool showPrintDialog, bool showProgressWindow, int orientation) {
  if (documentOpen_) return false;
  if (!choosePrinter(orientation, showPrintDialog)) return false;

  const bool toFile = !printer_.outputFileName().isEmpty();
  if (!toFile && !services_.acceptsJobs(printer_.printerName())) return false;
  const QString name = documentName_.isEmpty() ? kUnnamedDocument : documentName_;
  printer_.setDocName(name);
  if (!painter_.begin(&printer_)) return false;

  // 0.1 mm from the corner of the printable area.
  const QMarginsF printable = printableMargins(printer_.pageLayout());
  const double dpi = printer_.resolution();
  painter_.translate(QPointF(printable.left(), printable.top()) * dpi / 72.0);
  painter_.scale(dpi / kUnitsPerInch, dpi / kUnitsPerInch);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);

  documentOpen_ = true;
  pageOpen_ = true;
  pageNumber_ = 1;
  if (showProgressWindow && progress_) {
    progress_->setJob(name, destination());
    progress_->show();
  }
  return true;
}

bool PrinterObject::choosePrinter(int orientation, bool showPrintDialog) {
  usePrinter(currentPrinter_.isEmpty() ? services_.defaultPrinter() : currentPrinter_);
  fitPageToPrintableArea(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer_.setCopyCount(std::max(1, copies_));
  printer_.setCollateCopies(false);
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setFromTo(0, 0);
  if (!showPrintDialog) return true;

  // Qt proposes its print-to-file name from the document name, which here is a picture's path.
  printer_.setDocName(QString());

  PrintDialog dialog(&printer_, dialogParent_);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                    QAbstractPrintDialog::PrintShowPageSize);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  rememberPrinter();
  if (!accepted) return false;
  setCopies(printer_.copyCount());
  if (!printer_.outputFileName().isEmpty() && !choosePrintFile()) return false;
  // The dialog's page settings may have turned the page or laid margins over it.
  fitPageToPrintableArea(printer_.pageLayout().orientation());
  return true;
}

void PrinterObject::usePrinter(const QString& name) {
  // Back from a print file to the spooler.
  if (printer_.outputFormat() != QPrinter::NativeFormat || !printer_.outputFileName().isEmpty())
    printer_.setOutputFileName(QString());
  // QPrinter takes an empty name for "print to a PDF file".
  if (!name.isEmpty()) printer_.setPrinterName(name);
}

void PrinterObject::rememberPrinter() {
  // The dialog switches the printer as the user picks it, also when the user then cancels. A
  // print file names no printer and changes nothing.
  if (printer_.outputFormat() != QPrinter::NativeFormat) return;
  const QString chosen = printer_.printerName();
  currentPrinter_ = chosen == services_.defaultPrinter() ? QString() : chosen;
}

bool PrinterObject::choosePrintFile() {
  QFileDialog dialog(dialogParent_, kPrintFileTitle,
                     QFileInfo(printer_.outputFileName()).absolutePath(),
                     qtFileFilter(kPrintFileFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectFile(kPrintFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  printer_.setOutputFileName(dialog.selectedFiles().constFirst());
  return true;
}

void PrinterObject::fitPageToPrintableArea(QPageLayout::Orientation orientation) {
  // Full-page mode, so that no margins of Qt's own (10 pt by default) move the origin;
  // startPrinting puts it on the printable area's corner. Orientation and mode go in one layout,
  // which the engine takes or refuses as a whole: it refuses margins narrower than the printable
  // area's, even in full-page mode, so they cover them (a dialog may have left the old ones in
  // rounded millimetres). In points, the engine's printable margins come out exact.
  const QPageLayout current = printer_.pageLayout();
  const auto covering = [](double points) { return std::ceil((points + 0.02) * 100.0) / 100.0; };
  const QMarginsF printable = printableMargins(current);
  // A PDF file (print to file) keeps the zero minimum margins given here: all of its sheet is
  // printable. A printer's engine puts in the printer's own.
  QPageLayout layout(current.pageSize(), orientation,
                     QMarginsF(covering(printable.left()), covering(printable.top()),
                               covering(printable.right()), covering(printable.bottom())),
                     QPageLayout::Point);
  layout.setMode(QPageLayout::FullPageMode);
  printer_.setPageLayout(layout);
}

QString PrinterObject::destination() const {
  if (!printer_.outputFileName().isEmpty())
    return QDir::toNativeSeparators(printer_.outputFileName());
  const QString name = printer_.printerName();
  return QString::asprintf("%s 上的 %s", name.toUtf8().constData(),
                           services_.printerPort(name).toUtf8().constData());
}

void PrinterObject::drawPicture(int handle, int x, int y, int width, int height,
                                int rasterOperation) {
  QCoreApplication::processEvents();
  if (!documentOpen_ || !openPage()) return;
  QImage picture = fullPicture_(handle);
  if (picture.isNull()) return;
  if (rasterOperation == kInvertedCopy) picture.invertPixels();
  // In doubles: x + width may not fit an int.
  painter_.drawImage(QRectF(x, y, width, height), picture);
}

bool PrinterObject::newPage() {
  if (!documentOpen_) return false;
  if (pageOpen_) {
    pageOpen_ = false;
  } else if (!printer_.newPage()) {
    finishDocument();
    return false;
  }
  ++pageNumber_;
  if (progress_) progress_->setPageNumber(pageNumber_);
  return true;
}

bool PrinterObject::openPage() {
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
  finishDocument();
}

void PrinterObject::finishDocument() {
  if (!documentOpen_) return;
  documentOpen_ = false;
  pageOpen_ = false;
  // Ending, not QPrinter::abort(): the pages done so far go out.
  painter_.end();
  if (progress_) progress_->hide();
}

}  // namespace yyf
