// The tool as its own process runs it, brought to an open print dialog: opens the folder given
// as the argument, picks its first file, presses "打印" and says "dialog open" on its output once
// the dialog is up. Whoever started it then ends it.

#include "app/life_cycle.h"
#include "core/main_window.h"

#include <QApplication>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QTimer drive;
  bool pressed = false;
  QObject::connect(&drive, &QTimer::timeout, [&] {
    if (qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      drive.stop();
      std::printf("dialog open\n");
      std::fflush(stdout);
      return;
    }
    if (pressed) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* w = qobject_cast<yyf::MainWindow*>(top);
      if (!w || !w->isVisible()) continue;
      yyf::FileListView* list = w->超级列表框_文件;
      if (list->count() == 0) {
        // As the user opens it: the folder chosen in the tree, then Enter.
        w->目录框1->writeCurrentDirectory(folder);
        QTest::keyClick(w->目录框1, Qt::Key_Return);
        return;
      }
      if (list->selectionModel()->selectedIndexes().isEmpty()) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        return;
      }
      pressed = true;
      // The dialog runs an event loop of its own; this timer goes on in it.
      QMetaObject::invokeMethod(w->按钮_打印, &QPushButton::click, Qt::QueuedConnection);
    }
  });
  drive.start(50);
  return yyf::RunTool(app, [] { return std::make_unique<yyf::MainWindow>(); });
}
