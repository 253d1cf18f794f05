#include "platform/pictures/picture_store.h"

#include "platform/files/file_io.h"
#include "platform/files/file_names.h"
#include "platform/pictures/picture_decoder.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <climits>
#include <unordered_set>

namespace yyf {

namespace {

// What tells an unchanged file: any rewrite moves ctime, any replacement the inode.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

bool stampOf(const QString& path, FileStamp& stamp) {
  struct stat st;
  if (::stat(fileNameToBytes(path).constData(), &st) != 0) return false;
  stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

// Loading decodes once to prove the file decodes; a JPEG's smallest DCT
// scale usually covers this already.
const QSize kLoadDecodeSize(256, 256);

bool covers(QSize image, QSize atLeast) {
  return image.width() >= atLeast.width() && image.height() >= atLeast.height();
}

}  // namespace

struct PictureStore::Picture {
  QString path;
  FileStamp stamp;
  QByteArray bytes;  // empty when only the file is kept
  QSize size;
  QImage decoded;

  QByteArray file() const { return bytes.isEmpty() ? readWholeFile(path) : bytes; }
};

PictureStore::PictureStore() = default;
PictureStore::~PictureStore() = default;

int PictureStore::load(const QString& path, Keep keep) {
  if (path.isEmpty() || lastHandle_ == INT_MAX) return 0;
  const QString key = QFileInfo(path).absoluteFilePath();
  FileStamp stamp;
  if (!stampOf(key, stamp)) return 0;

  std::shared_ptr<Picture> picture = byPath_.value(key).lock();
  if (!picture || !(picture->stamp == stamp)) {
    picture = std::make_shared<Picture>();
    picture->path = key;
    picture->stamp = stamp;
    QByteArray bytes = readWholeFile(key);
    picture->size = readPictureSize(bytes);
    if (picture->size.isEmpty()) return 0;
    picture->decoded = decodePicture(bytes, kLoadDecodeSize);
    if (picture->decoded.isNull()) return 0;
    if (keep == Keep::Bytes) picture->bytes = std::move(bytes);
    byPath_.insert(key, picture);
  }
  handles_.emplace(++lastHandle_, std::move(picture));
  return lastHandle_;
}

void PictureStore::release(int handle) {
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return;
  const QString path = it->second->path;
  handles_.erase(it);
  const auto entry = byPath_.constFind(path);
  if (entry != byPath_.constEnd() && entry->expired()) byPath_.erase(entry);
}

std::shared_ptr<PictureStore::Picture> PictureStore::find(int handle) const {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : it->second;
}

bool PictureStore::contains(int handle) const {
  return find(handle) != nullptr;
}

QSize PictureStore::size(int handle) const {
  const auto picture = find(handle);
  return picture ? picture->size : QSize();
}

QImage PictureStore::image(int handle, QSize atLeast) const {
  const auto picture = find(handle);
  if (!picture) return {};
  if (atLeast.isEmpty()) return fullImage(handle);
  if (!covers(picture->decoded.size(), atLeast) && picture->decoded.size() != picture->size) {
    QImage decoded = decodePicture(picture->file(), atLeast);
    if (!decoded.isNull()) picture->decoded = std::move(decoded);
  }
  return picture->decoded;
}

QImage PictureStore::fullImage(int handle) const {
  const auto picture = find(handle);
  return picture ? decodePicture(picture->file()) : QImage();
}

qint64 PictureStore::retainedBytes() const {
  qint64 total = 0;
  std::unordered_set<const Picture*> counted;
  for (const auto& [handle, picture] : handles_) {
    if (!counted.insert(picture.get()).second) continue;
    total += picture->bytes.size() + picture->decoded.sizeInBytes();
  }
  return total;
}

}  // namespace yyf
