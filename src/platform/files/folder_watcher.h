#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace yyf {

// What changed in a watched folder since it was last told.
struct FolderChanges {
  QSet<QString> written;   // names whose contents may be new (written, created, moved in)
  bool entries = false;    // entries came or went, or the folder itself did
  bool lostTrack = false;  // changes were lost: anything may have changed
  bool isEmpty() const { return written.isEmpty() && !entries && !lostTrack; }
};

// Watches one folder's entries (not below it) through inotify and tells
// what changed a moment after it happened: changes that come in a burst are
// told together, once the folder has been quiet for kQuietMs, and at least
// every kLatestMs while it is not. Files written in place count, once closed, as well as
// files created, removed or renamed: inotify's own watch of a folder tells
// of writes to the files in it, which QFileSystemWatcher's leaves out.
class FolderWatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr int kQuietMs = 200;
  static constexpr int kLatestMs = 1000;

  FolderWatcher();
  ~FolderWatcher() override;
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Watches this folder instead of the one before, dropping what that one
  // still had to tell; an empty path watches nothing. False when the folder
  // cannot be watched (gone, unreadable, out of inotify watches).
  bool watch(const QString& folder);

 signals:
  void changed(const FolderChanges& changes);

 private:
  void readEvents();
  void tell();

  int inotify_ = -1;
  int watch_ = -1;
  QSocketNotifier* readable_ = nullptr;
  QTimer quiet_;
  QElapsedTimer pendingSince_;
  FolderChanges pending_;
};

}  // namespace yyf
