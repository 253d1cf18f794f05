/*
 * Polls the spooler over IPP for each job and turns the job and printer states it reads into
 * stages. The follow method starts a thread that connects, asks, compares the stage with the last
 * one told and queues a signal to the object's own thread when it differs. The two sides share
 * just the two atomics in Follow: the destructor raises stop for the thread to read, and the
 * thread raises done for a later call to read. The list of follows is not touched by the threads,
 * so it needs no lock.
 */
#include "platform/printing/job_follower.h"

#include "platform/printing/spooler_connection.h"

#include <cups/cups.h>

#include <QMetaObject>
#include <QStringList>

#include <chrono>
#include <vector>

namespace yyf {

namespace {

using Stage = JobProgress::Stage;

constexpr auto kPollInterval = std::chrono::milliseconds(250);
// A spooler that does not answer is asked again; a request gives up after this.
constexpr int kRequestTimeoutMs = 5000;

// Joins the values of an attribute that has several, so "a" and "b" give "a, b"; a missing
// attribute gives an empty string.
QString stringOf(ipp_t* response, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
  if (!attribute) return {};
  QStringList values;
  for (int i = 0; i < ippGetCount(attribute); ++i) {
    const char* value = ippGetString(attribute, i, nullptr);
    if (value && *value) values << QString::fromUtf8(value);
  }
  return values.join(QStringLiteral(", "));
}

// Finds enum attributes, the type IPP gives job-state and printer-state. 0 stands for a missing
// one; it is no IPP state, so it matches no case in askSpooler.
int integerOf(ipp_t* response, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ENUM);
  return attribute ? ippGetInteger(attribute, 0) : 0;
}

// cupsDoRequest frees the request it is given, so the caller has just the response to delete.
ipp_t* request(http_t* http, ipp_op_t operation, const char* uriName, const QByteArray& uri,
               const char* path) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return cupsDoRequest(http, request, path);
}

// The job's stage now, and why; Printing while the spooler cannot be asked.
JobProgress askSpooler(http_t* http, const JobProgress& job) {
  JobProgress now = job;
  now.stage = Stage::Printing;
  now.reason.clear();
  const QByteArray jobUri = "ipp://localhost/jobs/" + QByteArray::number(job.jobId);
  ipp_t* jobs = request(http, IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", jobUri, "/");
  if (!jobs) return now;
  const int state = integerOf(jobs, "job-state");
  const QString printerMessage = stringOf(jobs, "job-printer-state-message");
  const QString reasons = stringOf(jobs, "job-state-reasons");
  // The strings were copied into QStrings above; the response's own text goes with it here.
  ippDelete(jobs);

  const QByteArray printerUri = "ipp://localhost/printers/" + job.printer.toUtf8();
  ipp_t* printer = request(http, IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", printerUri, "/");
  const bool paused = printer && integerOf(printer, "printer-state") == IPP_PSTATE_STOPPED;
  const QString printerState = printer ? stringOf(printer, "printer-state-message") : QString();
  ippDelete(printer);

  switch (state) {
    case IPP_JSTATE_COMPLETED:
      now.stage = Stage::Completed;
      break;
    case IPP_JSTATE_CANCELED:
      now.stage = Stage::Cancelled;
      break;
    case IPP_JSTATE_ABORTED:
      now.stage = Stage::Aborted;
      break;
    case IPP_JSTATE_HELD:
      now.stage = Stage::Waiting;
      break;
    // A pending job is about to print unless its queue is stopped, so the printer's state decides
    // here.
    case IPP_JSTATE_PENDING:
      now.stage = paused ? Stage::Waiting : Stage::Printing;
      break;
    default:
      break;  // processing, or stopped for a moment: not an end
  }
  if (now.stage != Stage::Printing && now.stage != Stage::Completed) {
    // The printer's own words first, then the spooler's.
    for (const QString& words : {printerMessage, printerState, reasons}) {
      // IPP gives the keyword "none" when there is no reason, so it counts as no words, like an
      // empty string.
      if (words.isEmpty() || words == QLatin1String("none")) continue;
      now.reason = words;
      break;
    }
  }
  return now;
}

}  // namespace

struct JobFollower::Follow {
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::thread thread;
};

JobFollower::JobFollower(QObject* parent) : QObject(parent) {}

JobFollower::~JobFollower() {
  // Every thread is told to stop before the first join, so they wind down together and their waits
  // do not add up. The threads use this object, so it must outlive them.
  for (auto& follow : follows_) follow->stop = true;
  for (auto& follow : follows_)
    if (follow->thread.joinable()) follow->thread.join();
}

void JobFollower::follow(const QString& printer, int jobId, int pages) {
  // Threads that have ended are joined and dropped here, as destroying a joinable std::thread ends
  // the program. done is the last thing a thread sets, so the join hardly waits.
  std::erase_if(follows_, [](const std::unique_ptr<Follow>& f) {
    if (!f->done) return false;
    f->thread.join();
    return true;
  });
  auto follow = std::make_unique<Follow>();
  // The Follow is on the heap, so this pointer holds when the vector grows and moves its elements.
  Follow* self = follow.get();
  const JobProgress job{printer, jobId, pages, Stage::Printing, {}};
  const SpoolerAddress spooler;
  self->thread = std::thread([this, self, job, spooler] {
    http_t* http = nullptr;
    // Starts as Printing, so a job first seen printing sends no signal.
    Stage told = Stage::Printing;
    while (!self->stop) {
      if (!http) http = spooler.connect(kRequestTimeoutMs);
      if (http) {
        const JobProgress now = askSpooler(http, job);
        if (now.stage != told) {
          told = now.stage;
          QMetaObject::invokeMethod(
              this, [this, now] { emit progressed(now); }, Qt::QueuedConnection);
        }
        if (told == Stage::Completed || told == Stage::Cancelled || told == Stage::Aborted) break;
      }
      // The pause is cut into four sleeps of 62 ms (250 / 4 in whole milliseconds), so a stop is
      // noticed within about one of them.
      for (int i = 0; i < 4 && !self->stop; ++i) std::this_thread::sleep_for(kPollInterval / 4);
    }
    if (http) httpClose(http);
    self->done = true;
  });
  follows_.push_back(std::move(follow));
}

}  // namespace yyf
