#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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

// The first line the program writes, trimmed; empty when none comes in time.
inline QString firstLine(QProcess& process, int milliseconds = 10000) {
  for (int k = 0; k < milliseconds / 100 && !process.canReadLine(); ++k)
    process.waitForReadyRead(100);
  return QString::fromUtf8(process.readLine()).trimmed();
}

// Xvfb on a free display with one screen of that size and depth ("1366x768x24"); the display's
// name (":N"), ":" alone when Xvfb told no number within 20 s. Empty, and *started false, when Xvfb
// could not be started.
inline QString startDisplay(HelperProcess& display, const QString& screen,
                            bool* started = nullptr) {
  // Xvfb picks a free display and writes its number to standard output.
  display.process.start(QStringLiteral("Xvfb"),
                        {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
  const bool up = display.process.waitForStarted();
  if (started) *started = up;
  return up ? u':' + firstLine(display.process, 20000) : QString();
}

}  // namespace yyf::testing
