/*
 * Connects the signals of the window, the folder watcher and the printer to the handlers that do
 * the work, and gives some buttons keys. The handlers are free functions taking the Tool, which
 * the connections hold by reference. RunTool calls BindEvents once, before the start-up state is
 * set; a second call would run the handlers twice per event.
 */
#include "app/event_table.h"

#include "app/life_cycle.h"
#include "browse/folder_scan.h"
#include "browse/selection.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/printing/printer_object.h"
#include "print/print_job.h"
#include "settings/copies_and_options.h"
#include "settings/margin_settings.h"
#include "settings/paper_settings.h"
#include "settings/print_scheme.h"

#include <QShortcut>
#include <QToolButton>

namespace yyf {

void BindEvents(Tool& tool) {
  MainWindow& w = tool.window;
  // Turns a handler into a slot without parameters, so whatever the signal carries, such as the
  // checked flag of clicked, is dropped.
  auto run = [&tool](void (*handler)(Tool&)) { return [&tool, handler] { handler(tool); }; };

  // With w as the context object the connections end when the window is destroyed, so tool has to
  // live at least that long.
  QObject::connect(w.按钮顺时针90度, &QPushButton::clicked, &w, run(OnRotateClicked));
  // clicked comes from the user or from click(), not from setChecked(), so code that sets the box
  // does not set off the handler.
  QObject::connect(w.选择框_显示边框, &QCheckBox::clicked, &w, run(OnShowBorderClicked));
  QObject::connect(w.编辑框_份数, &EditBox::contentChanged, &w, run(OnCopiesChanged));
  QObject::connect(w.编辑框_份数, &EditBox::spin, &w,
                   [&tool](int direction) { OnCopiesSpin(tool, direction); });
  QObject::connect(w.选择框_自动旋转, &QCheckBox::clicked, &w, run(OnAutoRotateClicked));
  QObject::connect(w.按钮_下一张, &QPushButton::clicked, &w, run(OnNextClicked));
  QObject::connect(w.按钮_上一张, &QPushButton::clicked, &w, run(OnPreviousClicked));
  QObject::connect(w.编辑框_右边距, &EditBox::contentChanged, &w, run(OnMarginRightChanged));
  QObject::connect(w.编辑框_左边距, &EditBox::contentChanged, &w, run(OnMarginLeftChanged));
  QObject::connect(w.编辑框_下边距, &EditBox::contentChanged, &w, run(OnMarginBottomChanged));
  QObject::connect(w.编辑框_上边距, &EditBox::contentChanged, &w, run(OnMarginTopChanged));
  QObject::connect(w.按钮_打印, &QPushButton::clicked, &w, run(OnPrintClicked));
  QObject::connect(w.选择框_统一边距, &QCheckBox::clicked, &w, run(ApplyUniformMargin));
  QObject::connect(w.编辑框_统一边距, &EditBox::contentChanged, &w, run(OnUniformMarginChanged));
  QObject::connect(w.单选框_横向, &QRadioButton::clicked, &w, run(OnLandscapeClicked));
  QObject::connect(w.单选框_纵向, &QRadioButton::clicked, &w, run(OnPortraitClicked));
  QObject::connect(w.组合框_纸张, &ComboBox::itemChosen, &w, run(OnPaperSelected));
  QObject::connect(w.组合框_打印机, &ComboBox::itemChosen, &w, run(OnPrinterSelected));
  QObject::connect(w.组合框_打印方案, &ComboBox::itemChosen, &w, run(OnPrintSchemeChosen));
  QObject::connect(w.组合框_纸张1, &ComboBox::itemChosen, &w, run(OnPositionChosen));
  QObject::connect(w.超级列表框_文件, &FileListView::currentFileChanged, &w,
                   run(OnCurrentFileChanged));
  QObject::connect(w.目录框1, &FolderTree::directoryChanged, &w, run(ScanFolder));
  QObject::connect(w.驱动器框1, &DriveBox::driveChanged, &w, run(OnDriveSelected));
  QObject::connect(w.驱动器框1, &DriveBox::driveRemoved, &w, run(OnDriveRemoved));
  // The watcher is part of the tool's state and outlasts the window; w as context keeps a late
  // change from reaching a window that is gone.
  QObject::connect(&tool.state.Scan.Watcher, &FolderWatcher::changed, &w,
                   [&tool](const FolderChanges& changes) { OnFolderFilesChanged(tool, changes); });
  // The printer component is made by attachPrinter, so that has to run before the binding.
  QObject::connect(w.打印机1, &PrinterObject::jobProgressed, &w,
                   [&tool](const JobProgress& progress) { OnPrintJobProgressed(tool, progress); });

  // Keys for the buttons. A key belongs to its button, so it is taken only
  // while the button is enabled; otherwise it reaches the focused control
  // (Page Down pages the file list, Page Up moves in the folder tree).
  const auto key = [](QKeySequence sequence, QWidget* where, Qt::ShortcutContext context,
                      QAbstractButton* target) {
    // The parent decides when the key is live: Qt leaves a shortcut inactive while its parent
    // widget is hidden or disabled.
    auto* shortcut = new QShortcut(sequence, where);
    shortcut->setContext(context);
    // click() emits clicked, so a key takes the same path as the mouse.
    QObject::connect(shortcut, &QShortcut::activated, target, &QAbstractButton::click);
  };
  key(QKeySequence(Qt::CTRL | Qt::Key_P), w.按钮_打印, Qt::WindowShortcut, w.按钮_打印);
  key(QKeySequence(Qt::Key_PageUp), w.按钮_上一张, Qt::WindowShortcut, w.按钮_上一张);
  key(QKeySequence(Qt::Key_PageDown), w.按钮_下一张, Qt::WindowShortcut, w.按钮_下一张);
  // The copies spinner's arrows take no focus: Up and Down in its box step instead.
  key(QKeySequence(Qt::Key_Up), w.编辑框_份数, Qt::WidgetShortcut, w.编辑框_份数->spinnerUp());
  // WidgetShortcut needs the focus in the box itself, so elsewhere in the window Up and Down keep
  // their usual use.
  key(QKeySequence(Qt::Key_Down), w.编辑框_份数, Qt::WidgetShortcut, w.编辑框_份数->spinnerDown());
}

}  // namespace yyf
