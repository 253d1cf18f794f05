#pragma once

#include <QProcess>

namespace yyf::testing {

// A program a test starts beside the tool (a display, a bus, a window manager); stopped when the
// test ends, killed if it will not stop.
struct HelperProcess {
  QProcess process;
  ~HelperProcess() {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
      process.kill();
      process.waitForFinished();
    }
  }
};

}  // namespace yyf::testing
