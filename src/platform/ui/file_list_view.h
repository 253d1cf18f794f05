#pragma once

#include <QImage>
#include <QListWidget>
#include <QVector>

namespace yyf {

// Images of one size, added one at a time; a larger picture keeps only its
// top-left corner.
class ImageList {
 public:
  explicit ImageList(QSize imageSize = QSize(80, 80)) : size_(imageSize) {}

  int add(const QImage& picture);
  int count() const { return images_.size(); }
  const QImage& at(int index) const { return images_.at(index); }
  QSize imageSize() const { return size_; }

 private:
  QSize size_;
  QVector<QImage> images_;
};

// Large-icon list with several items selectable at once. currentFileChanged
// fires once for every input that changes the selection or moves the focus
// to another item (click, Ctrl+ and Shift+click, keys, rubber band), after
// the list has applied all of that input; a mouse gesture counts when its
// button is let go. Clearing the list, or the focus that Qt puts on an item
// when the list is tabbed into, raises nothing.
class FileListView : public QListWidget {
  Q_OBJECT

 public:
  explicit FileListView(QWidget* parent);

  void deleteAllItems();
  int appendItem(const QString& title);
  void setIconList(const ImageList& images);
  void setItemIcon(int item, int image);
  const ImageList& iconList() const { return icons_; }

  int firstSelected() const;                 // -1 when none
  int currentItemIndex() const;              // the focused item; -1 when none
  QVector<int> selectedItemIndexes() const;  // ascending
  QString itemTitle(int item) const;

 signals:
  void currentFileChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  template <typename Input>
  void afterInput(Input input);
  void noteChange();

  ImageList icons_;
  bool quiet_ = false;  // focus moves that no user pick made
  int inputDepth_ = 0;
  bool buttonHeld_ = false;
  bool changed_ = false;
};

}  // namespace yyf
