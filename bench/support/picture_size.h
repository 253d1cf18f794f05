#pragma once

#include <QSize>
#include <QString>

namespace yyf::bench {

// Upright pixel size of a picture file from its header alone, read once; 0 × 0 when it is
// missing, not a regular file or undecodable.
QSize PicturePixelSize(const QString& path);
// One side of it.
int PicturePixelWidth(const QString& path);
int PicturePixelHeight(const QString& path);

}  // namespace yyf::bench
