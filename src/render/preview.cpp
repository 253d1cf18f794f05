/*
 * Draws a laid-out entry on the page preview and words the status texts about it. A placement
 * comes in one of two forms: a single picture measured in preview pixels, or copies measured in
 * 0.1 mm on paper (OnPaper), which PreviewScale converts while drawing. The resolution text goes
 * the other way and brings either form to a printed width. Drawing reads the entry's stored
 * Placement, so the layout has to be made first.
 */
#include "render/preview.h"

#include "platform/pictures/picture_store.h"
#include "platform/ui/drawing_panel.h"

#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace yyf {

namespace {

// Below this a photo shows its pixels on paper.
constexpr double kLowResolution = 150.0;

}  // namespace

QString PictureSizeText(int32_t height, int32_t width) {
  return QString::number(height) + QStringLiteral("×") + QString::number(width);
}

QString ShrunkText() {
  return QStringLiteral("尺寸大于可用区域，已缩小");
}

QString PrintResolutionText(int32_t width, const PageLayout& layout) {
  double dpi = 0;
  if (layout.OnPaper) {
    if (layout.Copies.empty()) return {};
    // The crop's pixels across the copy's own width, however it lies.
    const PlacedCopy& copy = layout.Copies.front();
    // After an odd number of quarter turns the crop's width runs down the frame, so the frame's
    // height is its printed length. A crop 1200 pixels wide printed over 1020 tenths gives 1200 ×
    // 254 / 1020, about 299 dpi.
    const int printed = copy.QuarterTurns % 2 ? copy.Frame.height() : copy.Frame.width();
    if (printed <= 0) return {};
    dpi = copy.Crop.width() * kTenthsOfMillimetrePerInch / printed;
  } else {
    if (width <= 0 || !layout.hasFreeArea() || layout.DrawWidth <= 0) return {};
    // DrawWidth / PreviewScale is the printed width in 0.1 mm, as the print job places it.
    dpi = double(width) * kTenthsOfMillimetrePerInch * double(layout.PreviewScale) /
          double(layout.DrawWidth);
  }
  if (!std::isfinite(dpi) || dpi <= 0.0) return {};
  // Judged on the figure shown, so that "150" is never called low.
  const double shown = std::round(dpi);
  QString text = QStringLiteral("约 ") + QString::number(shown, 'f', 0) + QStringLiteral(" dpi");
  // 149.6 is shown as 150 and stays unmarked; 149.4 is shown as 149 and is marked.
  if (shown < kLowResolution) text += QStringLiteral("（偏低）");
  return text;
}

void DrawCutBorder(DrawingPanel& panel, const PrinterPapers& papers, const PageSettings& page,
                   float previewScale) {
  // The printer's paper as the job matches it.
  const auto sheet = papers.matching(QSize(page.PaperShortSide, page.PaperLongSide), kSamePaper);
  if (!sheet || !std::isfinite(previewScale) || previewScale <= 0) return;
  const bool landscape = !page.IsPortrait;
  const QMarginsF margins(page.MarginLeft, page.MarginTop, page.MarginRight, page.MarginBottom);
  // The lookup takes the margins as they lie on the sheet; the border found is then turned to the
  // page's orientation, so that the comparison below matches side with side.
  const PrinterPaper used = papers.variantFor(*sheet, marginsOnSheet(margins, landscape));
  if (used.border.isNull()) return;
  const QMargins border = borderOnPage(used.border, landscape);
  // A margin equal to the border is wide enough; one narrower side is enough to draw the whole
  // frame.
  if (margins.left() >= border.left() && margins.top() >= border.top() &&
      margins.right() >= border.right() && margins.bottom() >= border.bottom())
    return;
  const auto pixels = [&](int tenths) { return int(std::lround(tenths * double(previewScale))); };
  const int left = pixels(border.left()), top = pixels(border.top());
  // A QRect built from two corners includes both, hence the - 1: on a panel 300 wide with a right
  // border of 10 pixels, the last column is 289.
  panel.drawDashedFrame(
      QRect(QPoint(left, top), QPoint(panel.width() - 1 - pixels(border.right()),
                                      panel.height() - 1 - pixels(border.bottom()))));
}

