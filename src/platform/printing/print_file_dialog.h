#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace yyf {

// Asks where a job printed to a file goes, once, after the print dialog: a PDF, proposed as
// Output.pdf in the home folder. None when the user cancels.
std::optional<QString> askPrintFile(QWidget* parent);

}  // namespace yyf
