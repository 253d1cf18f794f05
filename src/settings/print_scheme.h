#pragma once

namespace yyf {

struct Tool;

// The print scheme list's item, chosen or written before the call, becomes the size each copy
// prints at; the picture on show is laid out again.
void OnPrintSchemeChosen(Tool& tool);

// The position list's item, chosen or written before the call, places a picture narrower than
// the free area; the picture on show is laid out again.
void OnPositionChosen(Tool& tool);

}  // namespace yyf
