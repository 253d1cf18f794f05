/*
 * Carries the copies box and two check boxes into the tool's state.
 */
#pragma once

namespace yyf {

struct Tool;

void OnCopiesChanged(Tool& tool);
void OnCopiesSpin(Tool& tool, int direction);
void OnAutoRotateClicked(Tool& tool);
void OnShowBorderClicked(Tool& tool);

}  // namespace yyf
