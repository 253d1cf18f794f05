#include "render/show_picture.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/pictures/bitmap_object.h"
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
  BitmapObject work;  // lives for this pass only

  if (draw) w.画板_效果图->clear();
  const PictureSize size = ReadPictureSize(entry);
  w.状态条->setPaneText(SizePane, PictureSizeText(size.Height, size.Width));

  const PageLayout layout =
      LayOutPicture(PageSettingsOf(s), w.画板_效果图->width(), w.画板_效果图->height(), size.Height,
                    size.Width, mayTurn);
  entry.PreviewScale = layout.PreviewScale;
  if (layout.Turn) {
    RotateEntryClockwise(entry, tool.pictures, tool.tempFolder, work);
    layOut(tool, true, false);
    entry.Rotated = 1;  // this call turned it, though its second pass did not
    return;
  }

  entry.Rotated = 0;
  entry.DrawHeight = layout.DrawHeight;
  entry.DrawWidth = layout.DrawWidth;
  entry.DrawLeft = layout.DrawLeft;
  entry.DrawTop = layout.DrawTop;
  if (draw) DrawPlacedPicture(*w.画板_效果图, tool.pictures, entry, layout, s.ShowBorder);
}

}  // namespace

void ShowPicture(Tool& tool, bool draw) {
  if (!tool.state.PictureFiles.holds(tool.state.CurrentIndex)) return;
  layOut(tool, draw, true);
}

}  // namespace yyf
