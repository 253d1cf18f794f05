#include "render/page_layout.h"

#include "platform/text/lenient_number.h"

#include <algorithm>
#include <cmath>

namespace yyf {

namespace {

constexpr double kTurnTolerance = 1e-7;
// The resolution taken for a picture that states none, or one too coarse to be meant for paper,
// in pixels per inch.
constexpr double kAssumedResolution = 300.0;
constexpr double kLeastStatedResolution = 72.0;

// What is left of a page side after its margins, in 64 bits: the margins
// may take up to the whole 32-bit range.
int32_t remaining(int32_t side, int32_t margins) {
  return truncToInt32(double(int64_t(side) - int64_t(margins)));
}

float single(double value) {
  return static_cast<float>(value);
}

// A copy's size, width × height of a portrait copy, in 0.1 mm; empty for the schemes that
// have none.
struct CopySize {
  double width = 0, height = 0;
  bool ownShape = false;  // turned to the picture's shape
};

CopySize copySizeOf(PrintScheme scheme) {
  switch (scheme) {
    case PrintScheme::OneInch:
      return {250, 350};
    case PrintScheme::TwoInch:
      return {350, 490};
    case PrintScheme::SmallTwoInch:
      return {350, 450};
    case PrintScheme::LargeTwoInch:
      return {350, 530};
    case PrintScheme::ThreeInch:
      return {635, 889, true};
    case PrintScheme::FiveInch:
      return {889, 1270, true};
    case PrintScheme::Fill:
    case PrintScheme::Original:
      break;
  }
  return {};
}

// The free area on paper, 0.1 mm from the page's top-left corner.
struct FreeArea {
  double left = 0, top = 0, width = 0, height = 0;
  bool empty() const { return !(width > 0 && height > 0); }
};

// Copies of width × height (as they lie on the page) that fit along a side.
int32_t copiesAlong(double side, double copy) {
  if (!(copy > 0) || copy > side) return 0;
  return truncToInt32(std::floor((side + kCopyGap) / (copy + kCopyGap)));
}

// Where something width wide starts within the free area, by the position.
double leftOf(const FreeArea& free, double width, HorizontalPosition position) {
  switch (position) {
    case HorizontalPosition::Left:
      return free.left;
    case HorizontalPosition::Right:
      return free.left + free.width - width;
    case HorizontalPosition::Centre:
      break;
  }
  return free.left + (free.width - width) / 2.0;
}

// The middle of a picture of pictureWidth × pictureHeight cut to the shape of a copy.
QRectF centredCrop(double pictureWidth, double pictureHeight, double copyWidth, double copyHeight) {
  if (pictureWidth * copyHeight > pictureHeight * copyWidth) {
    const double width = pictureHeight * copyWidth / copyHeight;
    return QRectF((pictureWidth - width) / 2.0, 0, width, pictureHeight);
  }
  const double height = pictureWidth * copyHeight / copyWidth;
  return QRectF(0, (pictureHeight - height) / 2.0, pictureWidth, height);
}

// The preview placement of what lies on paper: the box around every copy.
void placeOnPreview(PageLayout& out) {
  if (out.Copies.empty()) return;
  QRect box;
  for (const PlacedCopy& copy : out.Copies) box |= copy.Frame;
  const QRect shown = PreviewRectOf(box, out.PreviewScale);
  out.DrawLeft = shown.x();
  out.DrawTop = shown.y();
  out.DrawWidth = shown.width();
  out.DrawHeight = shown.height();
}

// A sheet of copies of one printed size.
void layOutCopies(PageLayout& out, const FreeArea& free, CopySize size, double pictureWidth,
                  double pictureHeight, HorizontalPosition position) {
  out.OnPaper = true;
  if (free.empty() || !(pictureWidth > 0 && pictureHeight > 0)) return;
  if (size.ownShape && pictureWidth > pictureHeight) std::swap(size.width, size.height);

  const auto count = [&](double width, double height) {
    return int64_t(copiesAlong(free.width, width)) * copiesAlong(free.height, height);
  };
  const int64_t upright = count(size.width, size.height);
  const int64_t turned = count(size.height, size.width);
  bool turn = turned > upright;
  int32_t columns, rows;
  double copyWidth = size.width, copyHeight = size.height;  // as the copy shows the picture
  if (upright == 0 && turned == 0) {
    // Too large either way: one copy, as large as fits, the way that keeps it largest.
    const double asIs = std::min(free.width / size.width, free.height / size.height);
    const double asTurned = std::min(free.width / size.height, free.height / size.width);
    turn = asTurned > asIs;
    const double scale = std::max(asIs, asTurned);
    copyWidth = std::trunc(size.width * scale);
    copyHeight = std::trunc(size.height * scale);
    if (copyWidth < 1 || copyHeight < 1) return;
    columns = rows = 1;
    out.Shrunk = true;
  } else {
    columns = copiesAlong(free.width, turn ? size.height : size.width);
    rows = copiesAlong(free.height, turn ? size.width : size.height);
  }
  const double frameWidth = turn ? copyHeight : copyWidth;
  const double frameHeight = turn ? copyWidth : copyHeight;
  const double gridWidth = columns * frameWidth + (columns - 1) * double(kCopyGap);
  const double gridHeight = rows * frameHeight + (rows - 1) * double(kCopyGap);
  const int32_t left = truncToInt32(leftOf(free, gridWidth, position));
  const int32_t top = truncToInt32(free.top + (free.height - gridHeight) / 2.0);
  const QRectF crop = centredCrop(pictureWidth, pictureHeight, copyWidth, copyHeight);
  const int32_t stepX = truncToInt32(frameWidth) + kCopyGap,
                stepY = truncToInt32(frameHeight) + kCopyGap;
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column)
      out.Copies.push_back({QRect(left + column * stepX, top + row * stepY,
                                  truncToInt32(frameWidth), truncToInt32(frameHeight)),
                            turn ? 1 : 0, crop});
  const int32_t right = left + truncToInt32(gridWidth), bottom = top + truncToInt32(gridHeight);
  for (int32_t column = 1; column < columns; ++column) {
    const int32_t x = left + column * stepX - kCopyGap / 2;
    out.CutLines.emplace_back(x, top, x, bottom);
  }
  for (int32_t row = 1; row < rows; ++row) {
    const int32_t y = top + row * stepY - kCopyGap / 2;
    out.CutLines.emplace_back(left, y, right, y);
  }
  placeOnPreview(out);
}

}  // namespace

