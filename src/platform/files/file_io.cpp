#include "platform/files/file_io.h"

#include "platform/files/file_names.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace yyf {

namespace {

// O_NONBLOCK keeps open() from waiting for the other end of a FIFO; it is
// dropped again once the descriptor is known to be a regular file.
int openRegular(const QString& path, int flags) {
  if (path.isEmpty()) return -1;
  const int fd =
      ::open(fileNameToBytes(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool writeBytes(int fd, const QByteArray& bytes) {
  bool ok = true;
  qsizetype done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (put > 0)
      done += put;
    else
      ok = put < 0 && errno == EINTR;
  }
  return ok;
}

bool writeAll(int fd, const QByteArray& bytes) {
  const bool ok = writeBytes(fd, bytes);
  return ::close(fd) == 0 && ok;
}

// Gives an unnamed file a name: through /proc, which needs no privilege, or by the descriptor
// itself where /proc is missing. errno tells why it failed.
bool linkUnnamed(int fd, const QByteArray& name) {
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
    return true;
  if (errno != ENOENT) return false;
  return ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0;
}

}  // namespace

bool linkUnnamedAs(int fd, const QByteArray& target) {
  if (linkUnnamed(fd, target)) return true;
  if (errno != EEXIST) return false;
  // A file of that name is replaced in one step: linked beside it, then renamed over it.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QByteArray beside =
        target + ".part-" + QByteArray::number(QRandomGenerator::system()->generate(), 36);
    if (!linkUnnamed(fd, beside)) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(beside.constData(), target.constData()) == 0) return true;
    const int error = errno;
    ::unlink(beside.constData());
    errno = error;
    return false;
  }
  errno = EEXIST;
  return false;
}

QByteArray readWholeDescriptor(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  QByteArray bytes;
  if (st.st_size > 0 && st.st_size <= kMaxFileBytes) {
    bytes.resize(st.st_size);
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
      if (got < 0 && errno == EINTR) continue;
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
  return bytes;
}

QByteArray readWholeFile(const QString& path) {
  const int fd = openRegular(path, O_RDONLY);
  if (fd < 0) return {};
  QByteArray bytes = readWholeDescriptor(fd);
  ::close(fd);
  return bytes;
}

int openRegularDescriptor(const QString& path) {
  return openRegular(path, O_RDONLY);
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
  return fd >= 0 && writeAll(fd, bytes);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) return false;
  const QByteArray target = fileNameToBytes(path);
  QByteArray temporary = target + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  if (writeAll(fd, bytes) && ::rename(temporary.constData(), target.constData()) == 0) return true;
  ::unlink(temporary.constData());
  return false;
}

bool writeFileLeavingNothing(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) return false;
  const QByteArray target = fileNameToBytes(path);
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash > 0 ? target.left(slash) : slash == 0 ? "/" : ".";
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return writeFileAtomically(path, bytes);  // no unnamed files here
  const bool written = writeBytes(fd, bytes);
  const bool linked = written && linkUnnamedAs(fd, target);
  const int why = linked ? 0 : errno;
  ::close(fd);
  if (linked) return true;
  // The disk refused the bytes, or another writer took the name just now.
  if (!written || why == EEXIST) return false;
  // Neither /proc nor the privilege to link by descriptor: a name of its own after all.
  return writeFileAtomically(path, bytes);
}

bool deleteFile(const QString& path) {
  return !path.isEmpty() && ::unlink(fileNameToBytes(path).constData()) == 0;
}

}  // namespace yyf
