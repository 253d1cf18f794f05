#include "settings/paper_settings.h"

#include "app/tool.h"

namespace yyf {

void FillPrinterList(Tool&) {}

void OnPaperSelected(Tool&) {}

void OnPortraitClicked(Tool&) {}

void OnLandscapeClicked(Tool&) {}

}  // namespace yyf
