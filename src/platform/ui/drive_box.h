#pragma once

#include "platform/files/mount_watch.h"

#include <QComboBox>

namespace yyf {

// Whether a mount is one a user keeps files on: not a kernel interface, a
// boot or EFI partition, a snap's image, a container's storage or runtime
// state. The root always is, and so are the cards desktops mount under
// /media/<user>, /run/media/<user> and /mnt.
bool isUserVolume(const QByteArray& fileSystemType, const QString& rootPath);

// What is left of drive letters, all of it here. Start-up asks for drive
// "z:" (kStartUpDrive); writeCurrentDrive selects a volume only where its
// root starts with that letter, as on systems that name volumes so, and on
// Linux none does: the box then shows no volume and currentDriveRoot answers
// with the volume of the working directory, which start-up scans. Once the
// tree shows a folder, the box shows that folder's volume (showVolumeOf).
inline const QString kStartUpDrive = QStringLiteral("z:");

// Lists the mounted volumes that hold files, each by its label, and follows
// the mount table while the tool runs: a card mounted appears, one unmounted
// leaves, and the volume shown stays shown.
class DriveBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveBox(QWidget* parent);

  // The first character, upper-cased, names the drive; raises no event.
  void writeCurrentDrive(const QString& drive);
  // Root path of the selected volume, ending in "/"; with none selected,
  // the root of the volume holding the process's working directory.
  QString currentDriveRoot() const;
  // Selects the listed volume that holds the folder, or none; raises no
  // event.
  void showVolumeOf(const QString& folder);

 signals:
  // The user picked a volume.
  void driveChanged();
  // The volume shown was unmounted; the box shows none now.
  void driveRemoved();

 private:
  void refresh();

  MountWatch mounts_;
};

}  // namespace yyf
