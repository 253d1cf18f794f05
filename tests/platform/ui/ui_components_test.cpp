/*
 * Drives the yyf widgets (text box, combo box, check and radio buttons, file list, drawing panel,
 * drive box, folder tree) through both program writes and simulated user input. The usual pattern
 * is to build a widget, connect a lambda that counts events or records what the widget reports at
 * that moment, act, then compare. This pins down which actions raise an event, how often, and
 * whether the widget's state is already updated when it does. A test with a partner of the same
 * name ending in _data runs once per row of that table. The class has no fields and the tests
 * build their own widgets, so none relies on another having run first.
 */
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/drawing_panel.h"
#include "platform/ui/drive_box.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/file_list_view.h"
#include "platform/ui/folder_tree.h"
#include "support/label_glyphs.h"
#include "support/list_items.h"

#include <QClipboard>
#include <QStorageInfo>
#include <QToolButton>
#include <QtTest>

using namespace yyf;
using Filter = EditBox::InputFilter;

// addColumn and QFETCH carry the filter through Qt's meta-type system, which needs this
// declaration. It has to stand at global scope and before the first use of the type in a column.
Q_DECLARE_METATYPE(yyf::EditBox::InputFilter)

namespace {

// Types each character as a key press carrying that text, so characters
// beyond ASCII can be typed too.
void type(QWidget* widget, const QString& text) {
  // Sends one UTF-16 unit per key event, so a character outside the Basic Multilingual Plane would
  // arrive as two halves. The key code is unknown on purpose: only the event's text tells the
  // widget what was typed.
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class UiComponentsTest : public QObject {
  Q_OBJECT

 private slots:
  // A text write raises content-changed exactly once, inside the write,
  // also when the text stays the same.
  void editBoxWriteRaisesChangeSynchronously() {
    EditBox box(Filter::Decimal, nullptr);
    QStringList seen;
    // Records the text as read inside the handler, so the comparisons below fail if the signal
    // comes before the new text is in place. No event loop runs in between, so a queued signal
    // would be missed too.
    connect(&box, &EditBox::contentChanged, [&] { seen << box.text(); });
    box.writeText("0.5");
    QCOMPARE(seen, QStringList({"0.5"}));
    box.writeText("0.5");
    QCOMPARE(seen, QStringList({"0.5", "0.5"}));
    box.setText("7");  // a plain Qt write is not a component write
    QCOMPARE(seen.size(), 2);
  }

  // The length of the expected text is also the expected number of changes, so rows here can only
  // hold plain characters that are each kept or dropped. "x 2e3" becomes "23" and must raise two
  // changes.
  void typedCharacters_data() {
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer digits and minus") << Filter::Integer << "-12"
                                              << "-12";
    QTest::newRow("integer drops point") << Filter::Integer << "1.5"
                                         << "15";
    QTest::newRow("integer drops letters") << Filter::Integer << "a1b"
                                           << "1";
    QTest::newRow("decimal keeps point") << Filter::Decimal << "-1.5"
                                         << "-1.5";
    QTest::newRow("decimal drops letters and space") << Filter::Decimal << "x 2e3"
                                                     << "23";
    // A full-width digit counts as a digit in Unicode, so a filter built on QChar::isDigit would
    // let it in. Nothing may be accepted here, which also means zero changes.
    QTest::newRow("decimal drops full-width digit") << Filter::Decimal << "２"
                                                    << "";
    QTest::newRow("unfiltered keeps all") << Filter::Any << "a b"
                                          << "a b";
  }

  void typedCharacters() {
    QFETCH(Filter, filter);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    EditBox box(filter, nullptr);
    box.show();
    int changes = 0;
    connect(&box, &EditBox::contentChanged, [&] { ++changes; });
    type(&box, typed);
    QCOMPARE(box.text(), text);
    QCOMPARE(changes, text.size());  // one change per accepted keystroke
  }

  // What an input method composes is typed too: full-width digits and
  // letters from a Chinese input method are dropped, the rest kept.
  void inputMethodCommitsAreFiltered() {
    EditBox box(Filter::Decimal, nullptr);
    box.show();
    box.setFocus();
    int changes = 0;
    connect(&box, &EditBox::contentChanged, [&] { ++changes; });
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("１2厘米.5"));
    // sendEvent delivers before it returns, so the result can be compared at once. Of the
    // committed text the full-width 1 and the two Chinese letters go, while 2, the point and 5
    // stay.
    QApplication::sendEvent(&box, &commit);
    QCOMPARE(box.text(), QStringLiteral("2.5"));
    // Three characters were accepted but they came in one commit, so there is one change, unlike
    // typing, where each accepted key gives its own.
    QCOMPARE(changes, 1);
  }

  // The filter covers typed and composed text only. Pasted letters go into an Integer box
  // unchanged, and editing keys still work.
  void backspaceAndPastePass() {
    EditBox box(Filter::Integer, nullptr);
    box.show();
    box.setFocus();
    int changes = 0;
    connect(&box, &EditBox::contentChanged, [&] { ++changes; });
    QGuiApplication::clipboard()->setText("abc");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), QStringLiteral("abc"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("ab"));
    // One change for the whole paste, whatever its length, and one for the backspace.
    QCOMPARE(changes, 2);
  }

