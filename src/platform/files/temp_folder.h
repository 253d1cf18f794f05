#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

namespace yyf {

// A private folder (mode 0700, made with mkdtemp under $TMPDIR or /tmp) for
// the files the tool writes; nobody else can plant names in it. It carries a
// marker of its run, so that a later run can tell a folder left behind by a
// run that was killed from one still in use.
class TempFolder {
 public:
  // The folder's name is this, then six characters of mkdtemp.
  static constexpr const char* kNamePrefix = "yinyingfang-";
  // A turned picture's copy is "<handle>" and this; a start-up clean-up
  // removes only names of this form (and their half-written temporaries).
  static constexpr const char* kBitmapSuffix = "_temp.bmp";
  // Folders of this name and six characters of mkdtemp are scratch room for
  // others (the print dialog's); they go with the folder, files and all.
  static constexpr const char* kScratchPrefix = "scratch-";
  // What the folder may hold at once: this much, or two of the largest file
  // asked for, whichever is more.
  static constexpr qint64 kBudgetBytes = 512LL * 1024 * 1024;

  TempFolder() = default;
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Made on first use; ends with "/". Empty when no folder can be made, and
  // after removeAll.
  QString path() const;
  // The copy of a picture by its handle in this folder; empty without one.
  QString bitmapPath(int32_t handle) const;

  // Whether a file of this many bytes would fit now: the folder exists, its
  // disk has the room and the budget allows it.
  bool canHold(qint64 bytes) const;

  // Writes a whole file of this folder under a temporary name and renames it
  // into place, so the name never stands for a partial file. False, with
  // nothing left behind, when it does not fit or the disk refuses.
  bool write(const QString& file, const QByteArray& bytes);

  // Remembers a file of this folder so that removeAll deletes it; files
  // elsewhere are never recorded.
  void recordWritten(const QString& file);
  bool wrote(const QString& file) const;
  // Deletes a file this run wrote and forgets it.
  void remove(const QString& file);
  // Bytes of the files written and not yet removed; the most they came to.
  qint64 heldBytes() const;
  qint64 peakBytes() const { return peak_; }

  // Deletes the recorded files and the marker, then the folder when nothing
  // else is left in it. No folder is made again afterwards.
  void removeAll();

  // Removes the folders that earlier runs of this user left under $TMPDIR and
  // /tmp when their process is gone: only folders of this name with a marker
  // of a run that no longer exists, and in them only the tool's own files.
  static void removeFoldersOfEndedRuns();

 private:
  bool inFolder(const QString& file) const;

  mutable QString path_;
  mutable bool closed_ = false;
  QHash<QString, qint64> written_;  // path, bytes
  qint64 largest_ = 0;
  qint64 peak_ = 0;
};

}  // namespace yyf
