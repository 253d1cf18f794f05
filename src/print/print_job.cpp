#include "print/print_job.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_names.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/printer_object.h"
#include "platform/text/lenient_number.h"
#include "render/page_layout.h"
#include "render/picture_loading.h"
#include "render/show_picture.h"
#include "settings/paper_settings.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace yyf {

namespace {

// Preview pixels back to 0.1 mm, truncated toward zero; far beyond the page
// (margins of absurd sizes) it stops at the 32-bit limits.
int32_t toPaper(int32_t pixels, float scale) {
  return truncToInt32(double(pixels) / double(scale));
}

// Between pages the job handles pending events, so the abort button works. The controls whose
// handlers change the working list, its pictures or the page settings wait until the job is
// done; the rest of the window, and the preview, stay as they are. Components disabled before
// stay disabled.
class ControlsWait {
 public:
  explicit ControlsWait(MainWindow& w) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.超级列表框_文件, w.目录框1,         w.驱动器框1,       w.按钮_上一张,
             w.按钮_下一张,     w.按钮_打印,       w.组合框_纸张,     w.单选框_纵向,
             w.单选框_横向,     w.选择框_统一边距, w.编辑框_统一边距, w.编辑框_上边距,
             w.编辑框_下边距,   w.编辑框_左边距,   w.编辑框_右边距,   w.选择框_自动旋转,
             w.选择框_显示边框, w.组合框_打印方案, w.组合框_纸张1,    w.按钮顺时针90度}) {
      if (control->testAttribute(Qt::WA_ForceDisabled)) continue;
      control->setEnabled(false);
      waiting_.push_back(control);
    }
  }
  ~ControlsWait() {
    for (QWidget* control : waiting_) control->setEnabled(true);
  }
  ControlsWait(const ControlsWait&) = delete;
  ControlsWait& operator=(const ControlsWait&) = delete;

 private:
  std::vector<QWidget*> waiting_;
};

// What an entry's sheet carries as the preview would show it under the settings of now, in
// 0.1 mm from the sheet's corner. Worked out without drawing and without touching the entry's
// placement: an entry last laid out under other settings that does not suit the page now is
// turned on the paper instead.
struct Sheet {
  // Quarters clockwise the copies lie turned past the entry's picture: LayOutPicture turns every
  // copy of a sheet alike.
  int turns = 0;
  QList<PrinterObject::PictureCopy> copies;
  QList<QLineF> cutLines;
};

Sheet sheetOf(const LayoutBasis& basis, const ToolState& state, const PictureStore& pictures,
              PictureEntry& entry) {
  PictureSize size = ReadPictureSize(entry, pictures);
  int turns = 0;  // past those the entry's picture shows
  bool mayTurn = true;
  if (const int fixed = FixedTurnsOf(state, entry); fixed >= 0) {
    turns = ((fixed - entry.Turns) % 4 + 4) % 4;
    mayTurn = false;
  } else {
    // An entry laid out for the settings of now prints as the preview showed
    // it, turned or, where its turn found no room, upright.
    mayTurn = !(entry.LaidOut && entry.LaidOutFor == basis);
  }
  const double resolution =
      basis.page.Scheme == PrintScheme::Original ? EntryResolution(entry, pictures) : 0.0;
  // The size as it lands, turned as it prints.
  if (turns % 2) std::swap(size.Height, size.Width);
  PageLayout layout = LayOutPicture(basis.page, basis.PageWidth, basis.PageHeight, size.Height,
                                    size.Width, mayTurn, resolution);
  if (layout.Turn) {
    turns = 1;
    std::swap(size.Height, size.Width);
    layout = LayOutPicture(basis.page, basis.PageWidth, basis.PageHeight, size.Height, size.Width,
                           false, resolution);
  }
  Sheet sheet;
  if (layout.OnPaper) {
    const QSizeF picture(size.Width, size.Height);
    if (!layout.Copies.empty()) sheet.turns = turns + layout.Copies.front().QuarterTurns;
    for (const PlacedCopy& copy : layout.Copies)
      sheet.copies.push_back({UncroppedRectOf(copy, picture), QRectF(copy.Frame)});
    for (const QLine& line : layout.CutLines) sheet.cutLines.push_back(QLineF(line));
    return sheet;
  }
  // Margins that leave no room print a blank page.
  if (!layout.hasFreeArea() || layout.DrawWidth <= 0 || layout.DrawHeight <= 0) return sheet;
  const float scale = layout.PreviewScale;
  sheet.turns = turns;
  sheet.copies.push_back(
      {QRectF(toPaper(layout.DrawLeft, scale), toPaper(layout.DrawTop, scale),
              toPaper(layout.DrawWidth, scale), toPaper(layout.DrawHeight, scale)),
       QRectF()});
  return sheet;
}

