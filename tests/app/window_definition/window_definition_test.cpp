/*
 * Compares the main window with a table of its components and with fixed values for its size,
 * first states, tab order and status bar. The table drives components(), one test row for each
 * entry, and gives maximised() the places that must not move. Each test builds a MainWindow of its
 * own, so nothing carries over from one to the next. The window is made without the tool's
 * start-up, so boxes hold the entries they are defined with, not the machine's printers or
 * folders. main() sets up the offscreen screen before the application exists.
 */
#include "core/main_window.h"
#include "support/offscreen_screen.h"

#include <QScrollBar>
#include <QtTest>

using yyf::MainWindow;

namespace {

// Separate bits, so that they combine: V | D | T is 1 + 8 + 16 = 25. The tests decide by V, D and
// T. A row without D is expected to be enabled, as the labels are, which carry V alone.
enum Flags { V = 1, H = 2, E = 4, D = 8, T = 16 };

// One row of the expected window. The strings are UTF-8 and are turned into QString before they
// are compared.
struct Component {
  // The object name, by which findChild() looks the widget up; it also names the test row.
  const char* name;
  const char* kind;  // Qt class the component is built on
  // Object name of the parent widget; empty means the window's client area.
  const char* parent;
  // Relative to the parent, as QWidget::geometry() is. A button at 8, 344 in 分组框1, itself at 960,
  // 237, is therefore at 968, 581 in the client area.
  QRect place;
  // What textOf() must return: a caption, a title, an edit's content, or a combo box's items
  // joined by "|".
  const char* text;
  int flags;
};

// The window as it is defined, in definition order.
const Component kComponents[] = {
    {"按钮顺时针90度", "QPushButton", "", {672, 280, 104, 32}, "顺时针90度旋转", V | E | T},
    {"选择框_显示边框", "QCheckBox", "分组框1", {128, 184, 71, 24}, "显示边框", V | E | T},
    {"标签10", "QLabel", "分组框1", {8, 184, 40, 24}, "份数：", V},
    {"编辑框_份数", "QLineEdit", "分组框1", {51, 187, 40, 20}, "1", V | E | T},
    {"选择框_自动旋转", "QCheckBox", "分组框1", {124, 156, 68, 24}, "自动旋转", V | E | T},
    {"按钮_打印机设置", "QPushButton", "分组框1", {64, 40, 80, 22}, "打印机设置", V | D | T},
    {"按钮_下一张", "QPushButton", "分组框1", {96, 344, 80, 22}, "下一张", V | D | T},
    {"按钮_上一张", "QPushButton", "分组框1", {8, 344, 80, 22}, "上一张", V | D | T},
    {"编辑框_右边距", "QLineEdit", "分组框1", {160, 313, 40, 24}, "0.5", V | E | T},
    {"标签9", "QLabel", "分组框1", {112, 312, 40, 24}, "右边距：", V},
    {"编辑框_左边距", "QLineEdit", "分组框1", {56, 313, 40, 24}, "0.5", V | E | T},
    {"标签8", "QLabel", "分组框1", {8, 312, 40, 24}, "左边距：", V},
    {"编辑框_下边距", "QLineEdit", "分组框1", {160, 281, 40, 24}, "0.5", V | E | T},
    {"标签7", "QLabel", "分组框1", {112, 280, 40, 24}, "下边距：", V},
    {"标签6", "QLabel", "分组框1", {8, 280, 40, 24}, "上边距：", V},
    {"编辑框_上边距", "QLineEdit", "分组框1", {56, 281, 40, 24}, "0.5", V | E | T},
    {"标签5", "QLabel", "分组框1", {8, 208, 40, 24}, "位置：", V},
    {"组合框_纸张1", "QComboBox", "分组框1", {51, 211, 152, 20}, "居中|靠左|靠右", V | E | T},
    {"按钮_打印", "QPushButton", "分组框1", {44, 381, 80, 32}, "打印", V | E | T},
    {"标签2", "QLabel", "分组框1", {5, 40, 40, 24}, "打印机：", V},
    {"组合框_打印机", "QComboBox", "分组框1", {8, 64, 192, 20}, "A4|A6（10×15）", V | E | T},
    {"标签4", "QLabel", "分组框1", {5, 16, 56, 24}, "打印方案：", V},
    {"组合框_打印方案",
     "QComboBox",
     "分组框1",
     {64, 18, 136, 24},
     "铺满|标准一寸|标准二寸|小二寸|大二寸|三寸|五寸|原图",
     V | E | T},
    {"标签3", "QLabel", "分组框1", {5, 244, 40, 24}, "边距：", V},
    {"选择框_统一边距", "QCheckBox", "分组框1", {47, 247, 97, 24}, "统一边距(cm)", V | E | T},
    {"编辑框_统一边距", "QLineEdit", "分组框1", {144, 246, 48, 24}, "0.5", V | E | T},
    {"单选框_横向", "QRadioButton", "分组框1", {70, 156, 49, 24}, "横向", V | E | T},
    {"单选框_纵向", "QRadioButton", "分组框1", {16, 156, 49, 24}, "纵向", V | E | T},
    {"标签1", "QLabel", "分组框1", {5, 122, 40, 24}, "纸张：", V},
    {"组合框_纸张", "QComboBox", "分组框1", {48, 125, 152, 20}, "A4|A6（10×15）", V | E | T},
    {"分组框1", "QGroupBox", "", {960, 237, 208, 419}, "", V},
    {"画板_效果图", "yyf::DrawingPanel", "", {0, 232, 600, 424}, "", V},
    {"画板_缩略图", "yyf::DrawingPanel", "", {224, 136, 82, 82}, "", H},
    {"超级列表框_文件", "QListView", "", {203, 5, 973, 224}, "", V | E | T},
    {"目录框1", "QTreeView", "", {0, 32, 200, 198}, "", V | E | T},
    {"驱动器框1", "QComboBox", "", {0, 5, 200, 30}, "", V | E | T},
};

// Gives a widget's text in the form the table uses. The first cast that fits decides;
// QAbstractButton covers push buttons, check boxes and radio buttons alike. Lists, trees and
// drawing panels fit none and give an empty string, as in their rows.
QString textOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  // The drive box is a combo box too, but its items depend on the machine's volumes. It is passed
  // over here and ends as an empty string, which its row expects.
  if (auto* combo = qobject_cast<QComboBox*>(widget);
      combo && !qobject_cast<yyf::DriveBox*>(widget)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items.join(u'|');
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return QString();
}

}  // namespace

