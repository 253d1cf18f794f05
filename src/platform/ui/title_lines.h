#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace yyf {

// A title as the list draws it under an icon of the given width: broken
// between words where it can and anywhere where it must, on two lines at
// most; only what does not fit in two lines is elided. A name that fits in
// two lines breaks before its extension, else after the last '_', '-' or '.'
// that leaves the rest room ("IMG_20231015_" / "1234.jpg", not "…12" / "34.jpg").
QStringList titleLines(const QString& title, const QFont& font, int width);

}  // namespace yyf
