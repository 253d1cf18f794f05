#pragma once

#include "platform/printing/pdf_writer.h"

#include <QString>

#include <cstddef>

namespace yyf {

// A document written into the folder of the file it becomes, without a name until it is whole:
// a failure, or the tool being killed, leaves nothing, and a file of that name stays as it was
// until the new one takes its place.
class PrintFile : public PdfOutput {
 public:
  explicit PrintFile(QString path);
  ~PrintFile() override;
  PrintFile(const PrintFile&) = delete;
  PrintFile& operator=(const PrintFile&) = delete;

  // False, with failure() saying why, when the folder takes no file.
  bool open();
  bool write(const char* data, std::size_t size) override;
  // Puts the whole file in place under its name.
  bool commit();

  QString failure() const { return failure_; }

 private:
  bool fail(int error);

  QString path_;
  int fd_ = -1;
  QByteArray named_;  // the temporary name, where the file system has no unnamed files
  QString failure_;
};

// The system's reason for an errno, in the user's words where the common ones are concerned.
QString systemReason(int error);

}  // namespace yyf
