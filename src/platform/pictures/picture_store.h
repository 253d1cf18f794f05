#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <unordered_map>

namespace yyf {

// Loaded pictures by integer handle (0 = none). A handle keeps what the file
// held when it was loaded, so it does not change when the file does: its
// compressed bytes, or past a memory budget the file kept open. Loading
// reads headers only; pixels are decoded on request, and only the last few
// decodes are kept. A handle
// can stand for its picture turned by quarter turns clockwise: the turn is
// made in memory, at the size asked for.
class PictureStore {
 public:
  PictureStore();
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // A new handle > 0, never handed out before in this run; 0 for an empty
  // path or a file whose header gives no picture size. A file that fails
  // to decode past its header draws nothing. An unchanged file that a live handle
  // already holds shares that handle's data.
  int load(const QString& path);

  // A new handle for the picture of handle turned further clockwise by
  // quarters; 0 for 0 or an unknown handle.
  int turned(int handle, int quarters = 1);

  // 0 and unknown handles are ignored.
  void release(int handle);
  bool contains(int handle) const;
  // Pixel size as drawn (upright, then turned); empty for an unknown handle.
  QSize size(int handle) const;
  // A decode covering atLeast (as drawn).
  QImage image(int handle, QSize atLeast) const;
  // The whole picture as drawn; not kept.
  QImage fullImage(int handle) const;

  // What a page carries of a handle: the file's bytes as loaded, the picture upright, and the
  // quarter turns clockwise it is drawn with. A file changed in place since it was loaded has
  // no bytes; what was shown of it stands in for them.
  struct PageSource {
    QByteArray bytes;
    QImage shown;
    int quarters = 0;
  };
  PageSource pageSource(int handle) const;
  // Whether pageSource still has the file's bytes for the handle: false for 0, an unknown handle,
  // or a file changed in place, or gone, since it was loaded where the store kept no copy of
  // it. Reads no more than the file's status.
  bool readable(int handle) const;

  // Whether the file the handle was loaded from is, on disk, still the one
  // loaded: same file (device and inode), size, modification and change
  // times. False for 0, an unknown handle, or a file gone. Reads no more than
  // the file's status.
  bool fileUnchanged(int handle) const;

  // Bytes the live handles hold, files and decodes, each shared piece once.
  qint64 retainedBytes() const;

 private:
  struct Picture;
  struct Handle {
    std::shared_ptr<Picture> picture;
    int quarters = 0;  // clockwise
  };
  const Handle* find(int handle) const;
  int add(std::shared_ptr<Picture> picture, int quarters);
  void keepDecode(const std::shared_ptr<Picture>& picture) const;

  std::unordered_map<int, Handle> handles_;
  QHash<QString, std::weak_ptr<Picture>> byPath_;
  // The pictures whose decode is kept, most recent last.
  mutable QList<std::weak_ptr<Picture>> decoded_;
  int lastHandle_ = 0;
  qint64 keptBytes_ = 0;  // files held as bytes
  int openFiles_ = 0;     // files held open
};

}  // namespace yyf
