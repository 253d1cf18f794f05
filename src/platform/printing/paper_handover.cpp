/*
 * Settles the sheet for a job by comparing sizes twice, first with a narrow tolerance and then
 * with a wider one. A paper picked in the dialog is checked against the known papers, while the
 * final sheet is looked up among those the printer reports. A substitute the user accepts is
 * remembered in this object and used without asking again.
 */
#include "platform/printing/paper_handover.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QPageSize>
#include <QPushButton>
#include <QtConcurrent>

#include <algorithm>

namespace yyf {

bool PaperHandOver::followChosen(QSize& paper, const QPageSize& chosen, const QString& printer,
                                 QString& failure) const {
  const QSize tenths = paperSizeOf(chosen);
  const auto within = [&](QSize a) { return nearPaper(a, tenths, kClosePaper); };
  // The current paper is tried first, so a choice of 2100 x 2970 leaves a paper of 2090 x 2960 as
  // it is. Among the known papers the first match in list order wins.
  if (within(paper)) return true;
  const auto known = std::find_if(knownPapers_.cbegin(), knownPapers_.cend(), within);
  if (known == knownPapers_.cend()) {
    failure = QStringLiteral("打印机 %1 不支持纸张 %2").arg(printer, chosen.name());
    return false;
  }
  paper = *known;
  return true;
}

std::optional<PrinterPaper> PaperHandOver::sheetFor(const QString& printer, QSize paper,
                                                    bool landscape, QWidget* parent,
                                                    QString& failure) {
  QFutureWatcher<PrinterPapers> asking;
  QEventLoop wait;
  // Connected before setFuture, so the end of a quick query cannot be missed. The local loop keeps
  // the window answering meanwhile.
  QObject::connect(&asking, &QFutureWatcher<PrinterPapers>::finished, &wait, &QEventLoop::quit);
  asking.setFuture(QtConcurrent::run(readPrinterPapers, printer));
  if (!asking.isFinished()) wait.exec();
  const PrinterPapers papers = asking.result();
  const PrinterPaper asked{{}, paperName_, paper, {}};
  if (!papers.answered) return asked;
  if (const auto same = papers.matching(paper, kSamePaper))
    return papers.variantFor(*same, marginsOnSheet(margins_, landscape));
  // One answer for each printer and size, such as "Office/2100x2970".
  const QString key = printer + QLatin1Char('/') + QString::number(paper.width()) +
                      QLatin1Char('x') + QString::number(paper.height());
  if (const auto taken = takenInstead_.constFind(key); taken != takenInstead_.constEnd())
    return *taken;
  const QString missing =
      QStringLiteral("打印机 %1 没有 %2 纸张。它有：%3")
          .arg(printer, paperName_.isEmpty() ? QStringLiteral("这种") : paperName_, papers.names());
  const auto close = papers.matching(paper, kClosePaper);
  if (!close) {
    failure = missing;
    return std::nullopt;
  }
  QMessageBox box(QMessageBox::Question, QStringLiteral("印影坊2022"), missing,
                  QMessageBox::NoButton, parent);
  QPushButton* use =
      box.addButton(QStringLiteral("用 %1 打印").arg(close->name), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.exec();
  // failure stays untouched on a no, which tells it from a missing paper. A no is not remembered,
  // so the next job asks again.
  if (box.clickedButton() != use) return std::nullopt;
  takenInstead_.insert(key, *close);
  return close;
}

}  // namespace yyf
