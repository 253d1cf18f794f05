#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace yyf {

// Where a panel's fit mode puts a picture of the given pixel size: at its
// natural size and centred when it fits, otherwise scaled down to the box
// keeping its proportions. Empty when the picture has no size.
QRect fitPicture(QSize panel, QSize picture);

// The panel's image of a picture file in fit mode. Only the panel around the
// picture is transparent: the picture stays opaque, laid over the background
// colour where it has transparency of its own. Fully transparent for bytes
// that do not decode.
QImage renderThumbnail(const QByteArray& bytes, QSize panel, const QColor& background);

// renderThumbnail of each file, in the order given, on all cores. Each file
// is read inside its own work item, so only the files being decoded at the
// moment are held in memory.
QList<QImage> renderThumbnails(const QStringList& paths, QSize panel, const QColor& background);

}  // namespace yyf
