/*
 * Streams a PDF to the spooler as one job: write() collects bytes until open() creates the job and
 * sends them, then passes data straight on until finish() or cancel(). The first failure is kept
 * and cancels the job, after which write() and finish() return false.
 */
#include "platform/printing/spooler_job.h"

#include "platform/printing/spooler_connection.h"

#include <cups/cups.h>

#include <utility>

namespace yyf {

namespace {

constexpr int kTimeoutMs = 30000;

QString lastError() {
  return QString::fromUtf8(cupsLastErrorString());
}

}  // namespace

SpoolerJob::SpoolerJob(QString printer, QString title, JobOptions options)
    : printer_(std::move(printer)), title_(std::move(title)), options_(std::move(options)) {}

SpoolerJob::~SpoolerJob() {
  if (!finished_) cancel();
  if (http_) httpClose(http_);
}

bool SpoolerJob::fail(const QString& what) {
  // The error text is taken before cancel(), whose own libcups calls could replace it.
  if (failure_.isEmpty()) failure_ = QStringLiteral("%1：%2").arg(what, lastError());
  cancel();
  return false;
}

bool SpoolerJob::open() {
  if (streaming_) return true;
  if (!failure_.isEmpty()) return false;
  http_ = SpoolerAddress().connect(kTimeoutMs);
  if (!http_) return fail(QStringLiteral("无法连接打印服务"));
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : std::as_const(options_))
    count = cupsAddOption(name.constData(), value.constData(), count, &options);
  const QByteArray printer = printer_.toUtf8();
  const QByteArray title = title_.toUtf8();
  jobId_ = cupsCreateJob(http_, printer.constData(), title.constData(), count, options);
  cupsFreeOptions(count, options);
  if (jobId_ <= 0) {
    // Zero makes cancel() return before it asks the spooler to withdraw a job that was never
    // created.
    jobId_ = 0;
    return fail(QStringLiteral("打印机 %1 不接受打印作业").arg(printer_));
  }
  // A failure from here on has a job to withdraw; streaming_ is still false, so cancel() uses this
  // connection as it is.
  if (cupsStartDocument(http_, printer.constData(), jobId_, title.constData(), CUPS_FORMAT_PDF,
                        1) != HTTP_STATUS_CONTINUE)
    return fail(QStringLiteral("无法把文档交给打印机 %1").arg(printer_));
  // Set before the waiting bytes are sent, else write() would append them to waiting_ again.
  streaming_ = true;
  const QByteArray waiting = std::exchange(waiting_, {});
  return write(waiting.constData(), size_t(waiting.size()));
}

bool SpoolerJob::write(const char* data, std::size_t size) {
  if (!failure_.isEmpty() || finished_) return false;
  if (!streaming_) {
    waiting_.append(data, qsizetype(size));
    return true;
  }
  if (size == 0) return true;
  if (cupsWriteRequestData(http_, data, size) != HTTP_STATUS_CONTINUE)
    return fail(QStringLiteral("无法把文档交给打印机 %1").arg(printer_));
  return true;
}

bool SpoolerJob::finish() {
  if (!streaming_ || !failure_.isEmpty()) return false;
  // Statuses up to this one are forms of success, so only a greater one counts as failure.
  if (cupsFinishDocument(http_, printer_.toUtf8().constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
    return fail(QStringLiteral("无法把文档交给打印机 %1").arg(printer_));
  // Keeps the destructor from cancelling a job that was handed over whole.
  finished_ = true;
  return true;
}

void SpoolerJob::cancel() {
  finished_ = true;
  waiting_.clear();
  if (jobId_ == 0) return;
  // A document cut off midway leaves the connection in the middle of a request.
  if (streaming_) {
    httpClose(http_);
    http_ = SpoolerAddress().connect(kTimeoutMs);
  }
  if (http_) cupsCancelJob2(http_, printer_.toUtf8().constData(), jobId_, 0);
  streaming_ = false;
  jobId_ = 0;
}

}  // namespace yyf
