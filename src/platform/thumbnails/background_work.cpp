#include "platform/thumbnails/background_work.h"

#include <QMetaObject>

#include <malloc.h>

namespace yyf {

BackgroundWork::BackgroundWork() {
  pool_.setMaxThreadCount(QThread::idealThreadCount());
  // Workers read whole files and decode into buffers of megabytes. With
  // glibc's sliding threshold those come from the per-thread heaps after
  // the first few are freed, and the heaps keep them: a scan of 300 photos
  // then holds 750 MB. A fixed threshold maps them, and frees them at once.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

BackgroundWork::~BackgroundWork() {
  pool_.clear();
  pool_.waitForDone();
}

void BackgroundWork::run(std::function<QImage()> work, std::function<void(QImage)> done) {
  QObject* inbox = &inbox_;
  pool_.start([inbox, work = std::move(work), done = std::move(done)]() mutable {
    QImage result = work();
    QMetaObject::invokeMethod(
        inbox,
        [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
        Qt::QueuedConnection);
  });
}

}  // namespace yyf
