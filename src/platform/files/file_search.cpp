#include "platform/files/file_search.h"

#include "platform/files/file_names.h"

#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace yyf {

QStringList findFiles(const QString& folder, const QString& pattern) {
  return findFiles(folder, QStringList{pattern});
}

QStringList findFiles(const QString& folder, const QStringList& patterns) {
  if (folder.isEmpty()) return {};
  // Read with the system's calls: Qt's iterators drop names that are not
  // valid UTF-8. A link counts as what it points to, so a link to a folder
  // is a folder and a dangling link is a file.
  const QByteArray dirBytes = fileNameToBytes(folder);
  DIR* dir = ::opendir(dirBytes.constData());
  if (!dir) return {};
  const QByteArray prefix = dirBytes.endsWith('/') ? dirBytes : dirBytes + '/';
  QStringList names;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      isFolder = ::stat((prefix + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!isFolder) names.append(fileNameFromBytes(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());

  QStringList found;
  for (const QString& pattern : patterns) {
    if (pattern.isEmpty()) continue;
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : names)
      if (match.match(matchableFileName(name)).hasMatch()) found.append(name);
  }
  return found;
}

}  // namespace yyf
