#pragma once

#include <QSize>

namespace yyf {

// What a picture decoded whole is reduced to: the size covering atLeast,
// when the picture is at least twice as large.
inline QSize reducedSize(QSize size, QSize atLeast) {
  if (atLeast.isEmpty() || size.width() < 2 * atLeast.width() ||
      size.height() < 2 * atLeast.height())
    return size;
  return size.scaled(atLeast, Qt::KeepAspectRatioByExpanding);
}

}  // namespace yyf
