#pragma once

#include <functional>
#include <memory>

class QApplication;

namespace yyf {

struct Tool;
class MainWindow;

void OnWindowCreated(Tool& tool);

using WindowFactory = std::function<std::unique_ptr<MainWindow>()>;
using StartUpHook = std::function<void(Tool&)>;

// Brings the tool up, runs the message loop and releases everything at the
// end. Returns the process's exit code. afterStartUp runs once the window's
// created event has been handled, before it is shown.
int RunTool(QApplication& app, const WindowFactory& makeWindow,
            const StartUpHook& afterStartUp = {});

}  // namespace yyf
