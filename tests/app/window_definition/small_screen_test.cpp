// The window on a 1366 x 768 screen at 125 %: a logical screen smaller than
// the window's defined size.

#include "core/main_window.h"
#include "support/offscreen_screen.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using yyf::MainWindow;

class SmallScreenTest : public QObject {
  Q_OBJECT

  static void showActive(MainWindow& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }

  // Where a widget shows inside the window, and whether that is all of it.
  static bool wholeInWindow(MainWindow& w, QWidget* widget) {
    const QRect shown(widget->mapTo(&w, QPoint()), widget->size());
    const QRect above(0, 0, w.width(), w.状态条->y());
    return above.contains(shown);
  }

 private slots:
  void screenIsSmall() {
    QCOMPARE(qApp->devicePixelRatio(), 1.25);
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    QVERIFY(screen.width() < MainWindow::kOuterWidth);
    QVERIFY(screen.height() < MainWindow::kOuterHeight);
  }

  // The frame, title bar and status bar are on the screen; the client area
  // scrolls inside.
  void windowFitsTheScreen() {
    MainWindow w;
    showActive(w);
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY2(screen.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(w.frameGeometry().x())
                                                                .arg(w.frameGeometry().y())
                                                                .arg(w.frameGeometry().width())
                                                                .arg(w.frameGeometry().height())));
    QCOMPARE(w.状态条->geometry().bottom(), w.height() - 1);
    QCOMPARE(w.状态条->width(), w.width());
    const auto* scroller = w.findChild<QScrollArea*>();
    QVERIFY(scroller->horizontalScrollBar()->isVisible());
    QVERIFY(scroller->verticalScrollBar()->isVisible());
  }

  // Every component can be scrolled into view, whole.
  void everyComponentCanBeReached() {
    MainWindow w;
    showActive(w);
    auto* scroller = w.findChild<QScrollArea*>();
    const QList<QWidget*> components = w.clientArea()->findChildren<QWidget*>(
        QRegularExpression(QStringLiteral("^(按钮|选择框|编辑框|组合框|单选框|标签|画板_效果图|"
                                          "超级列表框|目录框|驱动器框|分组框)")));
    QVERIFY(components.size() >= 36);
    for (QWidget* widget : components) {
      if (!widget->isVisible()) continue;
      scroller->ensureWidgetVisible(widget, 0, 0);
      QVERIFY2(wholeInWindow(w, widget), qPrintable(widget->objectName()));
    }
  }

  // A keyboard user tabbing to the print button finds it in view.
  void tabbingScrollsToTheFocus() {
    MainWindow w;
    showActive(w);
    QVERIFY(!wholeInWindow(w, w.按钮_打印));
    w.编辑框_右边距->setFocus(Qt::TabFocusReason);
    for (int k = 0; k < 5 && QApplication::focusWidget() != w.按钮_打印; ++k)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.按钮_打印);
    QVERIFY(wholeInWindow(w, w.按钮_打印));
  }
};

int main(int argc, char** argv) {
  yyf::testing::useOffscreenScreen(1366, 768);
  qputenv("QT_SCALE_FACTOR", "1.25");
  QApplication app(argc, argv);
  SmallScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "small_screen_test.moc"
