/*
 * Turns margins typed in centimetres into 0.1 mm values, laying the picture out again.
 */
#pragma once

namespace yyf {

struct Tool;

void ApplyUniformMargin(Tool& tool);
void OnUniformMarginChanged(Tool& tool);
void OnMarginTopChanged(Tool& tool);
void OnMarginBottomChanged(Tool& tool);
void OnMarginLeftChanged(Tool& tool);
void OnMarginRightChanged(Tool& tool);

}  // namespace yyf
