#pragma once

#include "core/picture_entry.h"
#include "platform/printing/printer_papers.h"
#include "render/page_layout.h"

class QString;

namespace yyf {

class DrawingPanel;
class PictureStore;
class StatusBar;

// The status pane that shows the pixel size of the picture laid out last.
inline constexpr int SizePane = 2;
// The status pane that shows how finely the picture on show lands on paper.
inline constexpr int ResolutionPane = 4;

// Height first: "3000×4000" for a picture 4000 wide and 3000 high.
QString PictureSizeText(int32_t height, int32_t width);

// Pane 0 while the size asked for is reduced to the free area.
QString ShrunkText();

// The picture's pixels across its printed width over that width in inches, as "约 382 dpi",
// marked "（偏低）" below 150; empty when the placement prints nothing of it. width is the
// picture's width as it was laid out (turned, when turned).
QString PrintResolutionText(int32_t width, const PageLayout& layout);

// Where a margin is narrower than the printer's unprintable border, a dashed line on the page
// preview at the printable area's edge, showing what the printer cuts; nothing when the printer
// is not known or its borderless variant of the paper is taken.
void DrawCutBorder(DrawingPanel& panel, const PrinterPapers& papers, const PageSettings& page,
                   float previewScale);

// Draws the entry as its last layout placed it on the page preview: the frame touching the
// picture (or the sheet of copies) on all four sides when showBorder is on, then the picture
// scaled into its place from a decode near that size. Copies laid out on paper are drawn from
// that layout: each its crop of the picture, turned as it lies, and the cut lines between them.
void DrawPlacedPicture(DrawingPanel& panel, const PictureStore& pictures, const PictureEntry& entry,
                       bool showBorder);

}  // namespace yyf
