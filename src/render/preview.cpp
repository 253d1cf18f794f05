#include "render/preview.h"

#include "platform/pictures/picture_store.h"
#include "platform/ui/drawing_panel.h"

#include <QString>

#include <cmath>

namespace yyf {

namespace {

// Below this a photo shows its pixels on paper.
constexpr double kLowResolution = 150.0;
constexpr double kTenthsOfMillimetrePerInch = 254.0;

}  // namespace

QString PictureSizeText(int32_t height, int32_t width) {
  return QString::number(height) + QStringLiteral("×") + QString::number(width);
}

QString PrintResolutionText(int32_t width, const PageLayout& layout) {
  if (width <= 0 || !layout.hasFreeArea() || layout.DrawWidth <= 0) return {};
  // DrawWidth / PreviewScale is the printed width in 0.1 mm, as the print job places it.
  const double dpi = double(width) * kTenthsOfMillimetrePerInch * double(layout.PreviewScale) /
                     double(layout.DrawWidth);
  if (!std::isfinite(dpi) || dpi <= 0.0) return {};
  // Judged on the figure shown, so that "150" is never called low.
  const double shown = std::round(dpi);
  QString text = QStringLiteral("约 ") + QString::number(shown, 'f', 0) + QStringLiteral(" dpi");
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
  const PrinterPaper used = papers.variantFor(*sheet, marginsOnSheet(margins, landscape));
  if (used.border.isNull()) return;
  const QMargins border = borderOnPage(used.border, landscape);
  if (margins.left() >= border.left() && margins.top() >= border.top() &&
      margins.right() >= border.right() && margins.bottom() >= border.bottom())
    return;
  const auto pixels = [&](int tenths) { return int(std::lround(tenths * double(previewScale))); };
  const int left = pixels(border.left()), top = pixels(border.top());
  panel.drawDashedFrame(
      QRect(QPoint(left, top), QPoint(panel.width() - 1 - pixels(border.right()),
                                      panel.height() - 1 - pixels(border.bottom()))));
}

void DrawPlacedPicture(DrawingPanel& panel, const PictureStore& pictures, const PictureEntry& entry,
                       const PageLayout& layout, bool showBorder) {
  // Margins that leave no free area give sizes of no meaning; a frame of
  // negative size would land outside the page.
  if (!layout.hasFreeArea() || entry.DrawWidth < 0 || entry.DrawHeight < 0) return;
  if (showBorder) {
    panel.drawRectangle(entry.DrawLeft - 1, entry.DrawTop - 1, entry.DrawLeft + entry.DrawWidth + 1,
                        entry.DrawTop + entry.DrawHeight + 1);
  }
  if (entry.DrawWidth == 0 || entry.DrawHeight == 0) return;
  const QImage picture = pictures.image(entry.Picture, QSize(entry.DrawWidth, entry.DrawHeight));
  panel.drawPicture(picture, entry.DrawLeft, entry.DrawTop, entry.DrawWidth, entry.DrawHeight);
}

}  // namespace yyf
