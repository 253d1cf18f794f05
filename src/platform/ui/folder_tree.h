#pragma once

#include <QTreeWidget>

namespace yyf {

// Tree of folders from "/". Writing the current directory expands the tree
// down to it and raises no event; a double-click or Enter on a folder makes
// it the current directory and raises directoryChanged. A folder's
// subfolders are listed when it is expanded, with the system's calls and
// without reading any file, so /proc, FIFOs and the like cannot stall it.
// Names that are not valid UTF-8 are shown decoded; the current directory
// keeps their real bytes (as the file name functions hold them).
class FolderTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent);

  void writeCurrentDirectory(const QString& path);
  QString currentDirectory() const { return current_; }
  // Shows no folder at all (its volume is gone) until the next write; the
  // current directory reads as before.
  void removeAllFolders();

 signals:
  void directoryChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void addRoot();
  QTreeWidgetItem* addFolder(QTreeWidgetItem* parent, const QString& path, const QString& name);
  void populate(QTreeWidgetItem* item);
  bool isOnCurrentPath(const QString& path) const;
  void showPath(const QString& path);
  void open(QTreeWidgetItem* item);

  QIcon folderIcon_;
  QString current_;
};

}  // namespace yyf
