/*
 * Fills the printer list and fits the page preview to paper and orientation.
 */
#pragma once

namespace yyf {

struct Tool;

void FillPrinterList(Tool& tool);
void OnPaperSelected(Tool& tool);
void OnPortraitClicked(Tool& tool);
void OnLandscapeClicked(Tool& tool);

}  // namespace yyf