class WindowDefinitionTest : public QObject {
  Q_OBJECT

 private slots:
  // On a screen with room for it: the defined outer size, centred.
  void window() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("印影坊2022"));
    // The outer size, frame and title bar included; w.size() would leave those out.
    QCOMPARE(w.frameGeometry().size(), QSize(1189, 706));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Window managers offer no maximise button to a window whose minimum
    // and maximum sizes are equal.
    QVERIFY(w.minimumSize() != w.maximumSize());
    const QRect screen = w.screen()->availableGeometry();
    // center() rounds to whole pixels; a difference of up to 4 either way passes.
    QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 4);
    QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 4);
    // Nothing scrolls: the whole client area is shown.
    const auto* scroller = w.findChild<QScrollArea*>();
    QVERIFY(scroller);
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    QVERIFY(!scroller->verticalScrollBar()->isVisible());
  }

  // Maximised, the components keep their places and the status bar runs
  // along the bottom; restored, the window has its own size again.
  void maximised() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Taken before maximising, as the size that showNormal() has to bring back.
    const QSize normal = w.size();
    w.showMaximized();
    // The window state may change only as events are handled, so the QTRY macros keep checking
    // while the event loop runs.
    QTRY_VERIFY(w.isMaximized());
    const QRect screen = w.screen()->availableGeometry();
    QTRY_COMPARE(w.frameGeometry(), screen);
    for (const Component& c : kComponents) {
      // Children of 分组框1 are skipped, since their places are relative to the box and would not
      // match window coordinates; so is the hidden panel. Wrapping the parent in QByteArray
      // compares the characters, not the pointers.
      if (QByteArray(c.parent) != "" || !(c.flags & V)) continue;
      auto* widget = w.findChild<QWidget*>(QString::fromUtf8(c.name));
      // mapTo() gives window coordinates. They equal the table's only while the client area starts
      // at the window's top left and is not scrolled.
      QCOMPARE(QRect(widget->mapTo(&w, QPoint()), widget->size()), c.place);
    }
    // QRect::bottom() is the last row inside the rectangle, so a bar ending at the edge of a
    // 700-pixel window has 699.
    QCOMPARE(w.状态条->geometry().bottom(), w.height() - 1);
    QCOMPARE(w.状态条->width(), w.width());
    w.showNormal();
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.size(), normal);
  }

  void components_data() {
    QTest::addColumn<int>("row");
    // Only the index goes into the data; the component's name becomes the row's tag, so a failure
    // says which one it was.
    for (int i = 0; i < int(std::size(kComponents)); ++i) QTest::newRow(kComponents[i].name) << i;
  }

  void components() {
    QFETCH(int, row);
    const Component& c = kComponents[row];
    MainWindow w;
    // isVisible() is false for every child of a window that is not shown, so this must come before
    // the checks.
    w.show();
    auto* widget = w.findChild<QWidget*>(QString::fromUtf8(c.name));
    QVERIFY2(widget, c.name);
    // inherits() accepts subclasses, so a class of the program's own passes when it is built on
    // the Qt class named in the table.
    QVERIFY2(widget->inherits(c.kind), widget->metaObject()->className());
    const QString parent = QString::fromUtf8(c.parent);
    QCOMPARE(widget->parentWidget(),
             parent.isEmpty() ? w.clientArea() : w.findChild<QWidget*>(parent));
    QCOMPARE(widget->geometry(), c.place);
    QCOMPARE(textOf(widget), QString::fromUtf8(c.text));
    QCOMPARE(widget->isVisible(), bool(c.flags & V));
    QCOMPARE(widget->isEnabled(), !(c.flags & D));
    // A radio group is one tab stop, on its checked button.
    const auto* radio = qobject_cast<QRadioButton*>(widget);
    // Both radio buttons carry T, but only the checked one may take Tab. For 单选框_横向, unchecked at
    // first, the expected value is true && (false || false), so false, while the next check still
    // expects it to take a click.
    QCOMPARE(bool(widget->focusPolicy() & Qt::TabFocus),
             bool(c.flags & T) && (!radio || radio->isChecked()));
    QCOMPARE(bool(widget->focusPolicy() & Qt::ClickFocus), bool(c.flags & T));
  }

  // Tab follows the window from the top left, Shift+Tab goes back the
  // same way; the radio group is one stop, on its checked button.
  void tabOrder_data() {
    QTest::addColumn<bool>("landscape");
    QTest::newRow("portrait checked") << false;
    QTest::newRow("landscape checked") << true;
  }

  void tabOrder() {
    QFETCH(bool, landscape);
    MainWindow w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The click must land inside the 49 x 24 button: 5 pixels from its left edge and half way
    // down.
    if (landscape) {
      // As a user picks it: a click, then the focus goes on elsewhere.
      QTest::mouseClick(w.单选框_横向, Qt::LeftButton, {}, QPoint(5, 12));
      QVERIFY(w.单选框_横向->isChecked() && !w.单选框_纵向->isChecked());
    }
    // Disabled buttons are left out although their rows carry T, because Qt passes over disabled
    // widgets when tabbing. The radio entry depends on which button is checked.
    const QStringList expected = {"驱动器框1",       "目录框1",
                                  "超级列表框_文件", "按钮顺时针90度",
                                  "组合框_打印方案", "组合框_打印机",
                                  "组合框_纸张",     landscape ? "单选框_横向" : "单选框_纵向",
                                  "选择框_自动旋转", "编辑框_份数",
                                  "选择框_显示边框", "组合框_纸张1",
                                  "选择框_统一边距", "编辑框_统一边距",
                                  "编辑框_上边距",   "编辑框_下边距",
                                  "编辑框_左边距",   "编辑框_右边距",
                                  "按钮_打印"};
    // Notes the focused widget's name, then presses Tab, once for each expected entry. The last
    // press therefore moves past the end of the list. If the focus is lost, the walk stops early
    // and the shorter list fails the comparison.
    const auto walk = [&](Qt::KeyboardModifiers modifiers) {
      QStringList seen;
      for (int k = 0; k < expected.size(); ++k) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) break;
        seen << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab, modifiers);
      }
      return seen;
    };
    w.驱动器框1->setFocus(Qt::TabFocusReason);
    QCOMPARE(walk(Qt::NoModifier), expected);
    QCOMPARE(QApplication::focusWidget(), w.驱动器框1);  // round again
    // The forward walk ended on the first widget, so the way back needs its own start, at the last
    // one. Qt takes Tab with Shift held as a step backwards.
    w.按钮_打印->setFocus(Qt::BacktabFocusReason);
    QStringList backwards = expected;
    std::reverse(backwards.begin(), backwards.end());
    QCOMPARE(walk(Qt::ShiftModifier), backwards);
  }

  void initialStates() {
    MainWindow w;
    QVERIFY(w.选择框_显示边框->isChecked());
    // Right to left puts the check mark's box to the right of its text.
    QCOMPARE(w.选择框_显示边框->layoutDirection(), Qt::RightToLeft);
    QVERIFY(w.选择框_自动旋转->isChecked());
    QVERIFY(w.选择框_统一边距->isChecked());
    QVERIFY(w.单选框_纵向->isChecked());
    QVERIFY(!w.单选框_横向->isChecked());
    QCOMPARE(w.组合框_纸张1->currentIndex(), 0);
    QCOMPARE(w.组合框_打印方案->currentIndex(), 0);
    QCOMPARE(w.组合框_纸张->currentIndex(), 0);
    // Nothing is selected yet, although the box has its two defined items; start-up makes the
    // choice.
    QCOMPARE(w.组合框_打印机->currentIndex(), -1);
    QVERIFY(w.编辑框_份数->spinnerUp() && w.编辑框_份数->spinnerDown());
    // The mask keeps the horizontal part only, so the vertical alignment does not affect the
    // result.
    QCOMPARE(w.编辑框_份数->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(w.超级列表框_文件->count(), 0);
    QCOMPARE(w.超级列表框_文件->viewMode(), QListView::IconMode);
    QCOMPARE(w.超级列表框_文件->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(w.超级列表框_文件->iconSize(), QSize(80, 80));
    // Not sorted: the list keeps the order it is given.
    w.超级列表框_文件->appendItems({QStringLiteral("b.jpg"), QStringLiteral("a.jpg")});
    QCOMPARE(w.超级列表框_文件->itemTitle(0), QStringLiteral("b.jpg"));
    QCOMPARE(w.画板_效果图->background(), QColor(Qt::white));
  }

  void statusBarPanes() {
    MainWindow w;
    w.show();
    // Pane widths and the bar's place are read once the window is on the screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    yyf::StatusBar* bar = w.状态条;
    QCOMPARE(bar->objectName(), QStringLiteral("状态条"));
    QVERIFY(!bar->isSizeGripEnabled());
    QCOMPARE(bar->paneCount(), 5);
    const int widths[] = {100, 70, 300, 80};
    for (int i = 0; i < 4; ++i) QCOMPARE(bar->pane(i)->width(), widths[i]);
    // The fixed panes take 100 + 70 + 300 + 80 = 550 pixels; the last one has no set width, so
    // only a lower bound is checked.
    QVERIFY(bar->pane(4)->width() > 100);  // the rest of the bar
    const QStringList texts = {"", "图片像素：", "", "缩放比例：", ""};
    for (int i = 0; i < 5; ++i) QCOMPARE(bar->paneText(i), texts[i]);
    QCOMPARE(bar->geometry().bottom(), w.height() - 1);
    QCOMPARE(bar->width(), w.width());
  }
};

int main(int argc, char** argv) {
  // Must come before QApplication, which loads its platform plugin when it is constructed;
  // QTEST_MAIN would leave no place for this call. At 1920 x 1080 the 1189 x 706 window fits, so
  // nothing needs to scroll.
  yyf::testing::useOffscreenScreen(1920, 1080);
  QApplication app(argc, argv);
  WindowDefinitionTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "window_definition_test.moc"
