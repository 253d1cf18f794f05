/*
 * Reads a printer's media list from the spooler into sheets measured in 0.1 mm, then answers
 * questions from that list without asking again. Sizes go through shortSideFirst, so a landscape
 * request finds the same sheet as a portrait one. matching picks a sheet by size, and variantFor
 * chooses between its bordered and borderless forms from margins given on the sheet's sides, as
 * marginsOnSheet yields them.
 */
#include "platform/printing/printer_papers.h"

#include "platform/printing/spooler_connection.h"

#include <cups/cups.h>

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace yyf {

namespace {

constexpr int kTimeoutMs = 5000;

QSize shortSideFirst(int a, int b) {
  return QSize(std::min(a, b), std::max(a, b));
}

// Ranges of x-dimension and y-dimension in media-size-supported: the custom sizes a PPD's
// custom page size or a driverless printer offers, in 0.01 mm.
void readCustomRange(ipp_attribute_t* sizes, PrinterPapers& papers) {
  for (int i = 0; sizes && i < ippGetCount(sizes); ++i) {
    ipp_t* size = ippGetCollection(sizes, i);
    ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_RANGE);
    ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_RANGE);
    // A fixed size holds plain integers here, so the search for a range finds nothing and the
    // entry is passed over.
    if (!x || !y) continue;
    int xMax = 0, yMax = 0;
    const int xMin = ippGetRange(x, 0, &xMax);
    const int yMin = ippGetRange(y, 0, &yMax);
    // From 0.01 mm to 0.1 mm: x 7620 to 21590 with y 12700 to 35560 gives 762 × 1270 up to 2159 ×
    // 3556.
    papers.customMin = shortSideFirst(xMin / 10, yMin / 10);
    papers.customMax = shortSideFirst(xMax / 10, yMax / 10);
  }
}

}  // namespace

QSize paperSizeOf(const QPageSize& size) {
  const QSizeF mm = size.size(QPageSize::Millimeter);
  return shortSideFirst(qRound(mm.width() * 10), qRound(mm.height() * 10));
}

bool nearPaper(QSize a, QSize b, int tolerance) {
  return std::abs(a.width() - b.width()) <= tolerance &&
         std::abs(a.height() - b.height()) <= tolerance;
}

std::optional<PrinterPaper> PrinterPapers::matching(QSize size, int tolerance) const {
  const QSize wanted = shortSideFirst(size.width(), size.height());
  // The nearest of those near enough.
  const PrinterPaper* best = nullptr;
  int bestOff = 0;
  for (const PrinterPaper& paper : papers) {
    if (!nearPaper(paper.size, wanted, tolerance)) continue;
    const int off = std::abs(paper.size.width() - wanted.width()) +
                    std::abs(paper.size.height() - wanted.height());
    // The strict comparison keeps the earlier of two equally near papers. With 1000 × 1500 wanted,
    // 1016 × 1524 is off by 40 and loses to an exact entry, off by 0.
    if (!best || off < bestOff) best = &paper, bestOff = off;
  }
  if (best) return *best;
  if (customMin.isEmpty() || wanted.width() < customMin.width() ||
      wanted.height() < customMin.height() || wanted.width() > customMax.width() ||
      wanted.height() > customMax.height())
    return std::nullopt;
  // 2159 × 2794 becomes Custom.215.9x279.4mm; its border stays zero on all sides.
  const QString mm =
      QStringLiteral("%1x%2mm").arg(wanted.width() / 10.0).arg(wanted.height() / 10.0);
  return PrinterPaper{("Custom." + mm).toUtf8(), mm, wanted, {}};
}

PrinterPaper PrinterPapers::variantFor(const PrinterPaper& sheet, const QMarginsF& margins) const {
  const auto ofThatSize = [&](bool borderless) -> std::optional<PrinterPaper> {
    // Sizes must be equal here, with no tolerance. isNull needs all four sides zero, so a border
    // on one side alone makes a bordered variant.
    for (const PrinterPaper& variant : papers)
      if (variant.size == sheet.size && variant.border.isNull() == borderless) return variant;
    return std::nullopt;
  };
  const auto bordered = ofThatSize(false);
  const auto borderless = ofThatSize(true);
  if (!bordered || !borderless) return sheet;
  const QMargins& b = bordered->border;
  // With a border of 42 on every side, margins of 30 all round choose borderless; a single margin
  // of 42 keeps the bordered sheet.
  const bool narrower = margins.left() < b.left() && margins.top() < b.top() &&
                        margins.right() < b.right() && margins.bottom() < b.bottom();
  return narrower ? *borderless : *bordered;
}

QMarginsF marginsOnSheet(const QMarginsF& page, bool landscape) {
  if (!landscape) return page;
  // The arguments run left, top, right, bottom: page margins 1, 2, 3, 4 become 2, 3, 4, 1 on the
  // sheet, and borderOnPage turns those back.
  return QMarginsF(page.top(), page.right(), page.bottom(), page.left());
}

QMargins borderOnPage(const QMargins& sheet, bool landscape) {
  if (!landscape) return sheet;
  return QMargins(sheet.bottom(), sheet.left(), sheet.top(), sheet.right());
}

QString PrinterPapers::names() const {
  QStringList shown;
  for (const PrinterPaper& paper : papers) shown << paper.name;
  if (!customMin.isEmpty()) shown << QStringLiteral("自定义尺寸");
  return shown.join(QStringLiteral("、"));
}

PrinterPapers readPrinterPapers(const QString& printer) {
  PrinterPapers result;
  http_t* http = SpoolerAddress().connect(kTimeoutMs);
  if (!http) return result;
  cups_dest_t* dest = cupsGetNamedDest(http, printer.toUtf8().constData(), nullptr);
  cups_dinfo_t* info = dest ? cupsCopyDestInfo(http, dest) : nullptr;
  if (info) {
    // Set before the papers are counted, so a printer that lists none still differs from one that
    // could not be asked.
    result.answered = true;
    const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
      cups_size_t size;
      if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
      const char* shown = cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
      result.papers.append(
          {QByteArray(size.media), QString::fromUtf8(shown ? shown : size.media),
           shortSideFirst(size.width / 10, size.length / 10),
           QMargins(size.left / 10, size.top / 10, size.right / 10, size.bottom / 10)});
    }
    // The attribute belongs to info, so its ranges are read before info is freed.
    readCustomRange(cupsFindDestSupported(http, dest, info, "media-size"), result);
    cupsFreeDestInfo(info);
  }
  if (dest) cupsFreeDests(1, dest);
  httpClose(http);
  return result;
}

}  // namespace yyf
