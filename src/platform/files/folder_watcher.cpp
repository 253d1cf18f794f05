/*
 * Collects the inotify events of one folder and tells them in batches. watch() opens the inotify
 * descriptor on first use and swaps the single watch on it. The socket notifier then calls
 * readEvents(), which merges events into pending_ and sets quiet_; when that timer runs out,
 * tell() emits the batch. Both steps need a running event loop in the object's thread.
 */
#include "platform/files/folder_watcher.h"

#include "platform/files/file_names.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace yyf {

namespace {

// A file counts as written once closed: while a copy is still going its partial contents would
// be decoded (and their failure cached) once a second.
constexpr uint32_t kContents = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_MOVED_TO;
constexpr uint32_t kEntries = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The kernel sends IN_UNMOUNT and IN_IGNORED unasked, so the mask in watch() does not name them.
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

}  // namespace

FolderWatcher::FolderWatcher() {
  quiet_.setSingleShot(true);
  connect(&quiet_, &QTimer::timeout, this, &FolderWatcher::tell);
}

FolderWatcher::~FolderWatcher() {
  if (inotify_ >= 0) ::close(inotify_);
}

bool FolderWatcher::watch(const QString& folder) {
  if (inotify_ < 0) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return false;
    readable_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
  }
  if (watch_ >= 0) ::inotify_rm_watch(inotify_, watch_);
  watch_ = -1;
  quiet_.stop();
  pending_ = {};
  if (folder.isEmpty()) return true;
  watch_ = ::inotify_add_watch(
      inotify_, fileNameToBytes(folder).constData(),
      kContents | kEntries | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK | IN_ONLYDIR);
  return watch_ >= 0;
}

void FolderWatcher::readEvents() {
  alignas(inotify_event) char buffer[16 * 1024];
  bool any = false;
  for (;;) {
    const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      at += ssize_t(sizeof(inotify_event) + event.len);
      // An overflow event carries the watch descriptor -1, so it has to be tested before the
      // comparison with watch_, which would drop it.
      if (event.mask & IN_Q_OVERFLOW) {
        pending_.lostTrack = any = true;
        continue;
      }
      // What a folder watched before still had queued is not this folder's.
      if (event.wd != watch_) continue;
      any = true;
      if (event.mask & kFolderGone) pending_.entries = true;
      if (event.len == 0 || name[0] == '\0') continue;
      const QString file = fileNameFromBytes(QByteArray(name, int(::strnlen(name, event.len))));
      if (event.mask & kEntries) pending_.entries = true;
      if (event.mask & kContents) pending_.written.insert(file);
    }
  }
  if (!any) return;
  if (!quiet_.isActive()) pendingSince_.start();
  // The wait shrinks as the batch ages: 900 ms after its first change the timer gets 100 ms
  // instead of 200, and past 1000 ms it gets 0, so a steady stream of events cannot put off the
  // telling.
  const qint64 left = kLatestMs - pendingSince_.elapsed();
  quiet_.start(int(std::clamp<qint64>(left, 0, kQuietMs)));
}

void FolderWatcher::tell() {
  // A change of the folder's own attributes starts the timer but adds nothing to pending_.
  if (pending_.isEmpty()) return;
  const FolderChanges changes = std::exchange(pending_, {});
  emit changed(changes);
}

}  // namespace yyf
