#pragma once

#include <QString>

namespace yyf::bench {

// Upright pixel sides of a picture file from its header alone; 0 when it is missing, not a
// regular file or undecodable.
int PicturePixelWidth(const QString& path);
int PicturePixelHeight(const QString& path);

}  // namespace yyf::bench
