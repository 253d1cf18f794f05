#include "platform/thumbnails/background_work.h"

#include <QMetaObject>

namespace yyf {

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
    QImage result = work();
    QMetaObject::invokeMethod(
        inbox,
        [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
        Qt::QueuedConnection);
  });
}

}  // namespace yyf
