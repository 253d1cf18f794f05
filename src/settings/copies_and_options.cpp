#include "settings/copies_and_options.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/text/lenient_number.h"
#include "render/show_picture.h"

#include <limits>

namespace yyf {

void OnCopiesChanged(Tool& tool) {
  tool.state.Copies = integerValue(tool.window.编辑框_份数->text());
}

void OnCopiesSpin(Tool& tool, int direction) {
  EditBox* box = tool.window.编辑框_份数;
  int32_t copies = integerValue(box->text());
  if (direction == -1) {
    // Never steps below 1; a value already below stays as it is.
    if (copies > 1) --copies;
  } else if (copies < std::numeric_limits<int32_t>::max()) {
    // No upper limit but the 32-bit one.
    ++copies;
  }
  box->writeText(QString::number(copies));
}

void OnAutoRotateClicked(Tool& tool) {
  tool.state.Page.AutoRotate = tool.window.选择框_自动旋转->isChecked();
  // "No rotation" never stands over a turned picture.
  if (!tool.state.Page.AutoRotate) RestoreSourcePictures(tool);
  if (tool.state.CurrentIndex != 0) ShowPicture(tool);
}

void OnShowBorderClicked(Tool& tool) {
  tool.state.ShowBorder = tool.window.选择框_显示边框->isChecked();
  if (tool.state.CurrentIndex != 0) ShowPicture(tool);
}

}  // namespace yyf
