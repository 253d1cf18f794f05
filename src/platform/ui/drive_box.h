#pragma once

#include <QComboBox>

namespace yyf {

// Whether a mount is one a user keeps files on: not a kernel interface, a
// boot or EFI partition, a snap's image or a container's storage. The root
// always is.
bool isUserVolume(const QByteArray& fileSystemType, const QString& rootPath);

// Lists the mounted volumes that hold files, each by its label. A "drive" is named by a letter
// only where volumes have letters; elsewhere a write of "z:" selects none
// and a read falls back to the volume of the working directory.
class DriveBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveBox(QWidget* parent);

  void refresh();
  void writeCurrentDrive(const QString& drive);
  // Root path of the selected volume, ending in "/"; with none selected,
  // the root of the volume holding the process's working directory.
  QString currentDriveRoot() const;

 signals:
  void driveChanged();
};

}  // namespace yyf
