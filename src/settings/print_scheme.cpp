/*
 * Turns the selected row of the scheme and position lists into page settings, then lays out the
 * current picture again if there is one.
 */
#include "settings/print_scheme.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "render/show_picture.h"

namespace yyf {

namespace {

// Both counts hold only while Original and Right stay the last enumerators.
constexpr int kSchemes = int(PrintScheme::Original) + 1;
constexpr int kPositions = int(HorizontalPosition::Right) + 1;

}  // namespace

void OnPrintSchemeChosen(Tool& tool) {
  const int item = tool.window.组合框_打印方案->selection();
  // No selection, or a row past the enum, falls back to Fill.
  tool.state.Page.Scheme = item >= 0 && item < kSchemes ? PrintScheme(item) : PrintScheme::Fill;
  if (tool.state.CurrentIndex != 0) ShowPicture(tool);
}

void OnPositionChosen(Tool& tool) {
  const int item = tool.window.组合框_纸张1->selection();
  tool.state.Page.Position =
      item >= 0 && item < kPositions ? HorizontalPosition(item) : HorizontalPosition::Centre;
  if (tool.state.CurrentIndex != 0) ShowPicture(tool);
}

}  // namespace yyf
