#include "settings/paper_settings.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/printing/printing_services.h"
#include "render/show_picture.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <cmath>
#include <cstdint>
#include <iterator>

namespace yyf {

namespace {

struct Paper {
  int32_t LongSide;
  int32_t ShortSide;
};

// By item index of the paper list, in 0.1 mm.
constexpr Paper kPapers[] = {{2970, 2100}, {1500, 1000}};

// The page preview is always this high and centred in a band this wide
// from the window's left edge; its top stays where the window put it.
constexpr int PreviewHeight = 420;
constexpr int PreviewAreaWidth = 940;

// The page's width in preview pixels for the given sides. Before any paper
// has been chosen the sides are 0 and the panel has no width.
int previewWidth(int32_t across, int32_t along) {
  if (along <= 0) return 0;
  return static_cast<int>(std::trunc(static_cast<double>(across) / along * PreviewHeight));
}

void applyOrientation(Tool& tool, RadioButton* button, bool portrait) {
  if (button->isChecked()) tool.state.Page.IsPortrait = portrait;
  // Turned pictures get their source back before the page changes shape,
  // even when the button was already checked.
  RestoreSourcePictures(tool);
  OnPaperSelected(tool);
}

}  // namespace

// A refill keeps the printer chosen while it is still listed; otherwise the
// list stands on the user's default printer, else on its first.
void FillPrinterList(Tool& tool) {
  ComboBox* list = tool.window.组合框_打印机;
  const QString chosen = list->displayedText();
  list->clear();
  int position = 0;
  for (const QString& name : tool.printing.printerNames()) list->addItemWithData(name, ++position);
  if (list->count() == 0) return;  // an unreachable spooler is not asked twice
  int item = chosen.isEmpty() ? -1 : list->findText(chosen);
  if (item < 0) item = list->findText(tool.printing.defaultPrinter());
  list->writeSelection(item < 0 ? 0 : item);
}

void OnPaperSelected(Tool& tool) {
  ToolState& s = tool.state;
  const int paper = tool.window.组合框_纸张->selection();
  if (paper >= 0 && paper < static_cast<int>(std::size(kPapers))) {
    s.Page.PaperLongSide = kPapers[paper].LongSide;
    s.Page.PaperShortSide = kPapers[paper].ShortSide;
  }

  const int width = s.Page.IsPortrait ? previewWidth(s.Page.PaperShortSide, s.Page.PaperLongSide)
                                      : previewWidth(s.Page.PaperLongSide, s.Page.PaperShortSide);
  const int left = (PreviewAreaWidth - width) / 2;
  DrawingPanel* panel = tool.window.画板_效果图;
  panel->move(left, panel->y());
  panel->resize(panel->width(), PreviewHeight);
  panel->resize(width, panel->height());

  if (s.CurrentIndex != 0) ShowPicture(tool);
}

void OnPrinterSelected(Tool& tool) {
  ToolState& s = tool.state;
  const int asked = ++s.PrinterPapersAsked;
  s.ChosenPrinterPapers = {};
  auto* watcher = new QFutureWatcher<PrinterPapers>(tool.window.组合框_打印机);
  QObject::connect(watcher, &QFutureWatcher<PrinterPapers>::finished, watcher,
                   [&tool, watcher, asked] {
                     watcher->deleteLater();
                     ToolState& s = tool.state;
                     if (asked != s.PrinterPapersAsked) return;
                     s.ChosenPrinterPapers = watcher->result();
                     if (s.CurrentIndex != 0) ShowPicture(tool);
                   });
  watcher->setFuture(
      QtConcurrent::run(readPrinterPapers, tool.window.组合框_打印机->displayedText()));
}

QList<QSize> ListedPapers() {
  QList<QSize> papers;
  for (const Paper& paper : kPapers) papers << QSize(paper.ShortSide, paper.LongSide);
  return papers;
}

void FollowPrintDialog(Tool& tool, QSize paper, bool portrait) {
  ToolState& s = tool.state;
  MainWindow& w = tool.window;
  const int item = int(ListedPapers().indexOf(paper));
  const bool newPaper = item >= 0 && paper != QSize(s.Page.PaperShortSide, s.Page.PaperLongSide);
  if (!newPaper && portrait == s.Page.IsPortrait) return;
  if (newPaper) w.组合框_纸张->writeSelection(item);
  RadioButton* button = portrait ? w.单选框_纵向 : w.单选框_横向;
  // A write leaves the other button of the group as it is.
  (portrait ? w.单选框_横向 : w.单选框_纵向)->writeChecked(false);
  button->writeChecked(true);
  applyOrientation(tool, button, portrait);
}

void OnPortraitClicked(Tool& tool) {
  applyOrientation(tool, tool.window.单选框_纵向, true);
}

void OnLandscapeClicked(Tool& tool) {
  applyOrientation(tool, tool.window.单选框_横向, false);
}

}  // namespace yyf
