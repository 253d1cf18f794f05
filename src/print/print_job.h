#pragma once

class QString;

namespace yyf {

struct Tool;

// Status text shown when the print button is pressed with nothing selected.
QString NothingToPrintText();

// Prints every entry of the working list on its own page, on the printer
// shown in the printer list, through the print dialog.
void OnPrintClicked(Tool& tool);

}  // namespace yyf
