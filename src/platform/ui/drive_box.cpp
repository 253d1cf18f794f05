#include "platform/ui/drive_box.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace yyf {

namespace {

bool isUnder(const QString& path, const QString& folder) {
  // The added slash keeps the match to whole folder names: "/boot/efi" is under "/boot",
  // "/bootdata" is not.
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString withSeparator(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace

bool isUserVolume(const QByteArray& fileSystemType, const QString& rootPath) {
  if (rootPath == QLatin1String("/")) return true;
  // Kernel interfaces, and the system's own images and layers.
  static const QList<QByteArray> systemTypes = {
      "proc",          "sysfs",      "cgroup",      "cgroup2",        "devpts",      "devtmpfs",
      "mqueue",        "debugfs",    "tracefs",     "securityfs",     "pstore",      "bpf",
      "autofs",        "configfs",   "fusectl",     "hugetlbfs",      "binfmt_misc", "nsfs",
      "efivarfs",      "rpc_pipefs", "selinuxfs",   "ramfs",          "squashfs",    "overlay",
      "fuse.snapfuse", "fuse.lxcfs", "fuse.portal", "fuse.gvfsd-fuse"};
  // Boot and EFI partitions, snaps, container storage, and runtime state.
  static const QStringList systemFolders = {"/proc",
                                            "/sys",
                                            "/dev",
                                            "/run",
                                            "/boot",
                                            "/efi",
                                            "/snap",
                                            "/var/snap",
                                            "/var/lib/snapd",
                                            "/var/lib/docker",
                                            "/var/lib/containers",
                                            "/var/lib/lxc",
                                            "/var/lib/lxd",
                                            "/var/lib/kubelet",
                                            "/var/lib/flatpak"};
  if (systemTypes.contains(fileSystemType)) return false;
  // Of runtime state, only where desktops mount cards.
  if (isUnder(rootPath, QStringLiteral("/run/media"))) return true;
  for (const QString& folder : systemFolders)
    if (isUnder(rootPath, folder)) return false;
  return true;
}

DriveBox::DriveBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  refresh();
  connect(this, &QComboBox::activated, this, [this] { emit driveChanged(); });
  connect(&mounts_, &MountWatch::mountsChanged, this, &DriveBox::refresh);
}

void DriveBox::refresh() {
  QList<std::pair<QString, QString>> volumes;  // shown name, root
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // A container mounts single files too (/etc/hosts); only folders hold files.
    if (!volume.isValid() || !volume.isReady() ||
        !isUserVolume(volume.fileSystemType(), volume.rootPath()) ||
        !QFileInfo(volume.rootPath()).isDir())
      continue;
    const QString root = withSeparator(volume.rootPath());
    // The label where the volume has one (a card shows by it), else its root.
    const QString name = volume.displayName();
    volumes.append(
        {name == volume.rootPath() ? root : QStringLiteral("%1 (%2)").arg(name, root), root});
  }
  // Every mount changes the table, most of them none of these.
  bool same = volumes.size() == count();
  for (int i = 0; same && i < count(); ++i)
    same = itemText(i) == volumes[i].first && itemData(i).toString() == volumes[i].second;
  if (same) return;
  const QString shown = currentIndex() >= 0 ? itemData(currentIndex()).toString() : QString();
  clear();
  for (const auto& [name, root] : volumes) addItem(name, root);
  const int kept = shown.isEmpty() ? -1 : findData(shown);
  setCurrentIndex(kept);
  if (!shown.isEmpty() && kept < 0) emit driveRemoved();
}

void DriveBox::writeCurrentDrive(const QString& drive) {
  // Only volumes whose root starts with a drive letter can match.
  const QString letter = drive.left(1).toUpper();
  // Stays -1 for an empty name or when no root matches, which clears the selection. "d:" matches a
  // root "D:/", and of several matches the last one wins.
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

void DriveBox::showVolumeOf(const QString& folder) {
  // A folder that is gone lies on the volume of its nearest parent.
  QString path = QDir::cleanPath(folder);
  while (!path.isEmpty() && path != QLatin1String("/") && !QFileInfo::exists(path))
    path = QFileInfo(path).path();
  const QStorageInfo volume(path);
  setCurrentIndex(volume.isValid() ? findData(withSeparator(volume.rootPath())) : -1);
}

}  // namespace yyf
