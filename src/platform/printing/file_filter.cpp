/*
 * Turns '|'-separated pairs of description and patterns into the ';;'-separated filter string that
 * QFileDialog takes.
 */
#include "platform/printing/file_filter.h"

#include <QStringList>

namespace yyf {

QString qtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // A last description without patterns is dropped: "A|*.a|B" gives just "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    // An empty description is the "||" that ends the list.
    if (description.isEmpty()) break;
    const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
    const QString shown = u'(' + patterns + u')';
    filters << (description.endsWith(shown) ? description : description + u' ' + shown);
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace yyf
