#pragma once

#include <QString>
#include <QStringList>

namespace yyf {

// The spooler's printers and the user's default printer, through libcups. Every call asks the
// spooler afresh; nothing is cached, and nothing of the user's settings is ever written.
class PrintingServices {
 public:
  // The spooler's destinations in the order libcups gives them, without instances; empty when
  // there are none or the spooler cannot be reached.
  QStringList printerNames() const;

  // The user's default printer as lpoptions -d sets it, else the server's default; empty when
  // there is none or it cannot be read.
  QString defaultPrinter() const;

  // Where the printer sends its output (its device URI, or its own URI when it is reached
  // through another server); empty for an unknown printer.
  QString printerPort(const QString& name) const;

  // Whether the spooler takes jobs for the printer now.
  bool acceptsJobs(const QString& name) const;

  // Why the spooler takes no jobs for the printer now, in its own words; empty when it does.
  QString refusal(const QString& name) const;
};

}  // namespace yyf
