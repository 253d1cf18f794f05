#include "settings/copies_and_options.h"

#include "app/tool.h"

namespace yyf {

void OnCopiesChanged(Tool&) {}

void OnCopiesSpin(Tool&, int) {}

void OnAutoRotateClicked(Tool&) {}

void OnShowBorderClicked(Tool&) {}

}  // namespace yyf
