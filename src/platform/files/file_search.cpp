#include "platform/files/file_search.h"

#include "platform/files/file_names.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace yyf {

namespace {

// Numbers by value (IMG_2 before IMG_10) and Chinese by the zh collation, on
// the names as shown, so names decoded from GBK sort among the rest; names
// the collation holds equal keep a fixed order by their bytes.
void sortNaturally(QStringList& names) {
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  collator.setNumericMode(true);
  struct Keyed {
    QCollatorSortKey key;
    QString name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(size_t(names.size()));
  for (const QString& name : names)
    keyed.push_back({collator.sortKey(displayFileName(name)), name});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    const int order = a.key.compare(b.key);
    return order != 0 ? order < 0 : a.name < b.name;
  });
  for (qsizetype i = 0; i < names.size(); ++i) names[i] = keyed[size_t(i)].name;
}

// Names of the entries of a folder that are folders, or that are not, in
// natural order. Read with the system's calls: Qt's iterators drop names
// that are not valid UTF-8. A link counts as what it points to, so a link to
// a folder is a folder and a dangling link is a file. Nothing is opened but
// the folder itself, so FIFOs and files of /proc are never read.
QStringList listFolder(const QString& folder, bool folders) {
  if (folder.isEmpty()) return {};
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
    if (isFolder == folders) names.append(fileNameFromBytes(name));
  }
  ::closedir(dir);
  sortNaturally(names);
  return names;
}

}  // namespace

QStringList findFolders(const QString& folder) {
  return listFolder(folder, true);
}

QStringList findFiles(const QString& folder, const QString& pattern) {
  return findFiles(folder, QStringList{pattern});
}

QStringList findFiles(const QString& folder, const QStringList& patterns) {
  const QStringList names = listFolder(folder, false);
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
