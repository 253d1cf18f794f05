#pragma once

#include "platform/printing/spooler_job.h"

class QPrinter;

namespace yyf {

// What the print dialog left set on the printer, as the spooler takes it: copies, collation,
// duplex, colour mode, the paper, and the printer's own choices from the dialog's properties.
// The tool writes every page in its place on the portrait sheet itself, so nothing that turns,
// scales or picks pages again goes with them.
// media is the printer's name for the sheet; empty: the printer's page size, as Qt matched it.
JobOptions jobOptions(QPrinter& printer, const QByteArray& media = {});

}  // namespace yyf
