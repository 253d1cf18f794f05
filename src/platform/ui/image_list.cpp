#include "platform/ui/image_list.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace yyf {

namespace {

// Draws a held part where it lies in the whole image, as an icon of the
// whole image's pixmap would draw: the same size, and for the other modes
// the pixmap the style makes of it, kept in the shared pixmap cache.
class PartIconEngine : public QIconEngine {
 public:
  PartIconEngine(const QPixmap& part, QPoint offset, qreal ratio, QSize size)
      : part_(part), offset_(offset), ratio_(ratio), size_(size) {}

  QIconEngine* clone() const override { return new PartIconEngine(*this); }
  QString key() const override { return QStringLiteral("yyf-part"); }
  bool isNull() override { return part_.isNull(); }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const QSize whole = size_ * ratio_;
    return whole.width() <= size.width() && whole.height() <= size.height()
               ? whole
               : whole.scaled(size, Qt::KeepAspectRatio);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    if (part_.isNull()) return;
    const QSizeF whole = QSizeF(size_ * ratio_);
    const qreal sx = rect.width() / whole.width();
    const qreal sy = rect.height() / whole.height();
    const QRectF target(rect.left() + offset_.x() * sx, rect.top() + offset_.y() * sy,
                        part_.width() * sx, part_.height() * sy);
    painter->drawPixmap(target, styled(mode), QRectF(part_.rect()));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QImage whole(size_ * ratio_, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    if (!part_.isNull()) {
      QPainter painter(&whole);
      painter.drawPixmap(offset_, styled(mode));
    }
    QPixmap drawn = QPixmap::fromImage(whole);
    const QSize wanted = actualSize(size, mode, state);
    if (drawn.size() != wanted)
      drawn = drawn.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return drawn;
  }

 private:
  // What the style makes of the part for a mode acts on each pixel alone,
  // so the part stands for the whole image.
  QPixmap styled(QIcon::Mode mode) const {
    if (mode == QIcon::Normal || !qApp) return part_;
    const QString key = QStringLiteral("yyf_part_%1_%2_%3")
                            .arg(part_.cacheKey())
                            .arg(int(mode))
                            .arg(QGuiApplication::palette().cacheKey());
    QPixmap made;
    if (QPixmapCache::find(key, &made)) return made;
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    made = QApplication::style()->generatedIconPixmap(mode, part_, &option);
    if (made.isNull()) made = part_;
    QPixmapCache::insert(key, made);
    return made;
  }

  QPixmap part_;
  QPoint offset_;
  qreal ratio_;
  QSize size_;
};

}  // namespace

void ImageList::reserveSlots(int count) {
  images_.resize(count);
}

ImageList::Stored ImageList::compact(const QImage& picture) const {
  Stored stored;
  stored.ratio = picture.devicePixelRatio();
  const QSize device = size_ * stored.ratio;
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = qMin(device.width(), image.width());
  const int h = qMin(device.height(), image.height());
  // The bounds of what is not transparent, and whether all of it is opaque.
  int left = w, right = -1, top = h, bottom = -1;
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const int alpha = qAlpha(row[x]);
      if (alpha == 0) continue;
      if (alpha != 255) opaque = false;
      left = qMin(left, x);
      right = qMax(right, x);
      top = qMin(top, y);
      bottom = qMax(bottom, y);
    }
  }
  if (right < 0) return stored;
  stored.offset = QPoint(left, top);
  QImage part = image.copy(left, top, right - left + 1, bottom - top + 1);
  part.setDevicePixelRatio(1);  // offsets and parts are both device pixels
  // Three bytes a pixel where nothing in the bounds is see-through, kept so
  // in the pixmap.
  stored.part = QPixmap::fromImage(opaque ? part.convertToFormat(QImage::Format_RGB888) : part,
                                   Qt::NoFormatConversion);
  stored.icon = QIcon(new PartIconEngine(stored.part, stored.offset, stored.ratio, size_));
  return stored;
}

int ImageList::add(const QImage& picture) {
  images_.append(compact(picture));
  return count() - 1;
}

void ImageList::set(int index, const QImage& picture) {
  if (index < 0 || index >= count()) return;
  images_[index] = compact(picture);
}

QImage ImageList::at(int index) const {
  const Stored& stored = images_.at(index);
  QImage image(size_ * stored.ratio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (!stored.part.isNull()) {
    QPainter painter(&image);
    painter.drawImage(stored.offset, stored.part.toImage());
  }
  image.setDevicePixelRatio(stored.ratio);
  return image;
}

QIcon ImageList::icon(int index) const {
  if (index < 0 || index >= count()) return {};
  return images_.at(index).icon;
}

}  // namespace yyf
