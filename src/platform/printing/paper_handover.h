#pragma once

#include "platform/printing/printer_papers.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QSize>
#include <QString>

#include <optional>

class QPageSize;
class QWidget;

namespace yyf {

// The paper a job goes out on: the one the tool laid out for, as the print dialog and the
// printer take it. Sizes in 0.1 mm, short side first.
class PaperHandOver {
 public:
  // The paper's name as the tool shows it, for the messages.
  void setPaperName(const QString& name) { paperName_ = name; }
  // The page's margins as laid out: a printer's borderless variant of the paper is asked for
  // when every margin is narrower than its border.
  void setMargins(const QMarginsF& margins) { margins_ = margins; }
  // The papers the tool lays out for: a paper the user chooses in the print dialog within 3 mm
  // of one of them is followed, any other refused.
  void setKnownPapers(const QList<QSize>& papers) { knownPapers_ = papers; }

  // A paper the user chose in the dialog's properties is followed, or refused: never replaced
  // unseen. True with paper the known one within 3 mm of chosen (as it was when it is that
  // already); false, with failure naming the printer and the paper, when none is.
  bool followChosen(QSize& paper, const QPageSize& chosen, const QString& printer,
                    QString& failure) const;

  // The sheet the job goes out on: the paper asked for where the printer has it, else one
  // within 3 mm that the user takes instead, the pages centred on it. None, with the reason in
  // failure or the user's no, when the printer has neither. A printer that cannot be asked gets
  // the paper asked for. Asks the user over parent.
  std::optional<PrinterPaper> sheetFor(const QString& printer, QSize paper, bool landscape,
                                       QWidget* parent, QString& failure);

 private:
  QString paperName_;
  QList<QSize> knownPapers_;
  QMarginsF margins_;
  // Another sheet the user took for a printer's missing paper, for the rest of the run.
  QHash<QString, PrinterPaper> takenInstead_;
};

}  // namespace yyf
