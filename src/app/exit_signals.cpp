/*
 * Turns ending signals into an ordinary callback and removes a registered folder at exit(). The
 * signal handler wakes the event loop through a socket pair, and the loop runs the callback. The
 * pair is shared by the whole file, so only one ExitSignals can live at a time.
 */
#include "app/exit_signals.h"

#include "platform/files/temp_folder.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace yyf {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};

extern "C" void onExitSignal(int) {
  // write() may change errno under the code that the signal interrupted.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

TempFolder* folderToRemove = nullptr;

extern "C" void removeFolderAtExit() {
  if (folderToRemove) folderToRemove->removeAll();
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // Emptying the socket merges signals that arrived close together into one call.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    onSignal_();
  });
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

ExitSignals::~ExitSignals() {
  // Default handling returns before the descriptors close, so the handler never writes to a closed
  // one.
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
  delete notifier_;
  for (int& fd : signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void RemoveAtExit(TempFolder* folder) {
  // The static registers the function once, however often the folder changes.
  static const bool registered = std::atexit(removeFolderAtExit) == 0;
  (void)registered;
  folderToRemove = folder;
}

}  // namespace yyf