// The entry's picture turned further clockwise, for as long as one sheet is drawn. A turned
// handle shares the picture's bytes: the store holds nothing more for it, and the page still
// carries a JPEG once, as the file's own bytes.
class TurnedPicture {
 public:
  TurnedPicture(PictureStore& store, int handle, int quarters)
      : store_(store),
        original_(handle),
        handle_(quarters % 4 == 0 ? handle : store.turned(handle, quarters)) {}
  ~TurnedPicture() {
    if (handle_ != original_) store_.release(handle_);
  }
  TurnedPicture(const TurnedPicture&) = delete;
  TurnedPicture& operator=(const TurnedPicture&) = delete;

  int handle() const { return handle_; }

 private:
  PictureStore& store_;
  const int original_;
  int handle_;
};

// The job's own file name, never a turned copy's temporary path.
QString documentNameOf(const PictureEntry& first) {
  return QFileInfo(first.Source.isEmpty() ? first.Path : first.Source).fileName();
}

const QString kTitle = QStringLiteral("印影坊2022");

// What the user knows the picture by: its own file's name, never a turned copy's.
QString shownNameOf(const PictureEntry& entry) {
  return displayFileName(documentNameOf(entry));
}

// Decided without decoding: a picture whose header gave no size, or whose bytes the store can no
// longer get at, would print as a blank page.
bool canBeRead(const PictureEntry& entry, const PictureStore& pictures) {
  const PictureSize size = ReadPictureSize(entry, pictures);
  return size.Width > 0 && size.Height > 0 && pictures.readable(entry.Picture);
}

// One name a line; a long list stops after a screenful and gives the count.
QString namesText(const QString& heading, const QStringList& names) {
  constexpr qsizetype kNamesShown = 15;
  QStringList lines{heading};
  lines += names.mid(0, kNamesShown);
  if (names.size() > kNamesShown) lines << QStringLiteral("等 %1 个").arg(names.size());
  return lines.join(QLatin1Char('\n'));
}