  void spinnerRaisesDirectionAndKeepsText() {
    EditBox box(Filter::Integer, nullptr);
    box.setGeometry(0, 0, 40, 20);
    box.attachSpinner();
    box.setText("5");
    box.show();
    QList<int> spins;
    int changes = 0;
    connect(&box, &EditBox::spin, [&](int d) { spins << d; });
    connect(&box, &EditBox::contentChanged, [&] { ++changes; });
    QTest::mouseClick(box.spinnerUp(), Qt::LeftButton);
    QTest::mouseClick(box.spinnerDown(), Qt::LeftButton);
    // The spinner only reports a direction, +1 for up and -1 for down. The number in the box is
    // left for the listener to change, hence the unchanged "5" and the zero changes below.
    QCOMPARE(spins, QList<int>({+1, -1}));
    QCOMPARE(box.text(), QStringLiteral("5"));
    QCOMPARE(changes, 0);
    // QRect::right() is left + width - 1, so in this box 40 pixels wide a button flush with the
    // edge has right() 39 and passes; 40 would mean it is cut off.
    QVERIFY(box.spinnerUp()->geometry().right() < box.width());
  }

  // A written index is clamped to the range from -1 to items - 1. With 3 items, 7 becomes 2 and -4
  // becomes -1; with no items the upper end is itself -1, so 0 selects nothing.
  void comboSelectionWriteIsClampedAndSilent_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("selected");
    QTest::newRow("0 on empty selects nothing") << 0 << 0 << -1;
    QTest::newRow("in range") << 3 << 1 << 1;
    QTest::newRow("past the end") << 3 << 7 << 2;
    QTest::newRow("below -1") << 3 << -4 << -1;
    QTest::newRow("none") << 3 << -1 << -1;
  }

  void comboSelectionWriteIsClampedAndSilent() {
    QFETCH(int, items);
    QFETCH(int, written);
    QFETCH(int, selected);
    ComboBox box(nullptr);
    // Adding returns the new item's index. Each item's text is its own index, which lets the
    // displayed text be checked against the selection further down.
    for (int i = 0; i < items; ++i) QCOMPARE(box.addItemWithData(QString::number(i), i + 1), i);
    // A QComboBox selects the first item added to an empty box by itself. Clearing that gives
    // every row the same start, and doing it before connecting keeps it out of the count.
    box.writeSelection(-1);
    int chosen = 0;
    connect(&box, &ComboBox::itemChosen, [&] { ++chosen; });
    box.writeSelection(written);
    QCOMPARE(box.selection(), selected);
    QCOMPARE(box.displayedText(), selected < 0 ? QString() : QString::number(selected));
    QCOMPARE(chosen, 0);
  }

  void comboItemTextAndData() {
    ComboBox box(nullptr);
    box.addItemWithData("一", 1);
    box.addItemWithData("二", 2);
    QCOMPARE(box.itemTextAt(1), QStringLiteral("二"));
    // An index past the end and a negative one both give an empty text instead of failing.
    QCOMPARE(box.itemTextAt(2), QString());
    QCOMPARE(box.itemTextAt(-1), QString());
    QCOMPARE(box.itemData(1).toInt(), 2);
  }

  void comboUserPickRaisesItemChosen() {
    ComboBox box(nullptr);
    box.addItem("A4");
    box.addItem("A6");
    box.writeSelection(0);
    box.show();
    // -2 is neither an item nor the -1 that stands for no selection, so an event that never came
    // can be told from one that came with nothing selected.
    int seenSelection = -2;
    connect(&box, &ComboBox::itemChosen, [&] { seenSelection = box.selection(); });
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(seenSelection, 1);  // the selection has changed before the event
  }

  void checkWriteRaisesNoClick() {
    CheckBox box("x", nullptr);
    box.show();
    int clicks = 0;
    bool checkedAtClick = false;
    // Listens to clicked, not toggled: Qt raises toggled for program writes as well, and only
    // clicked separates the user's action from setChecked.
    connect(&box, &QCheckBox::clicked, [&] {
      ++clicks;
      checkedAtClick = box.isChecked();
    });
    box.setChecked(true);
    box.setChecked(false);
    QCOMPARE(clicks, 0);
    // Clicks close to the left edge because a check box reacts only over its indicator and label.
    // The label is a single letter, so the centre of a wide box could miss both.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    QCOMPARE(clicks, 1);
    QVERIFY(checkedAtClick);
  }

  void radioWriteLeavesTheOtherAlone() {
    // Qt makes radio buttons under one parent exclude each other by default. The writes here must
    // get round that, so both buttons can be checked at once, while a user's click must still
    // enforce it.
    QWidget group;
    RadioButton portrait("纵向", &group);
    RadioButton landscape("横向", &group);
    portrait.setGeometry(0, 0, 60, 24);
    landscape.setGeometry(70, 0, 60, 24);
    portrait.writeChecked(true);
    group.show();
    int clicks = 0;
    connect(&landscape, &QRadioButton::clicked, [&] { ++clicks; });
    landscape.writeChecked(true);
    QVERIFY(portrait.isChecked());
    QVERIFY(landscape.isChecked());
    QCOMPARE(clicks, 0);
    // Unchecks the button so that the click below starts from an unchecked one and has to clear
    // the other button as well.
    landscape.writeChecked(false);
    QTest::mouseClick(&landscape, Qt::LeftButton, {}, QPoint(5, 12));
    QVERIFY(landscape.isChecked());
    QVERIFY(!portrait.isChecked());
    QCOMPARE(clicks, 1);
    // Clicking the checked button still raises its event.
    QTest::mouseClick(&landscape, Qt::LeftButton, {}, QPoint(5, 12));
    QCOMPARE(clicks, 2);
  }

  // Every input that changes the selection or moves the focus is reported
  // once, after the list has applied all of it. Steps: "click N", "ctrl N",
  // "shift N" (mouse on item N), "key K" with K one of Right, ShiftRight,
  // CtrlRight, CtrlA, Space; "band N" drags a rubber band from below the
  // last row up to item N.
  void fileListReportsEverySelectionChange_data() {
    // The expected selection is listed in ascending order, not in the order of the clicks: ctrl 9,
    // 3, 7 gives 3, 7, 9. The current item is the focused one, which need not be selected.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("events");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<int>("current");

    QTest::newRow("ctrl+clicks") << QStringList{"ctrl 9", "ctrl 3", "ctrl 7"} << 3
                                 << QVector<int>{3, 7, 9} << 7;
    // The second Ctrl+click on 7 takes it out of the selection but leaves the focus there, so the
    // current item is 7 while only 3 and 9 are selected.
    QTest::newRow("ctrl+click on the focused item")
        << QStringList{"ctrl 9", "ctrl 3", "ctrl 7", "ctrl 7"} << 4 << QVector<int>{3, 9} << 7;
    QTest::newRow("shift+click") << QStringList{"click 1", "shift 3"} << 2 << QVector<int>{1, 2, 3}
                                 << 3;
    QTest::newRow("click inside a selection")
        << QStringList{"click 1", "shift 3", "click 2"} << 3 << QVector<int>{2} << 2;
    // The second click changes neither selection nor focus, so it raises nothing and one event is
    // expected for two steps.
    QTest::newRow("click on the only selected item")
        << QStringList{"click 3", "click 3"} << 1 << QVector<int>{3} << 3;
    QTest::newRow("ctrl+a") << QStringList{"click 4", "key CtrlA"} << 2
                            << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << 4;
    QTest::newRow("shift+arrows") << QStringList{"click 4", "key ShiftRight", "key ShiftRight"} << 3
                                  << QVector<int>{4, 5, 6} << 6;
    QTest::newRow("arrow") << QStringList{"click 4", "key Right"} << 2 << QVector<int>{5} << 5;
    // Ctrl+Right moves the focus to 5 and leaves 4 selected, and that alone counts as an event.
    // Space then adds 5, which makes three.
    QTest::newRow("focus moved, then space")
        << QStringList{"click 4", "key CtrlRight", "key Space"} << 3 << QVector<int>{4, 5} << 5;
    // What a band covers depends on the layout, so the empty selection and the -2 are placeholders
    // that the test fills in from the real item positions.
    QTest::newRow("rubber band") << QStringList{"click 0", "band 1"} << 2 << QVector<int>{} << -2;
  }

  void fileListReportsEverySelectionChange() {
    QFETCH(QStringList, steps);
    QFETCH(int, events);
    QFETCH(QVector<int>, selected);
    QFETCH(int, current);
    FileListView list(nullptr);
    list.resize(900, 400);
    // Twelve items, to match the 0 to 11 expected by the Ctrl+A row. Change both together.
    for (int i = 0; i < 12; ++i) list.appendItem(QStringLiteral("f%1.jpg").arg(i));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    QList<QVector<int>> seen;
    int seenCurrent = -1;
    // Stores the selection as it stands during the event. An event raised halfway through an
    // update would leave a partial selection here and fail the comparison with the final one.
    connect(&list, &FileListView::currentFileChanged, [&] {
      seen << list.selectedItemIndexes();
      seenCurrent = list.currentItemIndex();
    });
    const auto centre = [&](int row) { return testing::itemRect(list, row).center(); };
    const QMap<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {"Right", {Qt::Key_Right, {}}},
        {"ShiftRight", {Qt::Key_Right, Qt::ShiftModifier}},
        {"CtrlRight", {Qt::Key_Right, Qt::ControlModifier}},
        {"CtrlA", {Qt::Key_A, Qt::ControlModifier}},
        {"Space", {Qt::Key_Space, {}}}};
    for (const QString& step : steps) {
      const QString kind = step.section(u' ', 0, 0);
      const QString what = step.section(u' ', 1, 1);
      if (kind == "key") {
        // Looking up a name the map lacks gives a default pair, not an error, so every key step
        // used in the table needs its entry above.
        QTest::keyClick(&list, keys[what].first, keys[what].second);
      } else if (kind == "band") {
        // From the empty space below the last row, up to the item: every
        // item the band touches is selected.
        QRect items;
        for (int i = 0; i < list.count(); ++i) items |= testing::itemRect(list, i);
        // The press must land on no item, otherwise it would pick that item instead of starting a
        // band.
        const QPoint from(items.left() + 2, items.bottom() + 20);
        const QPoint to = centre(what.toInt());
        // The drag goes upwards, so the rectangle built from its two points has a negative height
        // until normalized() swaps its edges.
        const QRect band = QRect(from, to).normalized();
        for (int i = 0; i < list.count(); ++i)
          if (testing::itemRect(list, i).intersects(band)) selected << i;
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
        // Moves in quarters of the way, the last one ending exactly on the target. Selections made
        // along the way must not be reported.
        for (int k = 1; k <= 4; ++k) {
          // Built by hand to say that the left button is held during the move, without which the
          // view does not treat it as a drag.
          QMouseEvent move(QEvent::MouseMove, from + (to - from) * k / 4,
                           list.viewport()->mapToGlobal(from + (to - from) * k / 4), Qt::NoButton,
                           Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(list.viewport(), &move);
        }
        // The one event comes from the "click 0" before the band, so a band step belongs second in
        // its row, after exactly one reported step.
        QCOMPARE(seen.size(), 1);  // nothing until the button is let go
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, to);
      } else {
        const Qt::KeyboardModifiers modifiers = kind == "ctrl"    ? Qt::ControlModifier
                                                : kind == "shift" ? Qt::ShiftModifier
                                                                  : Qt::NoModifier;
        // Mouse events go to the viewport, the child widget that receives them in a Qt scroll
        // area, while key events go to the list itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, centre(what.toInt()));
      }
    }
    if (current == -2) current = list.currentItemIndex();  // wherever the band left it
    // Guards selected.first() below, which must not be called on an empty list. In the same way
    // the size check on the next line comes before seen.last(), and every row expects at least one
    // event.
    QVERIFY(!selected.isEmpty());
    QCOMPARE(seen.size(), events);
    QCOMPARE(seen.last(), selected);
    QCOMPARE(list.selectedItemIndexes(), selected);
    QCOMPARE(seenCurrent, current);
    QCOMPARE(list.firstSelected(), selected.first());
    // Emptying the list drops selection and focus, yet it is the program's doing, so the event
    // count must stay where it was.
    list.deleteAllItems();
    QCOMPARE(seen.size(), events);
    QCOMPARE(list.firstSelected(), -1);
    QCOMPARE(list.currentItemIndex(), -1);
  }

  // Tabbing into a list without a focused item lets Qt focus one without
  // selecting it: that is no pick of the user's, but the first click on that
  // item, or Space, is.
  void tabbingIntoTheList_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("click on the focused item") << true;
    QTest::newRow("space") << false;
  }

  void tabbingIntoTheList() {
    QFETCH(bool, click);
    QWidget window;
    // Created before the list because Qt's default tab order follows creation order, so Tab from
    // here leads into the list.
    QLineEdit before(&window);
    FileListView list(&window);
    list.setGeometry(0, 30, 400, 200);
    for (int i = 0; i < 3; ++i) list.appendItem(QStringLiteral("f%1.jpg").arg(i));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QVector<int>> seen;
    connect(&list, &FileListView::currentFileChanged, [&] { seen << list.selectedItemIndexes(); });
    before.setFocus();
    QTest::keyClick(&before, Qt::Key_Tab);
    QTRY_VERIFY(list.hasFocus());
    // The focus now rests on item 0 but nothing has been reported. The click or Space that follows
    // must raise the first and only event, with item 0 already selected.
    QCOMPARE(seen.size(), 0);
    QCOMPARE(list.currentItemIndex(), 0);
    if (click) {
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, testing::itemRect(list, 0).center());
    } else {
      QTest::keyClick(&list, Qt::Key_Space);
    }
    QCOMPARE(seen, QList<QVector<int>>{{0}});
  }

  // A selected thumbnail's label shows every row of text the same label
  // shows unselected, on the highlight; a broken file's too.
  void selectedLabelsShowTheWholeName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withIcon");
    const char* const names[] = {"IMG_20231015_123456789.jpg", "春节全家福照片二零二三年一月.png",
                                 "a.jpg"};
    // Each name gives two rows, with and without an icon, so the three names make six.
    for (const char* name : names) {
      QTest::newRow(QByteArray(name) + " picture") << QString::fromUtf8(name) << true;
      QTest::newRow(QByteArray(name) + " broken") << QString::fromUtf8(name) << false;
    }
  }

  void selectedLabelsShowTheWholeName() {
    QFETCH(QString, name);
    QFETCH(bool, withIcon);
    yyf::testing::TwoLabels labels(name, withIcon);
    QVERIFY(!labels.shot.isNull());
    // Item 1 is the unselected label and item 0 the selected one. Both are read from the same
    // shot, so their rows can be compared directly.
    const QVector<int> plain = yyf::testing::labelGlyphRows(labels.list, labels.shot, 1, false);
    const QVector<int> selected = yyf::testing::labelGlyphRows(labels.list, labels.shot, 0, true);
    // Without this check an empty result would let the loop below pass without comparing anything.
    // The loop works one way only: the selected label may have extra rows but may not lack any.
    QVERIFY(!plain.isEmpty());
    for (int row : plain) QVERIFY2(selected.contains(row), qPrintable(QString::number(row)));
  }

  void imageListKeepsTopLeftCorner() {
    QImage big(82, 82, QImage::Format_RGB32);
    big.fill(Qt::red);
    // The two marked pixels tell a crop from the top left from other ways to reach 80 x 80.
    // Cropping around the centre would shift by one pixel and bring the green of (80, 80) to (79,
    // 79), where blue is expected.
    big.setPixel(79, 79, qRgb(0, 0, 255));
    big.setPixel(80, 80, qRgb(0, 255, 0));
    ImageList images;
    QCOMPARE(images.add(big), 0);
    QCOMPARE(images.at(0).size(), QSize(80, 80));
    QCOMPARE(images.at(0).pixel(79, 79), qRgb(0, 0, 255));
    FileListView list(nullptr);
    list.appendItem("a.jpg");
    list.setIconList(images);
    list.setItemIcon(0, 0);
    QVERIFY(!testing::itemAt(list, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    list.setItemIcon(0, 5);  // no such image: ignored
  }

  // GDI rectangle: right and bottom lie just outside the outline.
  void panelRectangleAndPicture() {
    QWidget window;
    DrawingPanel panel(Qt::white, true, &window);
    panel.setGeometry(10, 10, 40, 30);
    panel.clear();
    panel.drawRectangle(4, 5, 14, 12);
    const QImage& c = panel.canvas();
    QCOMPARE(c.size(), QSize(40, 30));
    // With left 4, top 5, right 14 and bottom 12 the outline covers columns 4 to 13 and rows 5 to
    // 11.
    for (int x = 4; x <= 13; ++x) {
      QCOMPARE(c.pixel(x, 5), qRgb(0, 0, 0));
      QCOMPARE(c.pixel(x, 11), qRgb(0, 0, 0));
    }
    for (int y = 5; y <= 11; ++y) {
      QCOMPARE(c.pixel(4, y), qRgb(0, 0, 0));
      QCOMPARE(c.pixel(13, y), qRgb(0, 0, 0));
    }
    QCOMPARE(c.pixel(14, 8), qRgb(255, 255, 255));
    QCOMPARE(c.pixel(8, 12), qRgb(255, 255, 255));
    QCOMPARE(c.pixel(3, 8), qRgb(255, 255, 255));
    QCOMPARE(c.pixel(8, 8), qRgb(255, 255, 255));  // filled inside
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The arguments are left, top, width and height, and the 2 x 2 picture is stretched to 8 x 5.
    // It covers columns 5 to 12 and rows 6 to 10, exactly the inside of the outline, so (13, 10)
    // stays black.
    panel.drawPicture(blue, 5, 6, 8, 5);
    QCOMPARE(panel.canvas().pixel(5, 6), qRgb(0, 0, 255));
    QCOMPARE(panel.canvas().pixel(12, 10), qRgb(0, 0, 255));
    QCOMPARE(panel.canvas().pixel(13, 10), qRgb(0, 0, 0));
    panel.clear();
    QCOMPARE(panel.canvas().pixel(4, 5), qRgb(255, 255, 255));
  }

  void driveBoxWithoutLetters() {
    DriveBox box(nullptr);
    QVERIFY(box.count() > 0);
    int changes = 0;
    connect(&box, &DriveBox::driveChanged, [&] { ++changes; });
    // No such drive is in the box, so the write clears the selection, and does so without an
    // event.
    box.writeCurrentDrive("z:");
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(changes, 0);
    // With nothing selected the box falls back to the root of the volume that holds the working
    // directory, ending in one slash: "/" stays as it is and "/home" becomes "/home/".
    QString root = QStorageInfo(QDir::currentPath()).rootPath();
    if (!root.endsWith('/')) root += '/';
    QCOMPARE(box.currentDriveRoot(), root);
    box.setCurrentIndex(0);
    QVERIFY(box.currentDriveRoot().endsWith('/'));
  }

  void folderTreeWriteAndOpen() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("a/b"));
    FolderTree tree(nullptr);
    tree.resize(200, 300);
    tree.show();
    int opened = 0;
    QString seen;
    connect(&tree, &FolderTree::directoryChanged, [&] {
      ++opened;
      seen = tree.currentDirectory();
    });
    tree.writeCurrentDirectory(dir.path() + "/a");
    // Writing the directory is silent; only opening a node by the user raises the event.
    QCOMPARE(opened, 0);
    QCOMPARE(tree.currentDirectory(), dir.path() + "/a");
    // A write without a path sends the tree to the process's working directory.
    tree.writeCurrentDirectory(QString());
    QCOMPARE(tree.currentDirectory(), QDir::currentPath());
    // Enter on the selected node opens it.
    tree.writeCurrentDirectory(dir.path() + "/a/b");
    // Enter acts on the current node, so the event loop is run until the tree has one.
    QTRY_VERIFY(tree.currentIndex().isValid());
    QTest::keyClick(&tree, Qt::Key_Return);
    // Exactly one event, from Enter: the three writes before it added none.
    QCOMPARE(opened, 1);
    QCOMPARE(seen, dir.path() + "/a/b");
  }
};

QTEST_MAIN(UiComponentsTest)
#include "ui_components_test.moc"
