#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace yyf {

// The desktop's shared thumbnail cache: PNGs named by the MD5 of the file's
// URI, kept in "normal" (128 px) and "large" (256 px) folders, current while
// the modification time and size they record match the file.
class ThumbnailCache {
 public:
  enum class Kind { Normal, Large };

  // Under $XDG_CACHE_HOME when it is absolute, else ~/.cache.
  static QString defaultRoot();
  static int edge(Kind kind) { return kind == Kind::Large ? 256 : 128; }

  // What identifies one version of a file.
  struct Source {
    QByteArray uri;  // file:// with the name's real bytes percent-encoded
    int64_t mtime = 0;
    int64_t size = -1;
  };
  // Empty uri when the path is no regular file.
  static Source describe(const QString& path);
  static QByteArray fileUri(const QString& absolutePath);

  // A cached thumbnail and the size of the picture it was made from (empty
  // when the entry does not say).
  struct Found {
    QImage image;
    QSize pictureSize;
  };

  explicit ThumbnailCache(QString root) : root_(std::move(root)) {}

  // The current thumbnail of the wanted kind, or of a larger one.
  Found find(const Source& source, Kind kind) const;
  // True when this tool already failed on this version of the file.
  bool failed(const Source& source) const;

  // Written as an unnamed file in the target folder and linked in when
  // whole, so readers never see half a file and a killed run leaves nothing;
  // missing folders are made, the cache's base folder too, 0700; files 0600.
  bool store(const Source& source, Kind kind, const QImage& picture, QSize pictureSize) const;
  bool storeFailure(const Source& source) const;

  // Removes the temporary files that writes of this tool left where the
  // file system has no unnamed files and the run was killed, once they are
  // this old; nothing else.
  void removeLeftovers(int64_t olderThanSeconds = 24 * 60 * 60) const;

  QString pathFor(const Source& source, Kind kind) const;
  QString failurePathFor(const Source& source) const;

 private:
  bool write(const QString& path, const QImage& image) const;
  QString root_;
};

}  // namespace yyf
