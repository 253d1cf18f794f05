#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <functional>

namespace yyf {

// Work for other cores whose results come back to the owner's thread as
// queued events. The work touches nothing of the owner's; results that
// arrive after the owner is gone are dropped, and destroying the owner waits
// for the work still running.
class BackgroundWork {
 public:
  BackgroundWork();
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // work runs on a worker; done(result) runs later on this object's thread.
  void run(std::function<QImage()> work, std::function<void(QImage)> done);
  int threads() const { return pool_.maxThreadCount(); }
  // Work not yet started is dropped, and so are its results.
  void dropQueued() { pool_.clear(); }

 private:
  QObject inbox_;     // receives the results; outlives the pool
  QThreadPool pool_;  // destroyed first: waits for its work
};

}  // namespace yyf
