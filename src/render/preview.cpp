#include "render/preview.h"

#include "platform/pictures/picture_store.h"
#include "platform/ui/drawing_panel.h"

#include <QString>

namespace yyf {

QString PictureSizeText(int32_t height, int32_t width) {
  return QString::number(height) + QStringLiteral("×") + QString::number(width);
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
