#include "browse/thumbnail.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_io.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_format.h"
#include "platform/pictures/picture_store.h"
#include "platform/thumbnails/exif_thumbnail.h"
#include "platform/thumbnails/thumbnail_cache.h"

#include <QPainter>
#include <QSemaphore>

#include <algorithm>
#include <cstdint>

namespace yyf {

namespace {

// Thumbnails are made side by side only while what they hold at once fits in
// this budget: a folder of large scans must not decode one per core. With the
// process's own 40 MB it keeps a scan under 200 MB; a progressive 24 MP photo
// holds 4 to 16 MiB, so a folder of them still runs on a dozen cores. A file
// beyond the whole budget waits for the others and is made alone.
constexpr int kParallelBudgetMiB = 160;

// Set on an image drawn from a JPEG's EXIF thumbnail.
const QString kFromExifThumbnail = QStringLiteral("yyf-from-exif-thumbnail");

QSemaphore& decodeBudget() {
  static QSemaphore budget(kParallelBudgetMiB);
  return budget;
}

// What a decode to the given size takes, with what it holds of the file.
int memoryCostMiB(int64_t fileBytes, const PictureHeader& header, QSize atLeast) {
  const int64_t bytes = header.fileBytesHeld(fileBytes) + header.decodeBytes(atLeast);
  return int(std::clamp<int64_t>(bytes >> 20, 1, kParallelBudgetMiB));
}

QImage blankPanel(QSize panel, qreal ratio) {
  QImage canvas(panel * ratio, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  canvas.setDevicePixelRatio(ratio);
  return canvas;
}

// The chosen image drawn where the fit mode puts a picture of pictureSize.
QImage renderPicture(QImage picture, QSize pictureSize, QSize panel, const QColor& background,
                     qreal ratio) {
  QImage canvas = blankPanel(panel, ratio);
  const QRect place = fitPicture(panel, pictureSize);
  if (place.isEmpty() || picture.isNull()) return canvas;
  const QSize device = place.size() * ratio;
  if (picture.size() != device)
    picture = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&canvas);
  if (picture.hasAlphaChannel()) painter.fillRect(place, background);
  painter.drawImage(place.topLeft(), picture);
  return canvas;
}

// What a decode must cover: the drawn size, and the shared cache's size so
// that the decode can go into the cache as well.
QSize decodeTarget(QSize picture, QSize device, int cacheEdge) {
  QSize box = picture;
  if (box.width() > cacheEdge || box.height() > cacheEdge)
    box = picture.scaled(cacheEdge, cacheEdge, Qt::KeepAspectRatio);
  return box.expandedTo(device);
}

}  // namespace

QRect fitPicture(QSize panel, QSize picture) {
  const int w = picture.width();
  const int h = picture.height();
  if (w <= 0 || h <= 0) return {};
  int left = 0;
  int top = 0;
  int boxWidth = panel.width();
  int boxHeight = panel.height();
  if (boxWidth >= w) {
    left += (boxWidth - w) / 2;
    boxWidth = w;
  }
  if (boxHeight >= h) {
    top += (boxHeight - h) / 2;
    boxHeight = h;
  }
  if (w <= boxWidth && h <= boxHeight) return QRect(left, top, w, h);
  // Scale by the smaller of boxWidth / w and boxHeight / h; in integers the
  // truncation is exact, where w × (boxWidth / w) in floating point can fall
  // just short of boxWidth.
  int drawnWidth;
  int drawnHeight;
  if (int64_t(boxWidth) * h <= int64_t(boxHeight) * w) {
    drawnWidth = boxWidth;
    drawnHeight = int(int64_t(h) * boxWidth / w);
  } else {
    drawnHeight = boxHeight;
    drawnWidth = int(int64_t(w) * boxHeight / h);
  }
  left += (boxWidth - drawnWidth) / 2;
  top += (boxHeight - drawnHeight) / 2;
  return QRect(left, top, drawnWidth, drawnHeight);
}

QImage makeThumbnail(const ThumbnailRequest& request) {
  const QSize panel = request.panel;
  const qreal ratio = request.ratio;
  const ThumbnailCache cache(request.cacheRoot);
  const ThumbnailCache::Kind kind =
      ratio > 1 ? ThumbnailCache::Kind::Large : ThumbnailCache::Kind::Normal;
  const ThumbnailCache::Source source = ThumbnailCache::describe(request.path);
  if (source.uri.isEmpty()) return blankPanel(panel, ratio);

  const ThumbnailCache::Found cached =
      request.trustCache ? cache.find(source, kind) : ThumbnailCache::Found{};
  if (!cached.image.isNull()) {
    const QSize size = cached.pictureSize.isEmpty() ? cached.image.size() : cached.pictureSize;
    return renderPicture(cached.image, size, panel, request.background, ratio);
  }
  if (request.trustCache && cache.failed(source)) return blankPanel(panel, ratio);

  QFile file;
  if (!openRegularFile(request.path, file)) return blankPanel(panel, ratio);
  const PictureHeader header = readPictureHeader(file);
  const QSize device = fitPicture(panel, header.size).size() * ratio;
  if (header.size.isEmpty()) {
    cache.storeFailure(source);
    return blankPanel(panel, ratio);
  }
  // A JPEG is read no further than its header when its EXIF block holds a
  // thumbnail of the right shape and about the size drawn.
  if (header.format == PictureFormat::Jpeg) {
    const QImage embedded = exifThumbnail(header.jpeg.exif, header.jpeg.colours);
    if (!embedded.isNull() && sameShape(embedded.size(), header.size) &&
        embedded.width() * 10 >= device.width() * 9) {
      QImage drawn = renderPicture(embedded, header.size, panel, request.background, ratio);
      drawn.setText(kFromExifThumbnail, QStringLiteral("1"));
      return drawn;
    }
  }

  const QSize target = decodeTarget(header.size, device, ThumbnailCache::edge(kind));
  const int cost = memoryCostMiB(source.size, header, target);
  decodeBudget().acquire(cost);
  // From the descriptor already open, only now that a decode needs it and
  // within the budget.
  const QImage picture =
      file.size() <= kMaxFileBytes && file.seek(0) ? decodePicture(file, target, header) : QImage();
  decodeBudget().release(cost);
  if (picture.isNull()) {
    cache.storeFailure(source);
    return blankPanel(panel, ratio);
  }
  // Thumbnails of the cache's own files are not cached again.
  if (!request.path.startsWith(request.cacheRoot + QLatin1Char('/')))
    cache.store(source, kind, picture, header.size);
  return renderPicture(picture, header.size, panel, request.background, ratio);
}

bool madeFromExifThumbnail(const QImage& thumbnail) {
  return !thumbnail.text(kFromExifThumbnail).isEmpty();
}

namespace {

// The slot showing the EXIF thumbnail of the file at path, not yet checked:
// only the slot given, when one is; -1 for none.
int uncheckedSlot(const FolderScanState& scan, const QString& path, int only) {
  const auto unchecked = [&](int k) { return scan.FromExifThumbnail[k] && scan.Paths[k] == path; };
  if (only >= 0) return only < int(scan.FromExifThumbnail.size()) && unchecked(only) ? only : -1;
  for (int k = 0; k < int(scan.FromExifThumbnail.size()); ++k)
    if (unchecked(k)) return k;
  return -1;
}

// The slot's thumbnail of the file at path against the picture, upright, as
// decoded for the preview (pictureSize: the whole picture's size).
void replaceIfStale(Tool& tool, int slot, const QString& path, const QImage& upright,
                    QSize pictureSize) {
  const FolderScanState& scan = tool.state.Scan;
  FileListView& list = *tool.window.超级列表框_文件;
  const QImage icon = list.iconList().at(slot);
  const qreal ratio = icon.devicePixelRatio();
  const QRect place = fitPicture(scan.Panel, pictureSize);
  const QRect drawn =
      QRect(place.topLeft() * ratio, place.size() * ratio) & QRect(QPoint(0, 0), icon.size());
  if (drawn.isEmpty() || showsSamePicture(icon.copy(drawn), upright)) return;
  list.fillImage(slot, renderPicture(upright, pictureSize, scan.Panel, scan.Background, ratio));
  const ThumbnailCache cache(scan.CacheRoot);
  if (!path.startsWith(scan.CacheRoot + QLatin1Char('/')))
    cache.store(ThumbnailCache::describe(path),
                ratio > 1 ? ThumbnailCache::Kind::Large : ThumbnailCache::Kind::Normal, upright,
                pictureSize);
}

}  // namespace

// The preview's decode, at hand once drawn, tells whether the list's
// thumbnail of the picture still shows it.
void CheckListThumbnailOnShow(Tool& tool, int slot) {
  if (!tool.state.PictureFiles.holds(tool.state.CurrentIndex)) return;
  const PictureEntry& entry = tool.state.PictureFiles.at(tool.state.CurrentIndex);
  if (!entry.LaidOut) return;
  const bool turned = entry.UprightPicture != 0;
  const QString& path = turned ? entry.Source : entry.Path;
  FolderScanState& scan = tool.state.Scan;
  const int unchecked = uncheckedSlot(scan, path, slot);
  if (unchecked < 0) return;
  const int32_t upright = turned ? entry.UprightPicture : entry.Picture;
  const QSize size = tool.pictures.size(upright);
  QSize drawn(entry.Placement.DrawWidth, entry.Placement.DrawHeight);
  if (tool.pictures.size(entry.Picture) != size) drawn.transpose();
  if (size.isEmpty() || drawn.isEmpty()) return;
  const QImage image = tool.pictures.image(upright, drawn);
  if (image.isNull()) return;
  scan.FromExifThumbnail[size_t(unchecked)] = false;
  replaceIfStale(tool, unchecked, path, image, size);
}

}  // namespace yyf
