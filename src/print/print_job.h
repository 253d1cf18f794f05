#pragma once

namespace yyf {

struct Tool;

void OnPrintClicked(Tool& tool);

}  // namespace yyf
