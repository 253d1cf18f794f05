#pragma once

#include <QTreeView>

class QFileSystemModel;

namespace yyf {

// Tree of folders. Writing the current directory expands the tree down to
// it and raises no event; a double-click or Enter on a folder makes it the
// current directory and raises directoryChanged.
class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent);

  void writeCurrentDirectory(const QString& path);
  QString currentDirectory() const { return current_; }

 signals:
  void directoryChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void open(const QModelIndex& index);
  void showPath(const QString& path);

  QFileSystemModel* model_;
  QString current_;
};

}  // namespace yyf
