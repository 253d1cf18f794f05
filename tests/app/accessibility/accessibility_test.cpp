#include "app/command_line.h"
#include "print/print_job.h"
#include "support/command_line_args.h"
#include "support/list_items.h"
#include "support/tool_fixture.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace yyf;
using yyf::testing::parseArguments;
using yyf::testing::ToolFixture;
using yyf::testing::writePicture;

namespace {

// Every accessible object below root, depth first.
void collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& all) {
  if (!root) return;
  all.append(root);
  for (int i = 0; i < root->childCount(); ++i) collect(root->child(i), all);
}

QString describe(QAccessibleInterface* object) {
  QObject* o = object->object();
  return QStringLiteral("%1 '%2' (role %3)")
      .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?"),
           o ? o->objectName() : QString())
      .arg(int(object->role()));
}

void showActive(MainWindow& w) {
  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void names_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("name");
    const char* const rows[][2] = {
        {"按钮顺时针90度", "顺时针90度旋转"},
        {"选择框_显示边框", "显示边框"},
        {"编辑框_份数", "份数"},
        {"编辑框_份数_up", "份数加一"},
        {"编辑框_份数_down", "份数减一"},
        {"选择框_自动旋转", "自动旋转"},
        {"按钮_打印机设置", "打印机设置"},
        {"按钮_下一张", "下一张"},
        {"按钮_上一张", "上一张"},
        {"编辑框_右边距", "右边距（厘米）"},
        {"编辑框_左边距", "左边距（厘米）"},
        {"编辑框_下边距", "下边距（厘米）"},
        {"编辑框_上边距", "上边距（厘米）"},
        {"组合框_纸张1", "位置"},
        {"按钮_打印", "打印"},
        {"组合框_打印机", "打印机"},
        {"组合框_打印方案", "打印方案"},
        {"选择框_统一边距", "统一边距"},
        {"编辑框_统一边距", "统一边距（厘米）"},
        {"单选框_横向", "横向"},
        {"单选框_纵向", "纵向"},
        {"组合框_纸张", "纸张"},
        {"分组框1", "打印设置"},
        {"画板_效果图", "页面预览"},
        {"状态条", "状态栏"},
        {"超级列表框_文件", "图片文件"},
        {"目录框1", "文件夹"},
        {"驱动器框1", "驱动器"},
    };
    for (const auto& row : rows)
      QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
  }

  // What a screen reader reads is the control's name, not its current value.
  void names() {
    QFETCH(QString, component);
    QFETCH(QString, name);
    ToolFixture f;
    f.w().组合框_纸张->writeSelection(1);
    auto* widget = f.w().findChild<QWidget*>(component);
    QVERIFY(widget);
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(object);
    QCOMPARE(object->text(QAccessible::Name), name);
    // A list's value is its current item.
    if (auto* box = qobject_cast<QComboBox*>(widget))
      QCOMPARE(object->text(QAccessible::Value), box->currentText());
  }

  // The label beside a field is tied to it, both ways.
  void labelsAreBuddies_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    const char* const rows[][2] = {
        {"标签10", "编辑框_份数"},  {"标签9", "编辑框_右边距"},   {"标签8", "编辑框_左边距"},
        {"标签7", "编辑框_下边距"}, {"标签6", "编辑框_上边距"},   {"标签5", "组合框_纸张1"},
        {"标签2", "组合框_打印机"}, {"标签4", "组合框_打印方案"}, {"标签3", "编辑框_统一边距"},
        {"标签1", "组合框_纸张"},
    };
    for (const auto& row : rows)
      QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
  }

  void labelsAreBuddies() {
    QFETCH(QString, label);
    QFETCH(QString, field);
    ToolFixture f;
    auto* labelWidget = f.w().findChild<QLabel*>(label);
    auto* fieldWidget = f.w().findChild<QWidget*>(field);
    QVERIFY(labelWidget && fieldWidget);
    QCOMPARE(labelWidget->buddy(), fieldWidget);
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(fieldWidget);
    bool labelled = false;
    for (const auto& [other, relation] : object->relations(QAccessible::Label))
      labelled = labelled || (other->object() == labelWidget);
    QVERIFY(labelled);
  }

  // The whole accessible tree of the started window: nothing a user can
  // reach by keyboard or click is without a name.
  void noFocusableControlWithoutName() {
    ToolFixture f;
    showActive(f.w());
    QList<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(&f.w()), all);
    int focusable = 0;
    for (QAccessibleInterface* object : all) {
      const QAccessible::State state = object->state();
      const bool pressable =
          object->role() == QAccessible::PushButton || object->role() == QAccessible::ButtonMenu;
      if (state.invisible || !(state.focusable || pressable)) continue;
      if (!qobject_cast<QWidget*>(object->object())) continue;  // items carry their own text
      ++focusable;
      QVERIFY2(!object->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(describe(object)));
    }
    QVERIFY(focusable >= 25);
    // The spinner's arrows take no focus but are buttons a reader offers.
    for (QToolButton* arrow : {f.w().编辑框_份数->spinnerUp(), f.w().编辑框_份数->spinnerDown()})
      QVERIFY(all.contains(QAccessible::queryAccessibleInterface(arrow)));
  }

  // Tab alone reaches every control that is enabled after start-up, and
  // only those.
  void tabReachesEveryEnabledControl() {
    ToolFixture f;
    MainWindow& w = f.w();
    showActive(w);
    QSet<QWidget*> expected;
    for (QWidget* widget : w.findChildren<QWidget*>()) {
      if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible())
        expected.insert(widget);
    }
    QVERIFY(expected.contains(w.编辑框_统一边距) && !expected.contains(w.编辑框_上边距));
    w.驱动器框1->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached;
    for (int k = 0; k < 3 * expected.size() && reached.size() < expected.size(); ++k) {
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused);
      reached.insert(focused);
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    // A group of radio buttons is one stop, on the checked one; the arrow
    // keys move inside it.
    QVERIFY(reached.contains(w.单选框_纵向));
    QVERIFY(!reached.contains(w.单选框_横向));
    w.单选框_纵向->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.单选框_纵向, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.单选框_横向);
    QVERIFY(!expected.contains(w.单选框_横向));
    QCOMPARE(reached, expected);
  }

  void ctrlPPrints() {
    ToolFixture f;
    MainWindow& w = f.w();
    showActive(w);
    QSignalSpy clicks(w.按钮_打印, &QPushButton::clicked);
    w.编辑框_统一边距->setFocus();
    QTest::keyClick(w.编辑框_统一边距, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(clicks.count(), 1);
    // With nothing selected the print job says so instead of printing.
    QCOMPARE(w.状态条->paneText(0), NothingToPrintText());
    QCOMPARE(w.编辑框_统一边距->text(), QStringLiteral("0.5"));
    w.按钮_打印->setEnabled(false);
    QTest::keyClick(w.超级列表框_文件, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(clicks.count(), 1);
  }

  // The spinner's arrows take no focus; Up and Down in the copies box step
  // as they do, and only there.
  void arrowKeysStepTheCopies() {
    ToolFixture f;
    MainWindow& w = f.w();
    showActive(w);
    w.编辑框_份数->setFocus();
    const struct {
      Qt::Key key;
      const char* text;
    } steps[] = {{Qt::Key_Up, "2"},
                 {Qt::Key_Up, "3"},
                 {Qt::Key_Down, "2"},
                 {Qt::Key_Down, "1"},
                 {Qt::Key_Down, "1"}};
    for (const auto& step : steps) {
      QTest::keyClick(w.编辑框_份数, step.key);
      QCOMPARE(w.编辑框_份数->text(), QString::fromUtf8(step.text));
    }
    QCOMPARE(f.state().Copies, 1);
    w.编辑框_统一边距->setFocus();
    QTest::keyClick(w.编辑框_统一边距, Qt::Key_Up);
    QCOMPARE(w.编辑框_份数->text(), QStringLiteral("1"));
    QCOMPARE(w.编辑框_统一边距->text(), QStringLiteral("0.5"));
  }

  // PageUp and PageDown step like the buttons while those are enabled.
  void pageKeysStep() {
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      files << writePicture(dir.filePath(name), 30, 40);
    ToolFixture f;
    MainWindow& w = f.w();
    openFromCommandLine(f, files);
    showActive(w);
    QCOMPARE(f.state().CurrentIndex, 1);
    // Files given on the command line leave the focus in the list.
    QCOMPARE(QApplication::focusWidget(), w.超级列表框_文件);
    const struct {
      Qt::Key key;
      int index;
    } steps[] = {{Qt::Key_PageDown, 2},
                 {Qt::Key_PageDown, 3},
                 {Qt::Key_PageUp, 2},
                 {Qt::Key_PageUp, 1},
                 {Qt::Key_PageDown, 2}};
    for (const auto& step : steps) {
      QTest::keyClick(QApplication::focusWidget(), step.key);
      QCOMPARE(f.state().CurrentIndex, step.index);
      QCOMPARE(w.按钮_上一张->isEnabled(), step.index > 1);
      QCOMPARE(w.按钮_下一张->isEnabled(), step.index < 3);
    }
    // The working list is what it was: the keys did not move the list's selection.
    QCOMPARE(f.state().PictureFiles.count(), 3);
    QCOMPARE(testing::selectedCount(*w.超级列表框_文件), 3);
  }

  // While its button is disabled a page key is the focused control's: Page
  // Down pages the file list with one picture selected, Page Up moves up
  // the folder tree.
  void pageKeysReachTheFocusedControl_data() {
    QTest::addColumn<bool>("inTree");
    QTest::addColumn<int>("key");
    QTest::newRow("Page Down in the file list") << false << int(Qt::Key_PageDown);
    QTest::newRow("Page Up in the file list") << false << int(Qt::Key_PageUp);
    QTest::newRow("Page Up in the folder tree") << true << int(Qt::Key_PageUp);
    QTest::newRow("Page Down in the folder tree") << true << int(Qt::Key_PageDown);
  }

  void pageKeysReachTheFocusedControl() {
    QFETCH(bool, inTree);
    QFETCH(int, key);
    const bool down = key == Qt::Key_PageDown;
    QTemporaryDir dir;
    QStringList files;
    for (int k = 0; k < 60; ++k)
      files << writePicture(dir.filePath(QStringLiteral("p%1.jpg").arg(k, 2, 10, QChar('0'))), 6,
                            8);
    for (int k = 0; k < 30; ++k) QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("f%1").arg(k)));
    ToolFixture f;
    MainWindow& w = f.w();
    // One picture in the middle of the list: both buttons stay disabled.
    openFromCommandLine(f, {files[down ? 0 : 59]});
    showActive(w);
    QVERIFY(!w.按钮_上一张->isEnabled() && !w.按钮_下一张->isEnabled());
    QWidget* target = w.超级列表框_文件;
    if (inTree) {
      // The shown folder's node is current; its 30 subfolders are listed below it.
      target = w.目录框1;
      if (down) w.目录框1->setCurrentItem(w.目录框1->topLevelItem(0));
    }
    target->setFocus(Qt::TabFocusReason);
    const auto current = [&]() -> QPersistentModelIndex {
      if (inTree) return w.目录框1->currentIndex();
      return w.超级列表框_文件->currentIndex();
    };
    const QPersistentModelIndex before = current();
    QVERIFY(before.isValid());
    const int beforeIndex = f.state().CurrentIndex;
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(current() != before);
    if (inTree) {
      QCOMPARE(f.state().CurrentIndex, beforeIndex);  // the tree does not touch the selection
      return;
    }
    // The list paged: one picture, further down or up, is now the working list.
    const int row = w.超级列表框_文件->currentItemIndex();
    QVERIFY(down ? row > 1 : row < 58);
    QCOMPARE(f.state().PictureFiles.count(), 1);
    QCOMPARE(f.state().PictureFiles.at(1).Path, files[row]);
  }

 private:
  static void openFromCommandLine(ToolFixture& f, const QStringList& files) {
    OpenCommandLine(f.tool, parseArguments(files));
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
