#include "platform/files/file_search.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>

namespace yyf {

QStringList findFiles(const QString& folder, const QString& pattern) {
  return findFiles(folder, QStringList{pattern});
}

QStringList findFiles(const QString& folder, const QStringList& patterns) {
  if (folder.isEmpty()) return {};
  // A link counts as what it points to, so a link to a folder is a folder;
  // a dangling link is only listed with System.
  QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  QStringList names;
  while (entries.hasNext()) {
    entries.next();
    names.append(entries.fileName());
  }
  std::sort(names.begin(), names.end());

  QStringList found;
  for (const QString& pattern : patterns) {
    if (pattern.isEmpty()) continue;
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : names)
      if (match.match(name).hasMatch()) found.append(name);
  }
  return found;
}

}  // namespace yyf
