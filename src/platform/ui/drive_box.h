#pragma once

#include <QComboBox>

namespace yyf {

// Lists the mounted volumes that hold files. A "drive" is named by a letter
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
