#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace yyf {

class TempFolder;

// SIGTERM, SIGINT and SIGHUP become a call on the event loop: the handler
// only writes a byte into a pipe, whose reading end the loop watches. The
// default handlers come back when the object goes.
class ExitSignals : public QObject {
  Q_OBJECT

 public:
  explicit ExitSignals(std::function<void()> onSignal);
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 private:
  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

// While set, the folder is removed when the process ends through exit()
// without the message loop returning, as when the display connection breaks.
void RemoveAtExit(TempFolder* folder);

}  // namespace yyf
