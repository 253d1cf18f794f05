#include "settings/margin_settings.h"

#include "app/tool.h"

namespace yyf {

void ApplyUniformMargin(Tool&) {}

void OnUniformMarginChanged(Tool&) {}

void OnMarginTopChanged(Tool&) {}

void OnMarginBottomChanged(Tool&) {}

void OnMarginLeftChanged(Tool&) {}

void OnMarginRightChanged(Tool&) {}

}  // namespace yyf
