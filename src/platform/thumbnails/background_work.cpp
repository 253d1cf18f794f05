#include "platform/thumbnails/background_work.h"

#include <QMetaObject>

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace yyf {

namespace {

// Workers yield to the window's thread: with every core decoding, its input
// and painting still run at once.
constexpr int kWorkerNiceness = 5;

// Once per worker thread: Linux keeps a niceness per thread.
void yieldToTheWindow() {
  thread_local const bool lowered = [] {
    const id_t thread = id_t(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    return errno == 0 &&
           setpriority(PRIO_PROCESS, thread, std::min(now + kWorkerNiceness, 19)) == 0;
  }();
  Q_UNUSED(lowered);
}

}  // namespace

BackgroundWork::BackgroundWork() {
  pool_.setMaxThreadCount(QThread::idealThreadCount());
}

BackgroundWork::~BackgroundWork() {
  pool_.clear();
  pool_.waitForDone();
}

void BackgroundWork::run(std::function<QImage()> work, std::function<void(QImage)> done) {
  QObject* inbox = &inbox_;
  pool_.start([inbox, work = std::move(work), done = std::move(done)]() mutable {
    yieldToTheWindow();
    QImage result = work();
    QMetaObject::invokeMethod(
        inbox,
        [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
        Qt::QueuedConnection);
  });
}

}  // namespace yyf
