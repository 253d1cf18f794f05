#pragma once

#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/drawing_panel.h"
#include "platform/ui/drive_box.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/file_list_view.h"
#include "platform/ui/folder_tree.h"
#include "platform/ui/status_bar.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

namespace yyf {

class PrinterObject;

// The tool's one window: its components, placed as the window definition
// puts them. Nothing here reacts to events; the event table wires them.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kOuterWidth = 1189;
  static constexpr int kOuterHeight = 706;

  MainWindow();

  // Where the components placed on the window sit: the client area, which
  // scrolls inside the window on a screen too small for it.
  QWidget* clientArea() const { return client_; }

  // In definition order.
  QPushButton* 按钮顺时针90度;
  CheckBox* 选择框_显示边框;
  QLabel* 标签10;
  EditBox* 编辑框_份数;
  CheckBox* 选择框_自动旋转;
  QPushButton* 按钮_打印机设置;
  QPushButton* 按钮_下一张;
  QPushButton* 按钮_上一张;
  EditBox* 编辑框_右边距;
  QLabel* 标签9;
  EditBox* 编辑框_左边距;
  QLabel* 标签8;
  EditBox* 编辑框_下边距;
  QLabel* 标签7;
  QLabel* 标签6;
  EditBox* 编辑框_上边距;
  QLabel* 标签5;
  ComboBox* 组合框_纸张1;
  QPushButton* 按钮_打印;
  QLabel* 标签2;
  ComboBox* 组合框_打印机;
  QLabel* 标签4;
  ComboBox* 组合框_打印方案;
  QLabel* 标签3;
  CheckBox* 选择框_统一边距;
  EditBox* 编辑框_统一边距;
  RadioButton* 单选框_横向;
  RadioButton* 单选框_纵向;
  QLabel* 标签1;
  ComboBox* 组合框_纸张;
  QGroupBox* 分组框1;
  PrinterObject* 打印机1 = nullptr;  // non-visual; the tool's services own it
  DrawingPanel* 画板_效果图;
  DrawingPanel* 画板_缩略图;
  StatusBar* 状态条;
  FileListView* 超级列表框_文件;
  FolderTree* 目录框1;
  DriveBox* 驱动器框1;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void fitOuterSize();
  void keepNormalSize();
  void refitToFrame();
  QScrollArea* scroller_;
  QWidget* client_;  // the client area the components are placed on
  QSize normalSize_;
  QMargins fittedFrame_;
  bool placed_ = false;
};

}  // namespace yyf
