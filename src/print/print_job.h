#pragma once

class QString;

namespace yyf {

struct Tool;

// Status text shown when the print button is pressed with nothing selected.
QString NothingToPrintText();

// Status text once a job has gone out.
QString SentText(const QString& destination, int pages);

// Prints every entry of the working list on its own page, on the paper
// chosen and on the printer shown in the printer list, through the print
// dialog; says so when the job does not get there. Pictures that cannot be
// read are named first and left out, or the job is not started; those that
// still cannot be had when their page is written are named afterwards.
void OnPrintClicked(Tool& tool);

}  // namespace yyf
