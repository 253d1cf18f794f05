#include "platform/files/file_search.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>

namespace yyf {

QStringList findFiles(const QString& folder, const QString& pattern) {
  if (folder.isEmpty() || pattern.isEmpty()) return {};
  const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                 QRegularExpression::CaseInsensitiveOption);
  // A link counts as what it points to, so a link to a folder is a folder;
  // a dangling link is only listed with System.
  QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  QStringList names;
  while (entries.hasNext()) {
    entries.next();
    const QString name = entries.fileName();
    if (match.match(name).hasMatch()) names.append(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace yyf
