#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace yyf {

// What the spooler says of a job it took.
struct JobProgress {
  QString printer;
  int jobId = 0;
  int pages = 0;
  // Waiting: held, or pending on a paused queue. Ended: completed, cancelled or aborted, and
  // which of them by the IPP job state.
  enum class Stage { Waiting, Printing, Completed, Cancelled, Aborted };
  Stage stage = Stage::Printing;
  // The spooler's or the printer's words on why it waits or did not complete.
  QString reason;
};

// Follows jobs the spooler took until each ends, each on a thread of its own with a connection
// of its own, so that neither the window nor libcups' shared connection waits. The window may
// close meanwhile: following stops with this object.
class JobFollower : public QObject {
  Q_OBJECT

 public:
  explicit JobFollower(QObject* parent = nullptr);
  ~JobFollower() override;

  void follow(const QString& printer, int jobId, int pages);

 signals:
  // Each change of stage, in order; the last one of a job is an end.
  void progressed(const JobProgress& progress);

 private:
  struct Follow;
  std::vector<std::unique_ptr<Follow>> follows_;
};

}  // namespace yyf
