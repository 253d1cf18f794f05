#pragma once

#include <QString>

namespace yyf {

// A filter list written as "description|patterns|...||" (patterns separated by ';') in
// QFileDialog's syntax, "description (patterns);;...". A description that already ends with
// its patterns in parentheses is kept as it is.
QString qtFileFilter(const QString& filter);

}  // namespace yyf