// Names the pictures that cannot be read before any paper is used; true when the user wants the
// others printed. With no others there is nothing to choose.
bool printTheOthers(MainWindow& w, const QStringList& unreadable, bool othersLeft) {
  QMessageBox box(QMessageBox::Warning, kTitle,
                  namesText(QStringLiteral("以下图片无法读取，不会打印："), unreadable),
                  QMessageBox::NoButton, &w);
  if (!othersLeft) {
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return false;
  }
  QPushButton* others = box.addButton(QStringLiteral("打印其余图片"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(others);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == others;
}

// Pictures that could not be had while their pages were written went out as blank pages: said,
// so that the job does not read as a success.
void reportOutcome(Tool& tool, const QStringList& printedBlank) {
  MainWindow& w = tool.window;
  const PrinterObject& printer = *w.打印机1;
  if (!printer.failure().isEmpty()) {
    QMessageBox::warning(&w, kTitle, printer.failure());
  } else if (printer.pagesSent() > 0) {
    w.状态条->setPaneText(0, SentText(printer.destinationName(), printer.pagesSent()));
    if (!printedBlank.isEmpty())
      QMessageBox::warning(
          &w, kTitle,
          namesText(QStringLiteral("以下图片无法读取，打印出的是空白页："), printedBlank));
  }
}

}  // namespace

QString NothingToPrintText() {
  return QStringLiteral("未选择图片");
}

QString SentText(const QString& destination, int pages) {
  // The count first: pane 0 is narrow and cuts what follows.
  return QStringLiteral("已发送 %1 页到 %2").arg(pages).arg(destination);
}

QString PrintedText(const QString& printer, int pages) {
  return QStringLiteral("已打印 %1 页到 %2").arg(pages).arg(printer);
}

QString WaitingText(const QString& printer) {
  return QStringLiteral("打印机 %1 已暂停，作业在等待").arg(printer);
}

void OnPrintJobProgressed(Tool& tool, const JobProgress& progress) {
  MainWindow& w = tool.window;
  using Stage = JobProgress::Stage;
  switch (progress.stage) {
    case Stage::Waiting:
      w.状态条->setPaneText(0, WaitingText(progress.printer));
      return;
    case Stage::Printing:
      w.状态条->setPaneText(0, SentText(progress.printer, progress.pages));
      return;
    case Stage::Completed:
      w.状态条->setPaneText(0, PrintedText(progress.printer, progress.pages));
      return;
    case Stage::Cancelled:
    case Stage::Aborted:
      break;
  }
  const QString reason = !progress.reason.isEmpty()           ? progress.reason
                         : progress.stage == Stage::Cancelled ? QStringLiteral("作业已取消")
                                                              : QStringLiteral("作业已中止");
  w.状态条->setPaneText(0, QString());
  QMessageBox::warning(
      &w, QStringLiteral("印影坊2022"),
      QStringLiteral("打印机 %1 未完成打印作业：%2").arg(progress.printer, reason));
}

void OnPrintClicked(Tool& tool) {
  ToolState& s = tool.state;
  MainWindow& w = tool.window;
  PrinterObject& printer = *w.打印机1;
  if (s.PictureFiles.isEmpty() || !s.PictureFiles.holds(s.CurrentIndex)) {
    w.状态条->setPaneText(0, NothingToPrintText());
    return;
  }

  std::vector<int> readable;  // positions in the working list
  QStringList unreadable;
  for (int i = 1; i <= s.PictureFiles.count(); ++i) {
    const PictureEntry& e = s.PictureFiles.at(i);
    if (canBeRead(e, tool.pictures))
      readable.push_back(i);
    else
      unreadable << shownNameOf(e);
  }
  if (!unreadable.isEmpty() && !printTheOthers(w, unreadable, !readable.empty())) return;

  ControlsWait wait(w);
  printer.setPrinterName(w.组合框_打印机->displayedText());
  printer.setCopies(s.Copies);
  printer.setPaperName(w.组合框_纸张->displayedText());
  printer.setKnownPapers(ListedPapers());
  printer.setMargins(
      QMarginsF(s.Page.MarginLeft, s.Page.MarginTop, s.Page.MarginRight, s.Page.MarginBottom));
  printer.setDocumentName(documentNameOf(s.PictureFiles.at(readable.front())));
  const int orientation = s.Page.IsPortrait ? 0 : 1;
  QStringList printedBlank;
  if (printer.startPrinting(true, true, orientation,
                            QSize(s.Page.PaperShortSide, s.Page.PaperLongSide))) {
    // What prints is what the preview shows: it follows the dialog.
    FollowPrintDialog(tool, printer.paper(), !printer.landscape());
    // The controls wait during the job: one basis serves every page.
    const LayoutBasis basis = CurrentLayoutBasis(tool);
    for (const int i : readable) {
      if (!printer.documentOpen()) break;
      PictureEntry& e = s.PictureFiles.at(i);
      const Sheet sheet = sheetOf(basis, s, tool.pictures, e);
      if (!sheet.copies.isEmpty()) {
        const TurnedPicture picture(tool.pictures, e.Picture, sheet.turns);
        if (!printer.drawPictureCopies(picture.handle(), sheet.copies))
          printedBlank << shownNameOf(e);
      }
      printer.drawLines(sheet.cutLines, kCutLineWidth, QColor::fromRgb(kCutLineRgb));
      printer.newPage();
    }
    printer.endPrinting();
  }
  reportOutcome(tool, printedBlank);
}

}  // namespace yyf
