#pragma once

#include "platform/ui/file_list_model.h"
#include "platform/ui/image_list.h"

#include <QImage>
#include <QListView>
#include <QStringList>
#include <QVector>

#include <utility>

namespace yyf {

// Large-icon list with several items selectable at once. Items show the name
// as the user reads it, wrapped to two lines under the icon, in cells of one
// fixed size; they keep the real name for opening the file. currentFileChanged
// fires once for every input that changes the selection or moves the focus
// to another item (click, Ctrl+ and Shift+click, keys, rubber band), after
// the list has applied all of that input; a mouse gesture counts when its
// button is let go. Clearing the list, or the focus that Qt puts on an item
// when the list is tabbed into, raises nothing.
class FileListView : public QListView {
  Q_OBJECT

 public:
  explicit FileListView(QWidget* parent);

  int count() const { return files_->count(); }
  void deleteAllItems();
  // The title shown is the name as displayFileName decodes it.
  int appendItem(const QString& fileName);
  // Many at once, in one insertion, the i-th showing slot firstImage + i of the icon list
  // (none for -1).
  void appendItems(const QStringList& fileNames, int firstImage = -1);
  // An item put in at row (the items from there on move down one), showing
  // a new, empty slot at the end of the icon list; returns the slot.
  int insertFileItem(int row, const QString& fileName);
  void setIconList(const ImageList& images);
  void setItemIcon(int item, int image);
  int itemImage(int item) const;  // the slot the item shows; -1 for none
  // Fills a slot of the icon list as its image arrives; items showing it
  // repaint.
  void fillImage(int image, const QImage& picture);
  // Marks an item whose file can no longer be read, or clears the mark; its
  // tip and its description for screen readers say so.
  void setItemUnreadable(int item, bool unreadable);
  bool itemUnreadable(int item) const;
  const ImageList& iconList() const { return files_->iconList(); }

  // Selects exactly these items and puts the focus on current (-1: leaves
  // it), in one step whatever their number, raising nothing: the caller runs
  // what the pick means.
  void selectItems(QVector<int> items, int current);

  int firstSelected() const;                 // -1 when none
  int currentItemIndex() const;              // the focused item; -1 when none
  QVector<int> selectedItemIndexes() const;  // ascending
  QString itemTitle(int item) const;
  QString itemFileName(int item) const;  // the real name, as the folder holds it
  // The items the viewport shows, first and last; -1, -1 when none.
  std::pair<int, int> visibleItems() const;

 signals:
  void currentFileChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  template <typename Input>
  void afterInput(Input input);
  void noteChange();

  FileListModel* files_;
  bool quiet_ = false;  // focus moves that no user pick made
  int inputDepth_ = 0;
  bool buttonHeld_ = false;
  bool changed_ = false;
};

}  // namespace yyf
