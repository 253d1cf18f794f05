#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace yyf {

// Where a panel's fit mode puts a picture of the given pixel size: at its
// natural size and centred when it fits, otherwise scaled down to the box
// keeping its proportions. Empty when the picture has no size.
QRect fitPicture(QSize panel, QSize picture);

// One thumbnail to make, by value, for a worker.
struct ThumbnailRequest {
  QString path;
  QSize panel;  // logical pixels
  QColor background;
  qreal ratio = 1;    // device pixels per logical pixel
  QString cacheRoot;  // the shared thumbnail cache
  // False for a file written since it was listed: an entry of the same
  // second and size may be of the version before.
  bool trustCache = true;
};

// The panel's image of the file, at the request's pixel ratio, from the
// cheapest honest source: the shared cache while it is current, else a
// JPEG's EXIF thumbnail when it has the picture's shape, else a scaled
// decode, which then goes into the shared cache (or its failure does).
// Only the panel around the picture is transparent: the picture stays opaque,
// laid over the background colour where it has transparency of its own; a
// file that does not decode gives a transparent panel. Touches no widget.
QImage makeThumbnail(const ThumbnailRequest& request);

// Whether makeThumbnail drew this image from the file's EXIF thumbnail.
bool madeFromExifThumbnail(const QImage& thumbnail);

struct Tool;

// The picture on show has just been drawn in the preview. When the list's
// thumbnail of it came from its EXIF thumbnail and shows something else (a
// thumbnail left turned 180°, made before an edit, of another picture), it is
// replaced in the list and in the shared cache by one made from the
// preview's decode, which the store still holds. Each item is checked the
// first time it is shown; nothing is read from the file. A thumbnail that
// comes in while its picture is on show is checked as it comes: slot, when
// given, is the only one looked at.
void CheckListThumbnailOnShow(Tool& tool, int slot = -1);

}  // namespace yyf
