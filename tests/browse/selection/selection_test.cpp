#include "browse/selection.h"
#include "browse/folder_scan.h"

#include "picture_fixtures.h"
#include "platform/pictures/picture_store.h"
#include "render/show_picture.h"
#include "support/list_items.h"
#include "support/tool_fixture.h"

#include <QtTest>

using namespace yyf;
using yyf::testing::quadrantSamples;
using yyf::testing::ToolFixture;

Q_DECLARE_METATYPE(QList<bool>)

namespace {

QColor colourOf(int k) {
  return QColor::fromHsv(k * 30, 255, 220);
}

// Picture k of a folder: p<k>.png, 200 high and 100 + k wide (tall, so a
// portrait page never turns it), in a colour of its own.
void writePictures(const QString& folder, int count) {
  for (int k = 0; k < count; ++k) {
    QImage image(100 + k, 200, QImage::Format_RGB32);
    image.fill(colourOf(k));
    QVERIFY(image.save(QStringLiteral("%1/p%2.png").arg(folder).arg(k, 2, 10, QChar('0'))));
  }
}

// w0.png to w2.png: 200 high and 300, 310 and 320 wide, each in a colour of its own. False
// when one could not be written.
bool writeWidePictures(const QTemporaryDir& dir) {
  for (int k = 0; k < 3; ++k) {
    QImage picture(300 + 10 * k, 200, QImage::Format_RGB32);
    picture.fill(colourOf(k));
    if (!picture.save(dir.filePath(QStringLiteral("w%1.png").arg(k)))) return false;
  }
  return true;
}

// Four colours, one a quarter: red top left, green top right, blue bottom left, yellow bottom
// right; stored without alpha.
QImage quarters(QSize size) {
  return yyf::testing::quadrantImage(
             size, {QColor(230, 0, 0), QColor(0, 200, 0), QColor(0, 0, 230), QColor(230, 230, 0)})
      .convertToFormat(QImage::Format_RGB32);
}

QString sizeText(int k) {
  return QStringLiteral("200×%1").arg(100 + k);
}

bool near(QColor a, QColor b) {
  return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 &&
         qAbs(a.blue() - b.blue()) < 8;
}

// The whole tool after start-up, shown, with a folder scanned.
struct Browser {
  ToolFixture f;
  FileListView& list = *f.w().超级列表框_文件;

  explicit Browser(const QString& folder) {
    f.w().show();
    if (!QTest::qWaitForWindowExposed(f.window.get())) qFatal("window not exposed");
    open(folder);
  }

  void open(const QString& folder) {
    f.w().目录框1->writeCurrentDirectory(folder);
    ScanFolder(f.tool);
  }

  void click(int item, Qt::KeyboardModifiers modifiers = {}) {
    testing::clickItem(list, item, modifiers);
  }
  void ctrlClick(int item) { click(item, Qt::ControlModifier); }

  ToolState& s() { return f.state(); }
  QStringList titles() const {
    QStringList names;
    for (const PictureEntry& e : f.tool.state.PictureFiles)
      names.append(QFileInfo(e.Path).fileName());
    return names;
  }
  QList<int> handles() const {
    QList<int> all;
    for (const PictureEntry& e : f.tool.state.PictureFiles) all.append(e.Picture);
    return all;
  }
  bool previous() const { return f.window->按钮_上一张->isEnabled(); }
  bool next() const { return f.window->按钮_下一张->isEnabled(); }
  QString sizePane() const { return f.window->状态条->paneText(2); }
  // The middle of the page preview, where every test picture lands.
  QColor shown() {
    const QImage& canvas = f.w().画板_效果图->canvas();
    return canvas.pixelColor(canvas.width() / 2, canvas.height() / 2);
  }
  bool released(const QList<int>& old) const {
    for (int handle : old)
      if (f.tool.pictures.contains(handle)) return false;
    return true;
  }
};

}  // namespace

class SelectionTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString folder_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    folder_ = dir_.path() + "/pictures";
    QVERIFY(QDir().mkdir(folder_));
    writePictures(folder_, 12);
  }

  void singleClick() {
    Browser b(folder_);
    b.click(4);
    QCOMPARE(b.titles(), QStringList{"p04.png"});
    QCOMPARE(b.s().PictureFiles.at(1).Path, folder_ + "/p04.png");
    QVERIFY(b.f.tool.pictures.contains(b.s().PictureFiles.at(1).Picture));
    QCOMPARE(b.s().CurrentIndex, 1);
    QVERIFY(!b.previous());
    QVERIFY(!b.next());
    QCOMPARE(b.sizePane(), sizeText(4));
    QVERIFY(near(b.shown(), colourOf(4)));

    const QList<int> before = b.handles();
    b.click(6);
    QCOMPARE(b.titles(), QStringList{"p06.png"});
    QCOMPARE(b.s().CurrentIndex, 1);
    QVERIFY(b.released(before));
    QCOMPARE(b.sizePane(), sizeText(6));
  }

  // Ctrl+clicks on items 9, 3 and 7: the list keeps list order, the item
  // just clicked is on show, and the buttons then step through it without
  // wrapping. Files that stay selected keep their entries.
  void ctrlClicksThenStepping() {
    Browser b(folder_);
    b.ctrlClick(9);
    QCOMPARE(b.titles(), QStringList{"p09.png"});
    const int nine = b.handles().first();
    b.ctrlClick(3);
    QCOMPARE(b.handles().last(), nine);
    QCOMPARE(b.s().CurrentIndex, 1);
    QVERIFY(!b.previous());
    QVERIFY(b.next());
    b.ctrlClick(7);
    QCOMPARE(b.titles(), (QStringList{"p03.png", "p07.png", "p09.png"}));
    QCOMPARE(b.handles().last(), nine);
    QCOMPARE(b.s().CurrentIndex, 2);
    QVERIFY(b.previous());
    QVERIFY(b.next());
    QCOMPARE(b.sizePane(), sizeText(7));
    QVERIFY(near(b.shown(), colourOf(7)));
    for (const PictureEntry& e : b.s().PictureFiles) {
      QVERIFY(b.f.tool.pictures.contains(e.Picture));
      QCOMPARE(e.Placement.DrawHeight, 406);  // laid out for the page, each one
      QVERIFY(e.Placement.DrawWidth > 0);
    }

    struct Step {
      QPushButton* button;
      int index;
      int item;
      bool previous;
      bool next;
    };
    MainWindow& w = b.f.w();
    const Step steps[] = {{w.按钮_上一张, 1, 3, false, true},
                          {w.按钮_下一张, 2, 7, true, true},
                          {w.按钮_下一张, 3, 9, true, false},
                          {w.按钮_上一张, 2, 7, true, true}};
    const QList<int> handles = b.handles();
    for (const Step& step : steps) {
      QTest::mouseClick(step.button, Qt::LeftButton);
      QCOMPARE(b.s().CurrentIndex, step.index);
      QCOMPARE(b.sizePane(), sizeText(step.item));
      QVERIFY(near(b.shown(), colourOf(step.item)));
      QCOMPARE(b.previous(), step.previous);
      QCOMPARE(b.next(), step.next);
      QCOMPARE(b.handles(), handles);  // stepping reloads nothing
    }
  }

  // Shift+click extends the selection: the entries already there keep their
  // pictures, the new ones are loaded, the clicked one is on show.
  void extendingKeepsWhatStaysSelected() {
    Browser b(folder_);
    b.click(2);
    b.click(4, Qt::ShiftModifier);
    QCOMPARE(b.titles(), (QStringList{"p02.png", "p03.png", "p04.png"}));
    const QList<int> first = b.handles();
    b.click(6, Qt::ShiftModifier);
    QCOMPARE(b.titles(), (QStringList{"p02.png", "p03.png", "p04.png", "p05.png", "p06.png"}));
    QCOMPARE(b.handles().mid(0, 2), first.mid(0, 2));
    QCOMPARE(b.s().CurrentIndex, 5);
    QCOMPARE(b.sizePane(), sizeText(6));
    // Shrinking keeps them too, and releases what left.
    const QList<int> five = b.handles();
    b.click(3, Qt::ShiftModifier);
    QCOMPARE(b.titles(), (QStringList{"p02.png", "p03.png"}));
    QCOMPARE(b.handles().first(), five.first());
    QVERIFY(b.released(five.mid(2, 3)));
    QCOMPARE(b.s().CurrentIndex, 2);
    QVERIFY(b.previous());
    QVERIFY(!b.next());
  }

  // Whatever the input, the working list is the selection it left, and the
  // focused item is on show when it is selected (else the last selected).
  void everySelectionChangeRebuilds_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("item");  // on show
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");

    QTest::newRow("click inside a selection") << QStringList{"click 1", "shift 3", "click 2"}
                                              << QStringList{"p02.png"} << 1 << 2 << false << false;
    QTest::newRow("shift+click") << QStringList{"click 1", "shift 3"}
                                 << QStringList{"p01.png", "p02.png", "p03.png"} << 3 << 3 << true
                                 << false;
    QTest::newRow("shift+click backwards")
        << QStringList{"click 5", "shift 3"} << QStringList{"p03.png", "p04.png", "p05.png"} << 1
        << 3 << false << true;
    QTest::newRow("ctrl+a") << QStringList{"click 1", "key CtrlA"}
                            << QStringList{"p00.png", "p01.png", "p02.png", "p03.png",
                                           "p04.png", "p05.png", "p06.png", "p07.png",
                                           "p08.png", "p09.png", "p10.png", "p11.png"}
                            << 2 << 1 << true << true;
    QTest::newRow("ctrl+click on the focused item deselects it")
        << QStringList{"click 2", "ctrl 5", "ctrl 5"} << QStringList{"p02.png"} << 1 << 2 << false
        << false;
    QTest::newRow("shift+arrow") << QStringList{"click 4", "key ShiftRight"}
                                 << QStringList{"p04.png", "p05.png"} << 2 << 5 << true << false;
    QTest::newRow("tab in, then click on the focused item")
        << QStringList{"tab", "click 0"} << QStringList{"p00.png"} << 1 << 0 << false << false;
    QTest::newRow("tab in, then space")
        << QStringList{"tab", "key Space"} << QStringList{"p00.png"} << 1 << 0 << false << false;
  }

  void everySelectionChangeRebuilds() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, titles);
    QFETCH(int, index);
    QFETCH(int, item);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    Browser b(folder_);
    const QMap<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {"ShiftRight", {Qt::Key_Right, Qt::ShiftModifier}},
        {"CtrlA", {Qt::Key_A, Qt::ControlModifier}},
        {"Space", {Qt::Key_Space, {}}}};
    for (const QString& step : steps) {
      const QString kind = step.section(u' ', 0, 0);
      const QString what = step.section(u' ', 1, 1);
      if (kind == "tab") {
        // Qt focuses the first item, unselected: no pick yet.
        b.list.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(b.list.hasFocus());
        QCOMPARE(b.list.currentItemIndex(), 0);
        QCOMPARE(b.s().PictureFiles.count(), 0);
      } else if (kind == "key") {
        QTest::keyClick(&b.list, keys[what].first, keys[what].second);
      } else {
        b.click(what.toInt(), kind == "ctrl"    ? Qt::ControlModifier
                              : kind == "shift" ? Qt::ShiftModifier
                                                : Qt::NoModifier);
      }
    }
    QCOMPARE(b.titles(), titles);
    QCOMPARE(b.s().CurrentIndex, index);
    QCOMPARE(b.sizePane(), sizeText(item));
    QVERIFY(near(b.shown(), colourOf(item)));
    QCOMPARE(b.previous(), previous);
    QCOMPARE(b.next(), next);
  }

  // Ctrl+click on the last selected item after the focus has moved away
  // from it empties the selection: no entries, nothing to step to, and the
  // preview keeps the last picture.
  void emptySelection() {
    Browser b(folder_);
    b.click(3);
    b.ctrlClick(6);
    b.ctrlClick(6);
    const QList<int> before = b.handles();
    b.ctrlClick(3);
    QVERIFY(b.list.selectedItemIndexes().isEmpty());
    QCOMPARE(b.s().PictureFiles.count(), 0);
    QCOMPARE(b.s().CurrentIndex, 0);
    QVERIFY(!b.previous());
    QVERIFY(!b.next());
    QVERIFY(b.released(before));
    QCOMPARE(b.sizePane(), sizeText(3));
    QVERIFY(near(b.shown(), colourOf(3)));
  }

  void newScanKeepsWorkingList() {
    QTemporaryDir other;
    QImage tall(20, 30, QImage::Format_RGB32);
    tall.fill(Qt::white);
    QVERIFY(tall.save(other.filePath("other.png")));
    Browser b(folder_);
    b.click(3);
    b.ctrlClick(7);
    const QList<int> handles = b.handles();
    b.open(other.path());
    QCOMPARE(b.list.count(), 1);
    QCOMPARE(b.titles(), (QStringList{"p03.png", "p07.png"}));
    QCOMPARE(b.handles(), handles);
    QCOMPARE(b.s().CurrentIndex, 2);
    QVERIFY(b.previous());
    QVERIFY(!b.next());
    QTest::mouseClick(b.f.w().按钮_上一张, Qt::LeftButton);
    QCOMPARE(b.sizePane(), sizeText(3));
    QTest::mouseClick(b.f.w().按钮_下一张, Qt::LeftButton);
    QCOMPARE(b.sizePane(), sizeText(7));
    // The first choice in the new list replaces them.
    b.click(0);
    QCOMPARE(b.titles(), QStringList{"other.png"});
    QVERIFY(b.released(handles));
  }

  // A wide picture turned for the portrait page gets its own file back and
  // is then laid out for the landscape page without turning.
  void restoreTurnedPicture() {
    QTemporaryDir wide;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(wide.filePath("wide.png")));
    Browser b(wide.path());
    b.click(0);
    PictureEntry& e = b.s().PictureFiles.at(1);
    QVERIFY(e.Path.endsWith("_temp.bmp"));
    QCOMPARE(e.Rotated, 1);
    const PictureEntry turned = e;

    RestoreSourcePictures(b.f.tool);
    QCOMPARE(e.Path, wide.path() + "/wide.png");
    QCOMPARE(b.f.tool.pictures.size(e.Picture), QSize(300, 200));
    QVERIFY(!b.f.tool.pictures.contains(turned.Picture));
    QCOMPARE(e.Rotated, 1);  // the placement is left for the next layout
    QCOMPARE(QRect(e.Placement.DrawLeft, e.Placement.DrawTop, e.Placement.DrawWidth,
                   e.Placement.DrawHeight),
             QRect(turned.Placement.DrawLeft, turned.Placement.DrawTop, turned.Placement.DrawWidth,
                   turned.Placement.DrawHeight));
    // The turn was made in memory: no bitmap of it was left on disk.
    QVERIFY(!QFile::exists(turned.Path));

    QTest::mouseClick(b.f.w().单选框_横向, Qt::LeftButton);
    QCOMPARE(e.Path, wide.path() + "/wide.png");
    QCOMPARE(e.Rotated, 0);
    QCOMPARE(b.sizePane(), QStringLiteral("200×300"));
  }

  // Portrait, landscape and back: an entry not on show was given its upright
  // picture on the way, and the next rebuild turns it again for the page.
  void orientationThereAndBackTurnsAgain() {
    QTemporaryDir wide;
    QVERIFY(writeWidePictures(wide));
    Browser b(wide.path());
    b.click(0);
    b.ctrlClick(1);
    QTest::mouseClick(b.f.w().单选框_横向, Qt::LeftButton);
    QTest::mouseClick(b.f.w().单选框_纵向, Qt::LeftButton);
    b.ctrlClick(2);
    QCOMPARE(b.s().PictureFiles.count(), 3);
    for (const PictureEntry& e : b.s().PictureFiles) {
      QVERIFY2(e.Path.endsWith("_temp.bmp"), qPrintable(e.Path));
      QCOMPARE(b.f.tool.pictures.size(e.Picture).height(), e.Source.contains("w0")   ? 300
                                                           : e.Source.contains("w1") ? 310
                                                                                     : 320);
      QVERIFY(e.Placement.DrawHeight > e.Placement.DrawWidth);
    }
  }

  // However the selection changes, the list is rebuilt from it, so every
  // entry is paired with the file it came from and gets that file back.
  void restoreAfterTheSelectionChanged_data() {
    QTest::addColumn<QList<int>>("selection");
    QTest::newRow("unchanged") << QList<int>{0, 1};
    QTest::newRow("second deselected") << QList<int>{0};
    QTest::newRow("more selected than before") << QList<int>{0, 1, 2};
    QTest::newRow("shifted by one") << QList<int>{1, 2};
    QTest::newRow("nothing selected") << QList<int>{};
  }

  void restoreAfterTheSelectionChanged() {
    QFETCH(QList<int>, selection);
    QTemporaryDir wide;
    QVERIFY(writeWidePictures(wide));
    Browser b(wide.path());
    b.click(0);
    b.ctrlClick(1);
    QCOMPARE(b.s().PictureFiles.count(), 2);

    b.list.clearSelection();
    for (int item : selection)
      b.list.selectionModel()->select(testing::itemAt(b.list, item), QItemSelectionModel::Select);
    QCOMPARE(b.s().PictureFiles.count(), selection.size());
    const QList<int> turned = b.handles();
    RestoreSourcePictures(b.f.tool);

    for (int i = 1; i <= selection.size(); ++i) {
      const PictureEntry& e = b.s().PictureFiles.at(i);
      const int k = selection[i - 1];
      QCOMPARE(e.Path, wide.filePath(QStringLiteral("w%1.png").arg(k)));
      QCOMPARE(b.f.tool.pictures.size(e.Picture), QSize(300 + 10 * k, 200));
      QVERIFY(!b.f.tool.pictures.contains(turned[i - 1]));
    }
  }

  // What was turned is known from the entry's own record, never from the
  // name: a file of the user's own that looks like a turned copy is left as
  // it was loaded.
  void userFileNamedLikeATurnedCopy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("marker") << "a_temp.bmp" << false;
    QTest::newRow("marker in upper case") << "a_TEMP.BMP" << false;
  }

  void userFileNamedLikeATurnedCopy() {
    QFETCH(QString, name);
    QFETCH(bool, reloaded);
    QTemporaryDir own;
    QImage tall(100, 200, QImage::Format_RGB32);
    tall.fill(Qt::green);
    QVERIFY(tall.save(own.filePath(name), "bmp"));
    Browser b(own.path());
    b.click(0);
    const PictureEntry before = b.s().PictureFiles.at(1);
    QCOMPARE(before.Path, own.filePath(name));
    RestoreSourcePictures(b.f.tool);
    const PictureEntry& e = b.s().PictureFiles.at(1);
    QCOMPARE(e.Path, own.filePath(name));
    QCOMPARE(e.Picture != before.Picture, reloaded);
    QVERIFY(b.f.tool.pictures.contains(e.Picture));
    QCOMPARE(b.f.tool.pictures.contains(before.Picture), !reloaded);
  }

  // Each press turns what the preview shows a quarter clockwise, and the size pane with it;
  // while turned by hand, neither the automatic turn nor a landscape page turns it; the fourth
  // press gives it back to the automatic turn. The turn stays with the file when it is selected
  // again.
  void rotateButtonTurnsThePictureOnShow_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("shownBefore");  // quarters the preview shows the file turned by
    QTest::newRow("tall, upright on the portrait page") << "q_tall.png" << 0;
    QTest::newRow("wide, turned by the automatic turn") << "q_wide.png" << 1;
  }

  void rotateButtonTurnsThePictureOnShow() {
    QFETCH(QString, file);
    QFETCH(int, shownBefore);
    QTemporaryDir dir;
    const QSize stored = file.contains("tall") ? QSize(120, 180) : QSize(180, 120);
    QVERIFY(quarters(stored).save(dir.filePath(file)));
    QVERIFY(quarters(QSize(100, 150)).save(dir.filePath("z_other.png")));
    Browser b(dir.path());
    b.click(0);
    QPushButton* rotate = b.f.w().按钮顺时针90度;
    const auto check = [&](int turns, const char* when) {
      const QImage expected = quarters(stored).transformed(QTransform().rotate(90 * turns));
      QCOMPARE(b.sizePane(), QStringLiteral("%1×%2").arg(expected.height()).arg(expected.width()));
      const PictureEntry& e = b.s().PictureFiles.at(b.s().CurrentIndex);
      const QRect drawn(e.Placement.DrawLeft, e.Placement.DrawTop, e.Placement.DrawWidth,
                        e.Placement.DrawHeight);
      const QList<QColor> seen = quadrantSamples(b.f.w().画板_效果图->canvas(), drawn);
      const QList<QColor> wanted = quadrantSamples(expected, expected.rect());
      for (int i = 0; i < 4; ++i)
        QVERIFY2(near(seen[i], wanted[i]), qPrintable(QStringLiteral("%1, quarter %2: %3 for %4")
                                                          .arg(when)
                                                          .arg(i)
                                                          .arg(seen[i].name(), wanted[i].name())));
    };
    check(shownBefore, "before");
    for (int press = 1; press <= 3; ++press) {
      QTest::mouseClick(rotate, Qt::LeftButton);
      check(shownBefore + press, "pressed");
    }
    // Neither the automatic turn nor the page's orientation turns it now.
    b.f.w().选择框_自动旋转->click();
    check(shownBefore + 3, "automatic turn off");
    b.f.w().选择框_自动旋转->click();
    b.f.w().单选框_横向->click();
    check(shownBefore + 3, "landscape");
    b.f.w().单选框_纵向->click();
    // Another file on show, then this one again: the turn stays with the file.
    b.click(1);
    b.click(0);
    check(shownBefore + 3, "selected again");
    QTest::mouseClick(rotate, Qt::LeftButton);
    check(shownBefore, "four presses");
    QVERIFY(b.s().HandTurns.isEmpty());
    b.f.w().单选框_横向->click();
    check(file.contains("tall") ? 1 : 0, "landscape once more, turned automatically");
  }

  // An entry is reused only while its file is the one it was made from: a
  // file rewritten, replaced or removed after it was selected is loaded
  // again when it is selected again or stepped to, and shows as it is now.
  void changedFileIsLoadedAgain_data() {
    QTest::addColumn<QString>("change");  // rewritten | replaced | removed
    QTest::addColumn<QString>("again");   // ctrl+click elsewhere | step to it | click on it
    for (const char* change : {"rewritten", "replaced", "removed"})
      for (const char* again : {"ctrl+click elsewhere", "step to it", "click on it"})
        QTest::addRow("%s, %s", change, again) << change << again;
  }

  void changedFileIsLoadedAgain() {
    QFETCH(QString, change);
    QFETCH(QString, again);
    QTemporaryDir dir;
    writePictures(dir.path(), 6);
    const QString path = dir.filePath("p02.png");
    Browser b(dir.path());
    b.click(2);
    b.ctrlClick(4);
    QCOMPARE(b.titles(), (QStringList{"p02.png", "p04.png"}));
    const int before = b.s().PictureFiles.at(1).Picture;
    QCOMPARE(b.f.tool.pictures.size(before), QSize(102, 200));

    QImage other(150, 250, QImage::Format_RGB32);
    other.fill(Qt::yellow);
    if (change == "rewritten") {
      QFile file(path);  // the same file, new contents
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QVERIFY(other.save(&file, "png"));
    } else if (change == "replaced") {
      QVERIFY(other.save(dir.filePath("new.tmp"), "png"));
      QVERIFY(::rename(QFile::encodeName(dir.filePath("new.tmp")).constData(),
                       QFile::encodeName(path).constData()) == 0);
    } else {
      QVERIFY(QFile::remove(path));
    }
    const bool removed = change == "removed";
    const QString wantedSize = removed ? QStringLiteral("0×0") : QStringLiteral("250×150");

    if (again == "ctrl+click elsewhere") {
      b.ctrlClick(5);
      QCOMPARE(b.titles(), (QStringList{"p02.png", "p04.png", "p05.png"}));
      const PictureEntry& entry = b.s().PictureFiles.at(1);
      QCOMPARE(b.f.tool.pictures.size(entry.Picture), removed ? QSize() : QSize(150, 250));
      QCOMPARE(b.f.tool.pictures.size(b.s().PictureFiles.at(2).Picture), QSize(104, 200));
      QTest::mouseClick(b.f.w().按钮_上一张, Qt::LeftButton);
      QTest::mouseClick(b.f.w().按钮_上一张, Qt::LeftButton);
    } else if (again == "step to it") {
      QTest::mouseClick(b.f.w().按钮_上一张, Qt::LeftButton);
    } else {
      b.click(2);
      QCOMPARE(b.titles(), QStringList{"p02.png"});
    }
    QCOMPARE(b.s().CurrentIndex, 1);
    QCOMPARE(b.sizePane(), wantedSize);
    if (!removed) QVERIFY(near(b.shown(), Qt::yellow));
    QVERIFY(!b.f.tool.pictures.contains(before));
  }

  void rotateButtonWithNothingOnShow() {
    Browser b(folder_);
    QPushButton* rotate = b.f.w().按钮顺时针90度;
    QCOMPARE(rotate->text(), QStringLiteral("顺时针90度旋转"));
    QVERIFY(rotate->isEnabled());
    const QImage canvas = b.f.w().画板_效果图->canvas();
    QTest::mouseClick(rotate, Qt::LeftButton);
    QCOMPARE(b.f.w().画板_效果图->canvas(), canvas);
    QVERIFY(b.s().HandTurns.isEmpty());
    QVERIFY(rotate->isEnabled());
  }
};

QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
