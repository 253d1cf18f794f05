#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QVector>

namespace yyf {

// Images of one size in logical pixels, added one at a time or filled into
// slots reserved beforehand; a larger picture keeps only its top-left corner.
// Each image is held once and only as far as it is not transparent: a
// folder of thousands of thumbnails must not hold thousands of full icons.
// What is held is a pixmap made when the slot is filled, so drawing it
// converts nothing.
class ImageList {
 public:
  explicit ImageList(QSize imageSize = QSize(80, 80)) : size_(imageSize) {}

  int add(const QImage& picture);
  // Slots for images still to come; they hold nothing and read as empty.
  void reserveSlots(int count);
  void set(int index, const QImage& picture);
  int count() const { return int(images_.size()); }
  // The whole image, at the device pixel ratio it was added with;
  // transparent where nothing was drawn.
  QImage at(int index) const;
  bool isEmpty(int index) const { return images_.at(index).part.isNull(); }
  QSize imageSize() const { return size_; }
  // The image as an icon of imageSize() that draws the part held, made
  // with it; a null icon for an empty slot.
  QIcon icon(int index) const;

 private:
  struct Stored {
    QPixmap part;   // the opaque bounds, device pixels
    QPoint offset;  // where the part lies, device pixels
    qreal ratio = 1;
    QIcon icon;  // draws part, shared with it
  };
  Stored compact(const QImage& picture) const;

  QSize size_;
  QVector<Stored> images_;
};

}  // namespace yyf
