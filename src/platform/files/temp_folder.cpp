#include "platform/files/temp_folder.h"

#include "platform/files/file_io.h"

#include <QFile>
#include <QStringList>

#include <unistd.h>
#include <cstdlib>

namespace yyf {

TempFolder::~TempFolder() {
  removeAll();
}

QString TempFolder::path() const {
  if (!path_.isEmpty()) return path_;
  QStringList bases;
  const QString tmpdir = qEnvironmentVariable("TMPDIR");
  if (tmpdir.startsWith('/')) bases << tmpdir;
  bases << QStringLiteral("/tmp");
  for (QString base : bases) {
    while (base.size() > 1 && base.endsWith('/')) base.chop(1);
    if (base == "/") base.clear();
    QByteArray name = QFile::encodeName(base + "/yinyingfang-XXXXXX");
    if (::mkdtemp(name.data())) {
      path_ = QFile::decodeName(name) + '/';
      break;
    }
  }
  return path_;
}

void TempFolder::recordWritten(const QString& file) {
  if (path_.isEmpty() || !file.startsWith(path_)) return;
  const QString name = file.mid(path_.size());
  if (name.isEmpty() || name.contains('/') || name == "." || name == "..") return;
  written_.insert(file);
}

bool TempFolder::wrote(const QString& file) const {
  return written_.contains(file);
}

void TempFolder::removeAll() {
  for (const QString& file : std::as_const(written_)) deleteFile(file);
  written_.clear();
  if (!path_.isEmpty()) ::rmdir(QFile::encodeName(path_).constData());
  path_.clear();
}

}  // namespace yyf
