#include "render/show_picture.h"

#include "app/tool.h"

namespace yyf {

void ShowPicture(Tool&, bool) {}

}  // namespace yyf
