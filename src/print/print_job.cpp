#include "print/print_job.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/printing/printer_object.h"
#include "platform/printing/printing_services.h"
#include "render/show_picture.h"

#include <QString>

#include <array>
#include <cmath>

namespace yyf {

namespace {

// Preview pixels back to 0.1 mm, truncated toward zero.
int32_t toPaper(int32_t pixels, float scale) {
  const double value = double(pixels) / double(scale);
  return std::isfinite(value) ? static_cast<int32_t>(std::trunc(value)) : 0;
}

// Puts the saved default printer back however the job ends.
class DefaultPrinterRestorer {
 public:
  explicit DefaultPrinterRestorer(PrintingServices& printing)
      : printing_(printing), saved_(printing.defaultPrinter()) {}
  ~DefaultPrinterRestorer() { printing_.setDefaultPrinter(saved_); }
  DefaultPrinterRestorer(const DefaultPrinterRestorer&) = delete;
  DefaultPrinterRestorer& operator=(const DefaultPrinterRestorer&) = delete;

 private:
  PrintingServices& printing_;
  QString saved_;
};

// Between pages the job handles pending events, so the abort button works;
// the controls that change the working list or the settings wait until the
// job is done, since the job reads both as it goes. Explicitly disabled
// components keep their own state when the parents come back.
class InputBlocker {
 public:
  explicit InputBlocker(MainWindow& w)
      : blocked_{w.分组框1, w.超级列表框_文件, w.目录框1, w.驱动器框1, w.按钮顺时针90度} {
    for (QWidget* widget : blocked_) widget->setEnabled(false);
  }
  ~InputBlocker() {
    for (QWidget* widget : blocked_) widget->setEnabled(true);
  }
  InputBlocker(const InputBlocker&) = delete;
  InputBlocker& operator=(const InputBlocker&) = delete;

 private:
  std::array<QWidget*, 5> blocked_;
};

// Lays the entry at position out for the page settings of now, without
// drawing, so its page shows what the preview would show for it.
void layOutForPrinting(Tool& tool, int position) {
  ToolState& s = tool.state;
  const int onShow = s.CurrentIndex;
  s.CurrentIndex = position;
  ShowPicture(tool, false);
  s.CurrentIndex = onShow;
}

}  // namespace

QString NothingToPrintText() {
  return QStringLiteral("未选择图片");
}

void OnPrintClicked(Tool& tool) {
  ToolState& s = tool.state;
  MainWindow& w = tool.window;
  PrinterObject& printer = *w.打印机1;
  if (s.PictureFiles.isEmpty() || !s.PictureFiles.holds(s.CurrentIndex)) {
    w.状态条->setPaneText(0, NothingToPrintText());
    return;
  }

  DefaultPrinterRestorer restorer(tool.printing);
  InputBlocker blocker(w);
  tool.printing.setDefaultPrinter(w.组合框_打印机->displayedText());
  printer.setCopies(s.Copies);
  const int orientation = s.IsPortrait ? 0 : 1;
  printer.setDocumentName(s.PictureFiles.at(1).Path);
  // When the dialog is cancelled or the spooler refuses, every printer call
  // below does nothing.
  printer.startPrinting(true, true, orientation);

  const int n = s.PictureFiles.count();
  // Margins that leave no free area print blank pages.
  const bool freeArea = PageHasFreeArea(tool);
  bool laidOut = false;
  for (int i = 1; i <= n && printer.documentOpen(); ++i) {
    layOutForPrinting(tool, i);
    laidOut = true;
    const PictureEntry& e = s.PictureFiles.at(i);
    const float scale = e.PreviewScale;
    if (freeArea && e.DrawWidth > 0 && e.DrawHeight > 0) {
      printer.drawPicture(e.Picture, toPaper(e.DrawLeft, scale), toPaper(e.DrawTop, scale),
                          toPaper(e.DrawWidth, scale), toPaper(e.DrawHeight, scale), 1);
    }
    printer.newPage();
  }
  printer.endPrinting();
  // The layouts above may have turned pictures and used the preview and the
  // size pane: show the entry on show again.
  if (laidOut) ShowPicture(tool);
}

}  // namespace yyf
