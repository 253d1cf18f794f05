#pragma once

namespace yyf {

struct Tool;

// Binds every component event of the window to its handler.
void BindEvents(Tool& tool);

}  // namespace yyf
