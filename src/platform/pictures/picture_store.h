#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <unordered_map>

namespace yyf {

// Loaded pictures by integer handle (0 = none). A handle keeps the file's
// compressed bytes, so it does not change when the file does, plus the last
// decode asked of it; full-size pixels are made only on request.
class PictureStore {
 public:
  PictureStore();
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // What a handle keeps of its file: the bytes, so it is immune to the file
  // changing later; or only the path, for files the tool itself wrote and
  // keeps to itself (a turned copy is a large uncompressed bitmap).
  enum class Keep { Bytes, FileOnly };

  // A new handle > 0, never handed out before in this run; 0 for an empty
  // path or a file that does not decode. An unchanged file that a live handle
  // already holds shares that handle's data.
  int load(const QString& path, Keep keep = Keep::Bytes);
  // 0 and unknown handles are ignored.
  void release(int handle);
  bool contains(int handle) const;
  // Upright pixel size; empty for an unknown handle.
  QSize size(int handle) const;
  // A decode covering atLeast (upright), kept until a larger one is asked for.
  QImage image(int handle, QSize atLeast) const;
  // The whole picture; not kept.
  QImage fullImage(int handle) const;

  // Bytes the live handles hold, files and decodes, each shared piece once.
  qint64 retainedBytes() const;

 private:
  struct Picture;
  std::shared_ptr<Picture> find(int handle) const;

  std::unordered_map<int, std::shared_ptr<Picture>> handles_;
  QHash<QString, std::weak_ptr<Picture>> byPath_;
  int lastHandle_ = 0;
};

}  // namespace yyf
