#pragma once

class QString;

namespace yyf {

struct JobProgress;
struct Tool;

// Status text shown when the print button is pressed with nothing selected.
QString NothingToPrintText();

// Status text once a job has gone out.
QString SentText(const QString& destination, int pages);
// Status text once the printer has printed it.
QString PrintedText(const QString& printer, int pages);
// Status text while a job waits on a paused printer or is held.
QString WaitingText(const QString& printer);

// Prints every entry of the working list on its own page, on the paper
// chosen and on the printer shown in the printer list, through the print
// dialog; says so when the job does not get there. Pictures that cannot be
// read are named first and left out, or the job is not started; those that
// still cannot be had when their page is written are named afterwards.
void OnPrintClicked(Tool& tool);

// What the spooler says of a job it took: pane 0 follows it, and a job that did not complete
// says why in a message.
void OnPrintJobProgressed(Tool& tool, const JobProgress& progress);

}  // namespace yyf
