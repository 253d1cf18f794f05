#include "browse/thumbnail.h"

#include "platform/files/file_io.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_format.h"

#include <QPainter>
#include <QSemaphore>
#include <QtConcurrent>

#include <algorithm>
#include <cstdint>

namespace yyf {

namespace {

// Thumbnails are made side by side only while what they hold at once fits in
// this budget: a folder of large scans must not decode one per core. A file
// beyond the whole budget waits for the others and is made alone.
constexpr int kParallelBudgetMiB = 512;

// The file's bytes plus what decoding it to the panel takes.
int memoryCostMiB(const QString& path, QSize panel) {
  QFile file;
  if (!openRegularFile(path, file)) return 1;
  const int64_t bytes = file.size() + readPictureHeader(file).decodeBytes(panel);
  return int(std::clamp<int64_t>(bytes >> 20, 1, kParallelBudgetMiB));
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

QImage renderThumbnail(const QByteArray& bytes, QSize panel, const QColor& background) {
  QImage canvas(panel, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  const QRect place = fitPicture(panel, readPictureSize(bytes));
  if (place.isEmpty()) return canvas;
  // A JPEG decodes at the smallest DCT scale that covers the drawn size.
  QImage picture = decodePicture(bytes, place.size());
  if (picture.isNull()) return canvas;
  if (picture.size() != place.size())
    picture = picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  if (picture.hasAlphaChannel()) painter.fillRect(place, background);
  painter.drawImage(place.topLeft(), picture);
  return canvas;
}

QList<QImage> renderThumbnails(const QStringList& paths, QSize panel, const QColor& background) {
  QSemaphore budget(kParallelBudgetMiB);
  // Work items take a path and hand back an image, touching no widget.
  return QtConcurrent::blockingMapped<QList<QImage>>(
      paths, [&budget, panel, background](const QString& path) {
        const int cost = memoryCostMiB(path, panel);
        budget.acquire(cost);
        QImage thumbnail = renderThumbnail(readWholeFile(path), panel, background);
        budget.release(cost);
        return thumbnail;
      });
}

}  // namespace yyf
