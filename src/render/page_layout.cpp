#include "render/page_layout.h"

#include "core/tool_state.h"

#include <cmath>
#include <limits>

namespace yyf {

namespace {

constexpr double kTurnTolerance = 1e-7;

// Truncation toward zero; a value with no integer meaning (a ratio of a
// picture that reads 0 × 0, a page without free area) gives 0 instead of
// undefined behaviour.
int32_t trunc32(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(std::fmin(std::fmax(value, lo), hi)));
}

// What is left of a page side after its margins, in 64 bits: the margins
// may take up to the whole 32-bit range.
int32_t remaining(int32_t side, int32_t margins) {
  return trunc32(double(int64_t(side) - int64_t(margins)));
}

float single(double value) {
  return static_cast<float>(value);
}

}  // namespace

PageSettings PageSettingsOf(const ToolState& s) {
  return {s.IsPortrait,   s.PaperLongSide, s.PaperShortSide, s.MarginTop,
          s.MarginBottom, s.MarginLeft,    s.MarginRight,    s.AutoRotate};
}

int32_t ToPanelUnits(int32_t offset, bool /*horizontal*/, int /*mode*/) {
  return offset;
}

PageLayout LayOutPicture(const PageSettings& page, int32_t pageWidth, int32_t pageHeight,
                         int32_t height, int32_t width, bool mayTurn) {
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
  const int32_t v = ToPanelUnits(trunc32((top + bottom) * scale), false, 0);
  const int32_t u = ToPanelUnits(trunc32((left + right) * scale), true, 0);
  out.AvailableHeight = remaining(pageHeight, v);
  out.AvailableWidth = remaining(pageWidth, u);
  const float availRatio = single(double(out.AvailableHeight) / double(out.AvailableWidth));

  const bool decodable = mayTurn && height > 0 && width > 0;
  if (page.IsPortrait) {
    out.Turn = decodable && double(ratio) - 1.0 < -kTurnTolerance && page.AutoRotate;
  } else {
    out.Turn = decodable && double(ratio) - 1.0 > kTurnTolerance;
  }
  if (out.Turn) return out;

  const bool widthLimited = noRatio || (page.IsPortrait ? ratio < availRatio : ratio <= availRatio);
  if (widthLimited) {
    out.DrawWidth = out.AvailableWidth;
    out.DrawHeight = noRatio ? 0 : trunc32(double(out.AvailableWidth) * double(ratio));
    out.DrawLeft = ToPanelUnits(trunc32(left * scale), true, 0);
    out.DrawTop = trunc32((PH - out.DrawHeight) / 2.0);
  } else {
    out.DrawHeight = out.AvailableHeight;
    out.DrawWidth = trunc32(double(out.AvailableHeight) / double(ratio));
    out.DrawLeft = trunc32((PW - out.DrawWidth) / 2.0);
    out.DrawTop = ToPanelUnits(trunc32(top * scale), false, 0);
  }
  return out;
}

}  // namespace yyf
