#pragma once

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>

namespace yyf {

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
};

// Asks the spooler, over a connection of its own, what paper the printer has; blocks for up to
// a few seconds, so call it off the window's thread.
PrinterPapers readPrinterPapers(const QString& printer);

}  // namespace yyf
