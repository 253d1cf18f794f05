#include "browse/selection.h"

#include "app/tool.h"

namespace yyf {

void OnCurrentFileChanged(Tool&) {}

void OnNextClicked(Tool&) {}

void OnPreviousClicked(Tool&) {}

// The rotate button has no effect on the picture, the settings or the preview.
void OnRotateClicked(Tool&) {}

void RestoreSourcePictures(Tool&) {}

}  // namespace yyf
