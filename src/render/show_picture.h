#pragma once

#include "core/picture_entry.h"

namespace yyf {

struct Tool;
struct ToolState;

// Lays out the entry at CurrentIndex for the page settings and, when draw
// is true, draws it on the page preview.
void ShowPicture(Tool& tool, bool draw = true);

// Nothing is on show: the resolution pane, which speaks only of the picture on
// show, is emptied; the preview and the size pane keep what they showed.
void ClearPrintResolution(Tool& tool);

// The quarter turns clockwise from the upright picture the entry is shown with whatever the
// page: those the rotate button gave its file, or none for the printed sizes; -1 when the
// layout decides.
int FixedTurnsOf(const ToolState& state, const PictureEntry& entry);

// What a layout made now would be made for.
LayoutBasis CurrentLayoutBasis(const Tool& tool);

// Every turned entry of the working list goes back to its upright picture.
void RestoreSourcePictures(Tool& tool);

}  // namespace yyf
