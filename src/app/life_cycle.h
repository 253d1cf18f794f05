#pragma once

#include <functional>
#include <memory>

class QApplication;

namespace yyf {

struct Tool;
class MainWindow;

void OnWindowCreated(Tool& tool);
void OnWindowClosing(Tool& tool);

using WindowFactory = std::function<std::unique_ptr<MainWindow>()>;

// Brings the tool up, runs the message loop and releases everything at the
// end. Returns the process's exit code.
int RunTool(QApplication& app, const WindowFactory& makeWindow);

}  // namespace yyf
