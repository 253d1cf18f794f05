#include "platform/pictures/picture_store.h"

#include "platform/files/file_io.h"
#include "platform/files/file_names.h"
#include "platform/pictures/exif_orientation.h"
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

// Files are kept as bytes while they all come to this much; beyond it a
// picture keeps its file open instead, which still holds the contents when
// the file is renamed, deleted or replaced by another.
constexpr qint64 kKeptFileBytes = 64LL * 1024 * 1024;
// Files kept open at most, well below the usual limit of 1024 descriptors;
// past it a picture is read again by its path, as long as the file is unchanged.
constexpr int kOpenFiles = 256;

// Decodes kept at once: the picture on show and the few stepped past.
constexpr int kKeptDecodes = 4;

bool covers(QSize image, QSize atLeast) {
  return image.width() >= atLeast.width() && image.height() >= atLeast.height();
}

QImage turnedBy(const QImage& upright, int quarters) {
  static constexpr ExifOrientation kTurns[] = {ExifOrientation::Normal, ExifOrientation::Rotate90,
                                               ExifOrientation::Rotate180,
                                               ExifOrientation::Rotate270};
  return applyOrientation(upright, kTurns[quarters & 3]);
}

QSize asDrawn(QSize upright, int quarters) {
  return quarters & 1 ? upright.transposed() : upright;
}

}  // namespace

struct PictureStore::Picture {
  QString path;
  FileStamp stamp;
  QByteArray bytes;  // or, when empty, the file is read again:
  int fd = -1;       // from the file kept open; or, without one, by its path
  QSize size;        // upright
  QImage decoded;

  ~Picture() {
    if (fd >= 0) ::close(fd);
  }

  // Whether the contents as loaded can still be had. A file kept open is read through its
  // descriptor, which a rename or removal leaves as it was: only its length and modification
  // time tell a rewrite.
  bool unchanged() const {
    if (!bytes.isEmpty()) return true;
    if (fd >= 0) {
      struct stat st;
      return ::fstat(fd, &st) == 0 && st.st_size == stamp.size &&
             st.st_mtim.tv_sec == stamp.modified.tv_sec &&
             st.st_mtim.tv_nsec == stamp.modified.tv_nsec;
    }
    FileStamp now;
    return stampOf(path, now) && now == stamp;
  }

  // The contents as loaded; empty when the file changed since where it is.
  QByteArray contents() const {
    if (!bytes.isEmpty()) return bytes;
    if (!unchanged()) return {};
    return fd >= 0 ? readWholeDescriptor(fd) : readWholeFile(path);
  }
};

PictureStore::PictureStore() = default;
PictureStore::~PictureStore() = default;

int PictureStore::load(const QString& path) {
  if (path.isEmpty() || lastHandle_ == INT_MAX) return 0;
  const QString key = QFileInfo(path).absoluteFilePath();
  FileStamp stamp;
  if (!stampOf(key, stamp)) return 0;
  std::shared_ptr<Picture> picture = byPath_.value(key).lock();
  if (!picture || !(picture->stamp == stamp)) {
    picture = std::make_shared<Picture>();
    picture->path = key;
    picture->stamp = stamp;
    // Only the header is read: the pixels are decoded when they are drawn.
    if (keptBytes_ + stamp.size <= kKeptFileBytes) {
      picture->bytes = readWholeFile(key);
      picture->size = readPictureSize(picture->bytes);
    } else {
      if (openFiles_ < kOpenFiles) picture->fd = openRegularDescriptor(key);
      // The header alone, not the whole file: thousands of files may be loaded at once.
      QFile file;
      const bool open = picture->fd >= 0 ? file.open(picture->fd, QIODevice::ReadOnly,
                                                     QFileDevice::DontCloseHandle)
                                         : openRegularFile(key, file);
      if (open) picture->size = readPictureSize(file);
    }
    if (picture->size.isEmpty()) return 0;
    keptBytes_ += picture->bytes.size();
    openFiles_ += picture->fd >= 0;
    byPath_.insert(key, picture);
  }
  return add(std::move(picture), 0);
}

int PictureStore::add(std::shared_ptr<Picture> picture, int quarters) {
  handles_.emplace(++lastHandle_, Handle{std::move(picture), quarters & 3});
  return lastHandle_;
}

int PictureStore::turned(int handle, int quarters) {
  const Handle* h = find(handle);
  if (!h || lastHandle_ == INT_MAX) return 0;
  return add(h->picture, h->quarters + quarters);
}

void PictureStore::release(int handle) {
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return;
  const QString path = it->second.picture->path;
  if (it->second.picture.use_count() == 1) {
    keptBytes_ -= it->second.picture->bytes.size();
    openFiles_ -= it->second.picture->fd >= 0;
  }
  handles_.erase(it);
  const auto entry = byPath_.constFind(path);
  if (entry != byPath_.constEnd() && entry->expired()) byPath_.erase(entry);
}

const PictureStore::Handle* PictureStore::find(int handle) const {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

bool PictureStore::contains(int handle) const {
  return find(handle) != nullptr;
}

QSize PictureStore::size(int handle) const {
  const Handle* h = find(handle);
  return h ? asDrawn(h->picture->size, h->quarters) : QSize();
}

void PictureStore::keepDecode(const std::shared_ptr<Picture>& picture) const {
  decoded_.removeIf([&](const std::weak_ptr<Picture>& p) {
    const auto alive = p.lock();
    return !alive || alive == picture;
  });
  decoded_.append(picture);
  while (decoded_.size() > kKeptDecodes) {
    if (const auto oldest = decoded_.takeFirst().lock()) oldest->decoded = QImage();
  }
}

QImage PictureStore::image(int handle, QSize atLeast) const {
  const Handle* h = find(handle);
  if (!h) return {};
  if (atLeast.isEmpty()) return fullImage(handle);
  Picture& picture = *h->picture;
  const QSize upright = asDrawn(atLeast, h->quarters);
  if (!covers(picture.decoded.size(), upright) && picture.decoded.size() != picture.size) {
    QImage decoded = decodePicture(picture.contents(), upright);
    if (!decoded.isNull()) picture.decoded = std::move(decoded);
  }
  keepDecode(h->picture);
  return turnedBy(picture.decoded, h->quarters);
}

QImage PictureStore::fullImage(int handle) const {
  const Handle* h = find(handle);
  if (!h) return {};
  // A file changed in place since it was loaded gives what was shown of it.
  QImage full = decodePicture(h->picture->contents());
  if (full.isNull()) full = h->picture->decoded;
  return turnedBy(full, h->quarters);
}

bool PictureStore::readable(int handle) const {
  const Handle* h = find(handle);
  return h && h->picture->unchanged();
}

bool PictureStore::fileUnchanged(int handle) const {
  const Handle* h = find(handle);
  FileStamp now;
  return h && stampOf(h->picture->path, now) && now == h->picture->stamp;
}

PictureStore::PageSource PictureStore::pageSource(int handle) const {
  const Handle* h = find(handle);
  if (!h) return {};
  PageSource source{h->picture->contents(), QImage(), h->quarters};
  if (source.bytes.isEmpty()) source.shown = h->picture->decoded;
  return source;
}

qint64 PictureStore::retainedBytes() const {
  qint64 total = 0;
  std::unordered_set<const Picture*> counted;
  for (const auto& [handle, h] : handles_) {
    if (!counted.insert(h.picture.get()).second) continue;
    total += h.picture->bytes.size() + h.picture->decoded.sizeInBytes();
  }
  return total;
}

}  // namespace yyf
