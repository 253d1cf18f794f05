#include "platform/files/mount_watch.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace yyf {

MountWatch::MountWatch(QObject* parent) : QObject(parent) {
  table_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  // Without the table (no /proc) the volumes stay as first listed.
  if (table_ < 0) return;
  notifier_ = new QSocketNotifier(qintptr(table_), QSocketNotifier::Exception, this);
  connect(notifier_, &QSocketNotifier::activated, this, &MountWatch::mountsChanged);
}

MountWatch::~MountWatch() {
  delete notifier_;
  if (table_ >= 0) ::close(table_);
}

}  // namespace yyf
