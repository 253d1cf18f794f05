#pragma once

class QApplication;
class QIcon;

namespace yyf {

// The tool's icon: the desktop theme's, else the one compiled in.
QIcon ToolIcon();

// Qt's own dialogs write dates, sizes and numbers as the system's locale
// does, which Qt reads from the environment once, before the runtime starts:
// this has it read as Chinese, whatever the desktop's language. The
// environment and the C library's locale stay as they were. Called before
// the QApplication is made.
void ReadSystemLocaleAsChinese();

// Names the application for the desktop (so its windows match the desktop
// entry) and makes Qt's own dialogs speak Chinese, as the tool does,
// whatever the desktop's language; what a printer names its own options
// stays as the printer gives it.
void PrepareApplication(QApplication& app);

}  // namespace yyf
