#pragma once

class QApplication;
class QIcon;

namespace yyf {

// The tool's icon: the desktop theme's, else the one compiled in.
QIcon ToolIcon();

// Names the application for the desktop (so its windows match the desktop
// entry) and makes Qt's own dialogs speak Chinese, as the tool does,
// whatever the desktop's language.
void PrepareApplication(QApplication& app);

}  // namespace yyf
