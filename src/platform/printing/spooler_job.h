#pragma once

#include "platform/printing/pdf_writer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>

typedef struct _http_s http_t;

namespace yyf {

// Options of a job by their IPP or PPD names, as the spooler takes them.
using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// A PDF job that reaches the spooler while its document is written, over a connection of its
// own (libcups' shared one serves the rest of the tool meanwhile). Until open() the bytes wait
// here, so a document that ends before its first page makes no job at all.
class SpoolerJob : public PdfOutput {
 public:
  SpoolerJob(QString printer, QString title, JobOptions options);
  ~SpoolerJob() override;
  SpoolerJob(const SpoolerJob&) = delete;
  SpoolerJob& operator=(const SpoolerJob&) = delete;

  // Creates the job and hands over what was written so far; what follows goes straight on.
  bool open();
  bool write(const char* data, std::size_t size) override;
  // Ends the document; false when the spooler did not take all of it, which cancels the job.
  bool finish();
  // Takes back a job that was started and is not to print.
  void cancel();

  int jobId() const { return jobId_; }
  // Why the job did not get to the spooler, in the spooler's words; empty when it did.
  QString failure() const { return failure_; }

 private:
  bool fail(const QString& what);

  QString printer_;
  QString title_;
  JobOptions options_;
  http_t* http_ = nullptr;
  int jobId_ = 0;
  bool streaming_ = false;
  bool finished_ = false;
  QByteArray waiting_;
  QString failure_;
};

}  // namespace yyf
