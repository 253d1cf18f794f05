/*
 * Streams bytes into a descriptor whose file takes the target name only in commit(). open() has to
 * succeed first, since write() and commit() return false while fd_ is -1. A failed write goes
 * through fail(), which resets fd_, so the writes after it and the commit fail too.
 */
#include "platform/printing/print_file.h"

#include "platform/files/file_io.h"
#include "platform/files/file_names.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace yyf {

namespace {

mode_t currentUmask() {
  // The mask can only be read by setting it, so the old one is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

QString systemReason(int error) {
  switch (error) {
    case ENOSPC:
      return QStringLiteral("磁盘已满");
    case EDQUOT:
      return QStringLiteral("超出磁盘配额");
    case EACCES:
    case EPERM:
      return QStringLiteral("没有写入权限");
    case EROFS:
      return QStringLiteral("磁盘只读");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("文件夹不存在");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

PrintFile::PrintFile(QString path) : path_(std::move(path)) {}

PrintFile::~PrintFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!named_.isEmpty()) ::unlink(named_.constData());
}

bool PrintFile::fail(int error) {
  // The first reason stays; a later failure does not overwrite it.
  if (failure_.isEmpty())
    failure_ = QStringLiteral("无法写入文件 %1：%2")
                   .arg(QDir::toNativeSeparators(path_), systemReason(error));
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_.isEmpty()) ::unlink(named_.constData());
  named_.clear();
  return false;
}

bool PrintFile::open() {
  const QByteArray folder = fileNameToBytes(QFileInfo(path_).absolutePath());
  fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return true;
  // EISDIR is what a kernel that does not know O_TMPFILE gives for a folder opened for writing.
  if (errno != EOPNOTSUPP && errno != EISDIR) return fail(errno);
  // File systems without unnamed files (FAT cards and sticks among them): a hidden name beside
  // the target, removed again unless the file is completed.
  QByteArray name = folder + "/.yinyingfang-XXXXXX";
  // mkostemp makes the file with mode 0600, so the usual mode is set afterwards: a umask of 022
  // gives 0644.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return fail(errno);
  named_ = name;
  ::fchmod(fd_, 0666 & ~currentUmask());
  return true;
}

bool PrintFile::write(const char* data, std::size_t size) {
  while (fd_ >= 0 && size > 0) {
    // One call may take only part: 300 of 1000 bytes leaves 700 for the next round.
    const ssize_t done = ::write(fd_, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return fail(done < 0 ? errno : ENOSPC);
    data += done;
    size -= size_t(done);
  }
  return fd_ >= 0;
}

bool PrintFile::commit() {
  if (fd_ < 0) return false;
  // The data reaches the disk before the name does, so a full disk reported late still leaves the
  // old file.
  if (::fsync(fd_) != 0) return fail(errno);
  const QByteArray target = fileNameToBytes(QFileInfo(path_).absoluteFilePath());
  if (!named_.isEmpty()) {
    if (::rename(named_.constData(), target.constData()) != 0) return fail(errno);
    named_.clear();
    ::close(fd_);
    fd_ = -1;
    return true;
  }
  if (!linkUnnamedAs(fd_, target)) return fail(errno);
  ::close(fd_);
  fd_ = -1;
  return true;
}

}  // namespace yyf
