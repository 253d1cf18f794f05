#pragma once

namespace yyf {

struct Tool;

// Lays out the entry at CurrentIndex for the page settings and, when draw
// is true, draws it on the page preview.
void ShowPicture(Tool& tool, bool draw = true);

}  // namespace yyf