bool HasPrintedSize(PrintScheme scheme) {
  return copySizeOf(scheme).width > 0;
}

QRect PreviewRectOf(const QRect& onPaper, float previewScale) {
  const double scale = previewScale;
  const int32_t left = truncToInt32(onPaper.x() * scale), top = truncToInt32(onPaper.y() * scale);
  const int32_t right = truncToInt32((double(onPaper.x()) + onPaper.width()) * scale);
  const int32_t bottom = truncToInt32((double(onPaper.y()) + onPaper.height()) * scale);
  return QRect(left, top, right - left, bottom - top);
}

QRectF UncroppedRectOf(const PlacedCopy& copy, QSizeF picture) {
  const QRectF& crop = copy.Crop;
  if (crop.isEmpty()) return {};
  const bool turned = copy.QuarterTurns % 2 != 0;
  // The crop as the turned picture shows it: a quarter clockwise takes (x, y) to (H - y, x).
  const QRectF shown =
      turned ? QRectF(picture.height() - crop.bottom(), crop.x(), crop.height(), crop.width())
             : crop;
  const QSizeF whole = turned ? picture.transposed() : picture;
  const double scale = copy.Frame.width() / shown.width();
  return QRectF(copy.Frame.x() - shown.x() * scale, copy.Frame.y() - shown.y() * scale,
                whole.width() * scale, whole.height() * scale);
}

