#include "render/show_picture.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/pictures/picture_store.h"
#include "render/page_layout.h"
#include "render/picture_loading.h"
#include "render/preview.h"

namespace yyf {

namespace {

// One pass of the layout. A turned picture is laid out again once, drawn;
// it is never turned a second time within one call.
void layOut(Tool& tool, bool draw, bool mayTurn) {
  ToolState& s = tool.state;
  MainWindow& w = tool.window;
  PictureEntry& entry = s.PictureFiles.at(s.CurrentIndex);

  // A turn by hand, and the upright picture of the printed sizes, leave nothing to decide.
  if (const int turns = FixedTurnsOf(s, entry); turns >= 0) {
    TurnEntryTo(entry, turns, tool.pictures, tool.tempFolder);
    mayTurn = false;
  }
  if (draw) w.画板_效果图->clear();
  const PictureSize size = ReadPictureSize(entry, tool.pictures);
  w.状态条->setPaneText(SizePane, PictureSizeText(size.Height, size.Width));

  const LayoutBasis basis = CurrentLayoutBasis(tool);
  const double resolution =
      basis.page.Scheme == PrintScheme::Original ? EntryResolution(entry, tool.pictures) : 0.0;
  PageLayout layout = LayOutPicture(basis.page, basis.PageWidth, basis.PageHeight, size.Height,
                                    size.Width, mayTurn, resolution);
  entry.LaidOut = true;
  entry.LaidOutFor = basis;
  if (layout.Turn) {
    if (RotateEntryClockwise(entry, tool.pictures, tool.tempFolder)) {
      // Drawn only when this call draws: an entry laid out while the list
      // is built is not on show, and drawing it would decode it for nothing.
      layOut(tool, draw, false);
      entry.Rotated = 1;  // this call turned it, though its second pass did not
      return;
    }
    // A picture the store can give no turned handle stays upright.
    layout = LayOutPicture(basis.page, basis.PageWidth, basis.PageHeight, size.Height, size.Width,
                           false, resolution);
  }

  entry.Rotated = 0;
  entry.Placement = layout;
  w.状态条->setPaneText(ResolutionPane, PrintResolutionText(size.Width, layout));
  if (draw) {
    // Pane 0 speaks of the picture on show only while it is reduced.
    if (layout.Shrunk)
      w.状态条->setPaneText(0, ShrunkText());
    else if (w.状态条->paneText(0) == ShrunkText())
      w.状态条->setPaneText(0, QString());
    DrawPlacedPicture(*w.画板_效果图, tool.pictures, entry, s.ShowBorder);
    DrawCutBorder(*w.画板_效果图, s.ChosenPrinterPapers, basis.page, layout.PreviewScale);
  }
}

}  // namespace

LayoutBasis CurrentLayoutBasis(const Tool& tool) {
  const DrawingPanel& page = *tool.window.画板_效果图;
  return {tool.state.Page, page.width(), page.height()};
}

int FixedTurnsOf(const ToolState& state, const PictureEntry& entry) {
  const auto hand = state.HandTurns.constFind(entry.Source);
  if (hand != state.HandTurns.constEnd()) return hand->Quarters;
  return HasPrintedSize(state.Page.Scheme) ? 0 : -1;
}

void ShowPicture(Tool& tool, bool draw) {
  if (!tool.state.PictureFiles.holds(tool.state.CurrentIndex)) return;
  layOut(tool, draw, true);
}

void ClearPrintResolution(Tool& tool) {
  tool.window.状态条->setPaneText(ResolutionPane, QString());
}

// Every turned entry gets the upright picture of its own file back, whatever
// the list shows now.
void RestoreSourcePictures(Tool& tool) {
  for (int i = 1; i <= tool.state.PictureFiles.count(); ++i)
    RestoreEntrySource(tool.state.PictureFiles.at(i), tool.pictures);
}

}  // namespace yyf
