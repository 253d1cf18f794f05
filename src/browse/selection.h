/*
 * Keeps the working pictures and preview in step with the selection.
 */
#pragma once

namespace yyf {

struct Tool;

void OnCurrentFileChanged(Tool& tool);
void OnNextClicked(Tool& tool);
void OnPreviousClicked(Tool& tool);
void OnRotateClicked(Tool& tool);

}  // namespace yyf
