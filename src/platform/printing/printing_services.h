#pragma once

#include <QString>
#include <QStringList>

namespace yyf {

// The spooler's printers and the user's default printer, through libcups. Every call asks the
// spooler afresh; nothing is cached.
class PrintingServices {
 public:
  // The spooler's destinations in the order libcups gives them, without instances; empty when
  // there are none or the spooler cannot be reached.
  QStringList printerNames() const;

  // The user's default printer as lpoptions -d sets it, else the server's default; empty when
  // there is none or it cannot be read.
  QString defaultPrinter() const;

  // Makes name the user's default, as lpoptions -d does; an empty name clears the user's own
  // default so that the server's applies again. False, with nothing changed, when name is no
  // installed printer or the setting cannot be written.
  bool setDefaultPrinter(const QString& name);

  // Where the printer sends its output (its device URI, or its own URI when it is reached
  // through another server); empty for an unknown printer.
  QString printerPort(const QString& name) const;

  // Whether the spooler takes jobs for the printer now.
  bool acceptsJobs(const QString& name) const;
};

}  // namespace yyf
