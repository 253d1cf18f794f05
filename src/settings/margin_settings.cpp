#include "settings/margin_settings.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/text/lenient_number.h"
#include "render/show_picture.h"

namespace yyf {

namespace {

// Centimetres as typed to 0.1 mm: read as a single, scaled in double,
// stored as a single again (so "0.3" gives 30.000001907…, not 30).
float marginOf(const QString& text) {
  return roundToSingle(static_cast<double>(decimalValue(text)) * 100.0);
}

void setSideMargin(Tool& tool, const EditBox* box, float PageSettings::*margin) {
  tool.state.Page.*margin = marginOf(box->text());
  if (tool.state.CurrentIndex != 0) ShowPicture(tool);
}

}  // namespace

void ApplyUniformMargin(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  if (w.选择框_统一边距->isChecked()) {
    const QString text = w.编辑框_统一边距->text();
    w.编辑框_统一边距->setEnabled(true);
    // Each write runs that side's own handler, layout included.
    for (EditBox* side : {w.编辑框_右边距, w.编辑框_左边距, w.编辑框_下边距, w.编辑框_上边距})
      side->writeText(text);
    const float margin = marginOf(text);
    s.Page.MarginTop = margin;
    s.Page.MarginBottom = margin;
    s.Page.MarginLeft = margin;
    s.Page.MarginRight = margin;
    for (EditBox* side : {w.编辑框_右边距, w.编辑框_左边距, w.编辑框_上边距, w.编辑框_下边距})
      side->setEnabled(false);
  } else {
    // The side boxes keep their texts and the margins their values.
    for (EditBox* side : {w.编辑框_右边距, w.编辑框_左边距, w.编辑框_上边距, w.编辑框_下边距})
      side->setEnabled(true);
    w.编辑框_统一边距->setEnabled(false);
  }
}

void OnUniformMarginChanged(Tool& tool) {
  ApplyUniformMargin(tool);
  if (tool.state.CurrentIndex != 0) ShowPicture(tool);
}

void OnMarginTopChanged(Tool& tool) {
  setSideMargin(tool, tool.window.编辑框_上边距, &PageSettings::MarginTop);
}

void OnMarginBottomChanged(Tool& tool) {
  setSideMargin(tool, tool.window.编辑框_下边距, &PageSettings::MarginBottom);
}

void OnMarginLeftChanged(Tool& tool) {
  setSideMargin(tool, tool.window.编辑框_左边距, &PageSettings::MarginLeft);
}

void OnMarginRightChanged(Tool& tool) {
  setSideMargin(tool, tool.window.编辑框_右边距, &PageSettings::MarginRight);
}

}  // namespace yyf
