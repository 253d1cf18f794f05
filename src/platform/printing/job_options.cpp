#include "platform/printing/job_options.h"

#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QSet>
#include <QStringList>

namespace yyf {

namespace {

// Where Qt's CUPS print engine keeps the choices of the printer's properties page: a flat list of
// names and values, only those that differ from the printer's defaults. Not public API, but the
// same since Qt 5.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Options the tool settles itself, whatever the dialog's list says.
const QSet<QByteArray> kSettledByTheTool{"landscape",
                                         "orientation-requested",
                                         "page-ranges",
                                         "page-set",
                                         "fit-to-page",
                                         "print-scaling",
                                         "number-up",
                                         "copies",
                                         "Collate",
                                         "collate",
                                         "multiple-document-handling",
                                         "sides",
                                         "media",
                                         "PageSize",
                                         "PageRegion"};

QByteArray mediaOf(const QPageSize& size) {
  // A size the printer names has its own key; another is asked for by its measures.
  if (size.id() != QPageSize::Custom) return size.key().toUtf8();
  const QSizeF mm = size.size(QPageSize::Millimeter);
  return QStringLiteral("Custom.%1x%2mm").arg(mm.width()).arg(mm.height()).toUtf8();
}

using JobOption = QPair<QByteArray, QByteArray>;

}  // namespace

JobOptions jobOptions(QPrinter& printer, const QByteArray& media) {
  JobOptions options;
  const QStringList dialog = printer.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < dialog.size(); i += 2) {
    const QByteArray name = dialog[i].toUtf8();
    if (!kSettledByTheTool.contains(name)) options.append(JobOption(name, dialog[i + 1].toUtf8()));
  }
  options.append(JobOption("copies", QByteArray::number(std::max(1, printer.copyCount()))));
  // PPD queues read the first, IPP printers the second.
  options.append(JobOption("collate", printer.collateCopies() ? "true" : "false"));
  options.append(JobOption("multiple-document-handling",
                           printer.collateCopies() ? "separate-documents-collated-copies"
                                                   : "separate-documents-uncollated-copies"));
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
      options.append(JobOption("sides", "two-sided-long-edge"));
      break;
    case QPrinter::DuplexShortSide:
      options.append(JobOption("sides", "two-sided-short-edge"));
      break;
    case QPrinter::DuplexNone:
      options.append(JobOption("sides", "one-sided"));
      break;
    case QPrinter::DuplexAuto:
      break;
  }
  if (printer.colorMode() == QPrinter::GrayScale)
    options.append(JobOption("print-color-mode", "monochrome"));
  options.append(
      JobOption("media", media.isEmpty() ? mediaOf(printer.pageLayout().pageSize()) : media));
  options.append(JobOption("print-scaling", "none"));
  return options;
}

}  // namespace yyf