namespace {

// The crop each copy shows, turned as the copies lie, from a decode that covers its size on the
// preview; every copy shows the same.
QImage copyImage(const PictureStore& pictures, int32_t handle, const PlacedCopy& copy,
                 QSize shown) {
  const QSize picture = pictures.size(handle);
  if (picture.isEmpty() || copy.Crop.isEmpty() || shown.isEmpty()) return {};
  // The crop is measured on the unturned picture, so a size shown lying on its side is swapped
  // back before the two are compared.
  const QSize across = copy.QuarterTurns % 2 ? shown.transposed() : shown;
  // The larger ratio lets the decode cover both axes. A 3000×2000 crop shown at 300×210 gives 0.1
  // and 0.105; with 0.105, a 4000×2000 picture is asked for at about 420×210.
  const double factor =
      std::max(across.width() / copy.Crop.width(), across.height() / copy.Crop.height());
  const QImage decoded = pictures.image(handle, QSize(int(std::ceil(picture.width() * factor)),
                                                      int(std::ceil(picture.height() * factor))));
  if (decoded.isNull()) return {};
  // Measured from the decode itself, not taken from factor, so the crop lands right whatever size
  // came back.
  const double sx = double(decoded.width()) / picture.width();
  const double sy = double(decoded.height()) / picture.height();
  const QRectF crop(copy.Crop.x() * sx, copy.Crop.y() * sy, copy.Crop.width() * sx,
                    copy.Crop.height() * sy);
  // toAlignedRect rounds outwards and may pass the edge by a pixel; without the intersection, copy
  // would add blank pixels there.
  QImage cut = decoded.copy(crop.toAlignedRect() & decoded.rect());
  return copy.QuarterTurns % 4 ? cut.transformed(QTransform().rotate(90 * (copy.QuarterTurns % 4)))
                               : cut;
}

void drawCopies(DrawingPanel& panel, const PictureStore& pictures, const PictureEntry& entry) {
  const PageLayout& layout = entry.Placement;
  const float scale = layout.PreviewScale;
  const QColor cutLine = QColor::fromRgb(kCutLineRgb);
  for (const QLine& line : layout.CutLines) {
    // A line's end goes through as a 1×1 rectangle, to get the same conversion as the frames.
    const QRect from = PreviewRectOf(QRect(line.p1(), QSize(1, 1)), scale);
    const QRect to = PreviewRectOf(QRect(line.p2(), QSize(1, 1)), scale);
    panel.drawLine(QLine(from.topLeft(), to.topLeft()), cutLine);
  }
  QImage shown;
  for (const PlacedCopy& copy : layout.Copies) {
    const QRect place = PreviewRectOf(copy.Frame, scale);
    if (place.isEmpty()) continue;
    // Cut once, at the size of the first copy that is visible, then reused; this relies on the
    // copies sharing one crop and one turn.
    if (shown.isNull()) shown = copyImage(pictures, entry.Picture, copy, place.size());
    panel.drawPicture(shown, place.x(), place.y(), place.width(), place.height());
  }
}

}  // namespace

void DrawPlacedPicture(DrawingPanel& panel, const PictureStore& pictures, const PictureEntry& entry,
                       bool showBorder) {
  const PageLayout& layout = entry.Placement;
  // Margins that leave no free area give sizes of no meaning; a frame of
  // negative size would land outside the page.
  const bool nothingPlaced =
      layout.OnPaper ? layout.Copies.empty()
                     : !layout.hasFreeArea() || layout.DrawWidth < 0 || layout.DrawHeight < 0;
  if (nothingPlaced) return;
  if (showBorder)
    panel.drawRectangle(layout.DrawLeft - 1, layout.DrawTop - 1,
                        layout.DrawLeft + layout.DrawWidth + 1,
                        layout.DrawTop + layout.DrawHeight + 1);
  if (layout.OnPaper) {
    drawCopies(panel, pictures, entry);
    return;
  }
  // A zero size gets past the check above, so its border is still drawn, but no decode is asked
  // for.
  if (layout.DrawWidth == 0 || layout.DrawHeight == 0) return;
  const QImage picture = pictures.image(entry.Picture, QSize(layout.DrawWidth, layout.DrawHeight));
  panel.drawPicture(picture, layout.DrawLeft, layout.DrawTop, layout.DrawWidth, layout.DrawHeight);
}

}  // namespace yyf
