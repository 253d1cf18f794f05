#pragma once

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QMarginsF>
#include <QPageSize>
#include <QSize>
#include <QString>

#include <optional>

namespace yyf {

// Papers this close (0.1 mm on each side) are the same paper: printers round their sizes.
inline constexpr int kSamePaper = 10;
// A paper this close may stand in for another, the pages centred on it (4 × 6 in for 10 × 15 cm).
inline constexpr int kClosePaper = 30;

// A page size in 0.1 mm, short side first.
QSize paperSizeOf(const QPageSize& size);
// Whether two sizes (0.1 mm, short side first) differ by at most tolerance on each side.
bool nearPaper(QSize a, QSize b, int tolerance);

// A sheet a printer has, as its destination info describes it.
struct PrinterPaper {
  QByteArray media;  // the printer's name for it, as a job's media option takes it
  QString name;      // as the spooler shows it to people
  QSize size;        // 0.1 mm, short side first
  QMargins border;   // unprintable, 0.1 mm
};

// The papers of one printer.
struct PrinterPapers {
  // False when the printer could not be asked: nothing is known of its papers.
  bool answered = false;
  QList<PrinterPaper> papers;
  // Custom sizes the printer takes, short side first (empty without).
  QSize customMin, customMax;

  // The printer's paper of this size (0.1 mm, either way round) within tolerance on each side;
  // a custom size when the printer takes it; none when it has neither.
  std::optional<PrinterPaper> matching(QSize size, int tolerance) const;
  // The names of its papers, for people.
  QString names() const;
  // Of a size's bordered and borderless variants, the one to print on: borderless only where
  // every margin (on the sheet, 0.1 mm) is narrower than the border, so the printer would cut the
  // picture otherwise. The sheet itself when it has no other variant.
  PrinterPaper variantFor(const PrinterPaper& sheet, const QMarginsF& margins) const;
};

// A page's margins (0.1 mm) on the portrait sheet it prints on: a landscape page lies turned a
// quarter counter-clockwise, its top along the sheet's left edge.
QMarginsF marginsOnSheet(const QMarginsF& page, bool landscape);
// The other way: a sheet's border as the landscape or portrait page sees it.
QMargins borderOnPage(const QMargins& sheet, bool landscape);

// Asks the spooler, over a connection of its own, what paper the printer has; blocks for up to
// a few seconds, so call it off the window's thread.
PrinterPapers readPrinterPapers(const QString& printer);

}  // namespace yyf
