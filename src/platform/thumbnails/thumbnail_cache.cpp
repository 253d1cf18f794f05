#include "platform/thumbnails/thumbnail_cache.h"

#include "platform/files/file_io.h"
#include "platform/files/file_names.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace yyf {

namespace {

const char kAppName[] = "yinyingfang";

QString folderOf(ThumbnailCache::Kind kind) {
  return kind == ThumbnailCache::Kind::Large ? QStringLiteral("large") : QStringLiteral("normal");
}

QString md5Name(const QByteArray& uri) {
  return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
         QStringLiteral(".png");
}

// A folder and every missing one above it (the cache's base folder too, on
// a first run), owner only; an existing folder is left as its owner set it.
bool makeFolder(const QByteArray& path) {
  if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) return true;
  const qsizetype slash = path.lastIndexOf('/');
  if (errno != ENOENT || slash <= 0 || !makeFolder(path.left(slash))) return false;
  return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

bool makeFolders(const QString& root, const QStringList& below) {
  return makeFolder(fileNameToBytes(root + QLatin1Char('/') + below.join(QLatin1Char('/'))));
}

// The temporary names that writes of this tool leave where they cannot write unnamed files
// and are killed before the rename: the entry's name, then six characters of mkostemp.
// Checked byte by byte: the cache folders of a desktop hold tens of thousands of names.
bool isLeftoverName(const char* name) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  if (std::strlen(name) != 43 || !std::all_of(name, name + 32, hex) ||
      std::memcmp(name + 32, ".png.", 5) != 0)
    return false;
  return std::all_of(name + 37, name + 43, [&](char c) {
    return hex(c) || (c >= 'g' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// A thumbnail is current only for the very version of the file it names.
bool describes(const QImage& image, const ThumbnailCache::Source& source) {
  if (image.text(QStringLiteral("Thumb::URI")).toLatin1() != source.uri) return false;
  bool ok = false;
  if (image.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok) != source.mtime || !ok)
    return false;
  const QString size = image.text(QStringLiteral("Thumb::Size"));
  return size.isEmpty() || size.toLongLong() == source.size;
}

// What makes an entry stand for the very version of the file it names.
void label(QImage& image, const ThumbnailCache::Source& source) {
  image.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(source.uri));
  image.setText(QStringLiteral("Thumb::MTime"), QString::number(source.mtime));
  image.setText(QStringLiteral("Thumb::Size"), QString::number(source.size));
  image.setText(QStringLiteral("Software"), QLatin1String(kAppName));
}

// Cache entries are files anyone could have put there: read with a size cap.
QImage readEntry(const QString& path, int maxEdge) {
  QFile file;
  if (!openRegularFile(path, file)) return {};
  QImageReader reader(&file, "png");
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > maxEdge || size.height() > maxEdge) return {};
  return reader.read();
}

}  // namespace

QString ThumbnailCache::defaultRoot() {
  const QByteArray xdg = qgetenv("XDG_CACHE_HOME");
  // The base-directory rules ignore relative paths.
  const QString base =
      xdg.startsWith('/') ? fileNameFromBytes(xdg) : QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/thumbnails");
}

QByteArray ThumbnailCache::fileUri(const QString& absolutePath) {
  // The same escaping as QUrl gives a UTF-8 path, applied to the bytes
  // themselves, so a name that is not UTF-8 keeps its own URI.
  return QByteArrayLiteral("file://") +
         fileNameToBytes(absolutePath).toPercentEncoding("/!$&'()*+,;=:@");
}

ThumbnailCache::Source ThumbnailCache::describe(const QString& path) {
  Source source;
  struct stat st;
  const QByteArray bytes = fileNameToBytes(QDir::cleanPath(QDir(path).absolutePath()));
  if (::stat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return source;
  source.uri = fileUri(fileNameFromBytes(bytes));
  source.mtime = st.st_mtim.tv_sec;
  source.size = st.st_size;
  return source;
}

QString ThumbnailCache::pathFor(const Source& source, Kind kind) const {
  return root_ + QLatin1Char('/') + folderOf(kind) + QLatin1Char('/') + md5Name(source.uri);
}

QString ThumbnailCache::failurePathFor(const Source& source) const {
  return root_ + QStringLiteral("/fail/") + QLatin1String(kAppName) + QLatin1Char('/') +
         md5Name(source.uri);
}

ThumbnailCache::Found ThumbnailCache::find(const Source& source, Kind kind) const {
  if (source.uri.isEmpty()) return {};
  // A large entry serves a normal request too.
  const QList<Kind> order = kind == Kind::Large ? QList{kind} : QList{kind, Kind::Large};
  for (Kind k : order) {
    QImage image = readEntry(pathFor(source, k), edge(k));
    if (image.isNull() || !describes(image, source)) continue;
    const int w = image.text(QStringLiteral("Thumb::Image::Width")).toInt();
    const int h = image.text(QStringLiteral("Thumb::Image::Height")).toInt();
    return {image, w > 0 && h > 0 ? QSize(w, h) : QSize()};
  }
  return {};
}

bool ThumbnailCache::failed(const Source& source) const {
  if (source.uri.isEmpty()) return false;
  const QImage image = readEntry(failurePathFor(source), 16);
  return !image.isNull() && describes(image, source);
}

bool ThumbnailCache::store(const Source& source, Kind kind, const QImage& picture,
                           QSize pictureSize) const {
  if (source.uri.isEmpty() || picture.isNull()) return false;
  const int e = edge(kind);
  // Never larger than the picture itself.
  QImage image = picture.width() > e || picture.height() > e
                     ? picture.scaled(e, e, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : picture;
  image.setDevicePixelRatio(1.0);
  image.setText(QStringLiteral("Thumb::Image::Width"), QString::number(pictureSize.width()));
  image.setText(QStringLiteral("Thumb::Image::Height"), QString::number(pictureSize.height()));
  label(image, source);
  if (!makeFolders(root_, {folderOf(kind)})) return false;
  return write(pathFor(source, kind), image);
}

bool ThumbnailCache::storeFailure(const Source& source) const {
  if (source.uri.isEmpty()) return false;
  QImage image(1, 1, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  label(image, source);
  if (!makeFolders(root_, {QStringLiteral("fail"), QLatin1String(kAppName)})) return false;
  return write(failurePathFor(source), image);
}

bool ThumbnailCache::write(const QString& path, const QImage& image) const {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return false;
  // An unnamed file linked in when whole: a run killed while writing leaves
  // nothing, and readers never see half a file.
  return writeFileLeavingNothing(path, png);
}

void ThumbnailCache::removeLeftovers(int64_t olderThanSeconds) const {
  const time_t before = ::time(nullptr) - olderThanSeconds;
  for (const QString& folder : {folderOf(Kind::Normal), folderOf(Kind::Large),
                                QStringLiteral("fail/") + QLatin1String(kAppName)}) {
    const QByteArray path = fileNameToBytes(root_ + QLatin1Char('/') + folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) continue;
    while (const dirent* entry = ::readdir(dir)) {
      if (!isLeftoverName(entry->d_name)) continue;
      struct stat st;
      // Only a file of this user's own, not touched for that long: not a write still going on.
      if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_mtime >= before)
        continue;
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
  }
}

}  // namespace yyf
