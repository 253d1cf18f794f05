#include "platform/ui/drive_box.h"

#include <QDir>
#include <QStorageInfo>

namespace yyf {

namespace {

bool holdsFiles(const QStorageInfo& volume) {
  static const QList<QByteArray> pseudo = {
      "proc",    "sysfs",     "cgroup",      "cgroup2", "devpts",   "devtmpfs",   "mqueue",
      "debugfs", "tracefs",   "securityfs",  "pstore",  "bpf",      "autofs",     "configfs",
      "fusectl", "hugetlbfs", "binfmt_misc", "nsfs",    "efivarfs", "rpc_pipefs", "squashfs"};
  return volume.isValid() && volume.isReady() && !pseudo.contains(volume.fileSystemType()) &&
         !volume.rootPath().startsWith(QStringLiteral("/proc")) &&
         !volume.rootPath().startsWith(QStringLiteral("/sys")) &&
         !volume.rootPath().startsWith(QStringLiteral("/dev")) &&
         !volume.rootPath().startsWith(QStringLiteral("/run"));
}

QString withSeparator(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace

DriveBox::DriveBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  refresh();
  connect(this, &QComboBox::activated, this, [this] { emit driveChanged(); });
}

void DriveBox::refresh() {
  clear();
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!holdsFiles(volume)) continue;
    const QString root = withSeparator(volume.rootPath());
    const QString name = volume.displayName();
    addItem(name == volume.rootPath() ? root : QStringLiteral("%1 (%2)").arg(name, root), root);
  }
  setCurrentIndex(-1);
}

void DriveBox::writeCurrentDrive(const QString& drive) {
  // Only volumes whose root starts with a drive letter can match.
  const QString letter = drive.left(1).toUpper();
  int found = -1;
  for (int i = 0; i < count() && !letter.isEmpty(); ++i) {
    const QString root = itemData(i).toString();
    if (root.size() >= 2 && root.at(1) == QLatin1Char(':') && root.left(1).toUpper() == letter)
      found = i;
  }
  setCurrentIndex(found);
}

QString DriveBox::currentDriveRoot() const {
  if (currentIndex() >= 0) return itemData(currentIndex()).toString();
  return withSeparator(QStorageInfo(QDir::currentPath()).rootPath());
}

}  // namespace yyf