PageLayout LayOutPicture(const PageSettings& page, int32_t pageWidth, int32_t pageHeight,
                         int32_t height, int32_t width, bool mayTurn, double statedResolution) {
  PageLayout out;
  const double PH = pageHeight;
  const double PW = pageWidth;
  const float ratio = single(double(height) / double(width));
  // A picture that reads 0 × 0 has no ratio: every comparison with it
  // counts as less-than.
  const bool noRatio = std::isnan(ratio);

  out.PreviewScale = single((page.IsPortrait ? PH : PW) / double(page.PaperLongSide));
  const double scale = out.PreviewScale;
  // A negative margin lets the picture run off the sheet; beyond the
  // sheet's own length it would only ask for pictures of absurd sizes.
  const auto margin = [&page](float value) {
    return std::fmax(double(value), -double(page.PaperLongSide));
  };
  const double top = margin(page.MarginTop), bottom = margin(page.MarginBottom);
  const double left = margin(page.MarginLeft), right = margin(page.MarginRight);
  // The preview draws in pixels: a margin becomes a preview offset by the scale alone.
  const int32_t v = truncToInt32((top + bottom) * scale);
  const int32_t u = truncToInt32((left + right) * scale);
  out.AvailableHeight = remaining(pageHeight, v);
  out.AvailableWidth = remaining(pageWidth, u);
  const float availRatio = single(double(out.AvailableHeight) / double(out.AvailableWidth));

  const double paperWidth = page.IsPortrait ? page.PaperShortSide : page.PaperLongSide;
  const double paperHeight = page.IsPortrait ? page.PaperLongSide : page.PaperShortSide;
  const FreeArea free{left, top, paperWidth - left - right, paperHeight - top - bottom};
  if (const CopySize size = copySizeOf(page.Scheme); size.width > 0) {
    layOutCopies(out, free, size, width, height, page.Position);
    return out;
  }

  const bool decodable = mayTurn && height > 0 && width > 0;
  if (page.IsPortrait) {
    out.Turn = decodable && double(ratio) - 1.0 < -kTurnTolerance && page.AutoRotate;
  } else {
    out.Turn = decodable && double(ratio) - 1.0 > kTurnTolerance;
  }
  if (out.Turn) return out;

  const bool widthLimited = noRatio || (page.IsPortrait ? ratio < availRatio : ratio <= availRatio);
  const int32_t leftMargin = truncToInt32(left * scale);
  if (widthLimited) {
    out.DrawWidth = out.AvailableWidth;
    out.DrawHeight = noRatio ? 0 : truncToInt32(double(out.AvailableWidth) * double(ratio));
    out.DrawLeft = leftMargin;
    out.DrawTop = truncToInt32((PH - out.DrawHeight) / 2.0);
  } else {
    out.DrawHeight = out.AvailableHeight;
    out.DrawWidth = truncToInt32(double(out.AvailableHeight) / double(ratio));
    switch (page.Position) {
      case HorizontalPosition::Left:
        out.DrawLeft = leftMargin;
        break;
      case HorizontalPosition::Right:
        out.DrawLeft = truncToInt32(double(leftMargin) + out.AvailableWidth - out.DrawWidth);
        break;
      case HorizontalPosition::Centre:
        out.DrawLeft = truncToInt32((PW - out.DrawWidth) / 2.0);
        break;
    }
    out.DrawTop = truncToInt32(top * scale);
  }

  if (page.Scheme != PrintScheme::Original || !out.hasFreeArea() || out.DrawWidth <= 0 ||
      out.DrawHeight <= 0)
    return out;
  // At its own size where that is smaller than filling the free area; never larger.
  const double resolution =
      statedResolution >= kLeastStatedResolution ? statedResolution : kAssumedResolution;
  const double ownWidth = width / resolution * kTenthsOfMillimetrePerInch;
  const double ownHeight = height / resolution * kTenthsOfMillimetrePerInch;
  out.Shrunk = ownWidth > free.width || ownHeight > free.height;
  if (ownWidth * scale >= out.DrawWidth || ownHeight * scale >= out.DrawHeight) return out;
  const int32_t frameWidth = truncToInt32(ownWidth), frameHeight = truncToInt32(ownHeight);
  if (frameWidth < 1 || frameHeight < 1) return out;
  out.OnPaper = true;
  out.Copies.push_back(
      {QRect(truncToInt32(leftOf(free, frameWidth, page.Position)),
             truncToInt32(free.top + (free.height - frameHeight) / 2.0), frameWidth, frameHeight),
       0, QRectF(0, 0, width, height)});
  placeOnPreview(out);
  return out;
}

}  // namespace yyf
