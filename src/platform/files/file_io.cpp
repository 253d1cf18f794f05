/*
 * Reads, writes and deletes files by path through raw descriptors, with names turned into bytes by
 * fileNameToBytes. Reading and writing share one opener, which hands back a descriptor only for a
 * regular file; the caller then owns it and has to close it or pass it on.
 */
#include "platform/files/file_io.h"

#include "platform/files/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace yyf {

namespace {

// O_NONBLOCK keeps open() from waiting for the other end of a FIFO; it is
// dropped again once the descriptor is known to be a regular file.
int openRegular(const QString& path, int flags, off_t* size = nullptr) {
  if (path.isEmpty()) return -1;
  const int fd =
      ::open(fileNameToBytes(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st;
  // Testing the open descriptor rather than the path means the file checked is the file used.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  if (size) *size = st.st_size;
  return fd;
}

}  // namespace

QByteArray readWholeFile(const QString& path) {
  off_t size = 0;
  const int fd = openRegular(path, O_RDONLY, &size);
  if (fd < 0) return {};
  QByteArray bytes;
  if (size > 0 && size <= kMaxFileBytes) {
    bytes.resize(size);
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
      if (got < 0 && errno == EINTR) continue;
      // A failed read drops what came before it, so part of a file is not taken for the whole.
      if (got < 0) {
        bytes.clear();
        break;
      }
      if (got == 0) {  // shrank while being read
        bytes.truncate(done);
        break;
      }
      done += got;
    }
  }
  ::close(fd);
  return bytes;
}

bool openRegularFile(const QString& path, QFile& file) {
  const int fd = openRegular(path, O_RDONLY);
  if (fd < 0) return false;
  // On success the QFile closes the descriptor; after a failed open it is still ours to close.
  if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
  ::close(fd);
  return false;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  const int fd = openRegular(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool ok = true;
  qsizetype done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (put > 0)
      done += put;
    else
      ok = put < 0 && errno == EINTR;
  }
  // close stands first so that it runs even after a failed write; its own error counts as failure
  // too.
  return ::close(fd) == 0 && ok;
}

bool deleteFile(const QString& path) {
  return !path.isEmpty() && ::unlink(fileNameToBytes(path).constData()) == 0;
}

}  // namespace yyf
