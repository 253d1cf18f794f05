#include "settings/copies_and_options.h"

#include "settings_test_support.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace yyf;
using namespace yyf::testing;

namespace {

enum class Entry { Typed, Pasted };

}  // namespace

Q_DECLARE_METATYPE(Entry)

class CopiesAndOptionsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString wide_;  // turned on a portrait page when AutoRotate is on

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    wide_ = writePicture(dir_.filePath("wide.jpg"), 300, 200);
  }

  // What is typed or pasted over the whole text, then an optional click of
  // a spinner arrow; Copies always follows the box's text.
  void copies_data() {
    QTest::addColumn<Entry>("how");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("spin");  // 0 none, +1 upper arrow, -1 lower arrow
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("copies");

    QTest::newRow("typed") << Entry::Typed << "12" << 0 << "12" << 12;
    QTest::newRow("typed negative") << Entry::Typed << "-3" << 0 << "-3" << -3;
    QTest::newRow("typed letter dropped") << Entry::Typed << "1a2" << 0 << "12" << 12;
    QTest::newRow("typed point dropped") << Entry::Typed << "1.5" << 0 << "15" << 15;
    QTest::newRow("empty") << Entry::Pasted << "" << 0 << "" << 0;
    QTest::newRow("pasted fraction") << Entry::Pasted << "12.7" << 0 << "12.7" << 12;
    QTest::newRow("pasted letters") << Entry::Pasted << "abc" << 0 << "abc" << 0;
    QTest::newRow("pasted full-width") << Entry::Pasted << u"３"_qs << 0 << u"３"_qs << 3;
    QTest::newRow("pasted huge saturates")
        << Entry::Pasted << "99999999999" << 0 << "99999999999" << 2147483647;

    QTest::newRow("5 down") << Entry::Typed << "5" << -1 << "4" << 4;
    QTest::newRow("2 down") << Entry::Typed << "2" << -1 << "1" << 1;
    QTest::newRow("1 down stays") << Entry::Typed << "1" << -1 << "1" << 1;
    QTest::newRow("0 down stays") << Entry::Typed << "0" << -1 << "0" << 0;
    QTest::newRow("negative down stays") << Entry::Typed << "-3" << -1 << "-3" << -3;
    QTest::newRow("negative up") << Entry::Typed << "-3" << +1 << "-2" << -2;
    QTest::newRow("empty up") << Entry::Pasted << "" << +1 << "1" << 1;
    QTest::newRow("leading zeros up") << Entry::Typed << "007" << +1 << "8" << 8;
    QTest::newRow("past the spinner range") << Entry::Typed << "100" << +1 << "101" << 101;
    QTest::newRow("letters up") << Entry::Pasted << "abc" << +1 << "1" << 1;
    QTest::newRow("fraction down") << Entry::Pasted << "12.7" << -1 << "11" << 11;
    QTest::newRow("largest up stays")
        << Entry::Pasted << "2147483647" << +1 << "2147483647" << 2147483647;
    QTest::newRow("smallest down stays")
        << Entry::Pasted << "-99999999999" << -1 << "-2147483648" << -2147483647 - 1;
  }

  void copies() {
    QFETCH(Entry, how);
    QFETCH(QString, entered);
    QFETCH(int, spin);
    QFETCH(QString, text);
    QFETCH(int, copies);
    ToolFixture f;
    QVERIFY(showWindow(f));
    EditBox* box = f.w().编辑框_份数;
    if (how == Entry::Typed) {
      selectAll(box);
      type(box, entered);
    } else if (entered.isEmpty()) {
      clearByKeyboard(box);
    } else {
      pasteOver(box, entered);
    }
    if (spin != 0)
      QTest::mouseClick(spin > 0 ? box->spinnerUp() : box->spinnerDown(), Qt::LeftButton);
    QCOMPARE(box->text(), text);
    QCOMPARE(f.state().Copies, copies);
  }

  // Only -1 steps down; any other direction steps up.
  void otherDirectionsStepUp_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("text");
    QTest::newRow("lower arrow") << -1 << "4";
    QTest::newRow("upper arrow") << +1 << "6";
    QTest::newRow("zero") << 0 << "6";
    QTest::newRow("two down") << -2 << "6";
  }

  void otherDirectionsStepUp() {
    QFETCH(int, direction);
    QFETCH(QString, text);
    ToolFixture f;
    f.w().编辑框_份数->writeText("5");
    OnCopiesSpin(f.tool, direction);
    QCOMPARE(f.w().编辑框_份数->text(), text);
    QCOMPARE(f.state().Copies, text.toInt());
  }

  // Each option mirrors its check mark and lays the page out again only
  // with a picture on show.
  void optionFollowsCheckMark_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("onShow");
    QTest::newRow("auto rotate, picture on show") << "选择框_自动旋转" << true;
    QTest::newRow("auto rotate, none on show") << "选择框_自动旋转" << false;
    QTest::newRow("border, picture on show") << "选择框_显示边框" << true;
    QTest::newRow("border, none on show") << "选择框_显示边框" << false;
  }

  void optionFollowsCheckMark() {
    QFETCH(QString, box);
    QFETCH(bool, onShow);
    ToolFixture f;
    QVERIFY(showWindow(f));
    auto* check = f.w().findChild<CheckBox*>(box);
    QVERIFY(check);
    const bool& option =
        check == f.w().选择框_自动旋转 ? f.state().Page.AutoRotate : f.state().ShowBorder;
    const bool& other =
        check == f.w().选择框_自动旋转 ? f.state().ShowBorder : f.state().Page.AutoRotate;
    putPictureInList(f, wide_, onShow);
    LayoutProbe probe(f.state());
    for (bool expected : {false, true}) {
      probe.arm();
      check->click();
      QCOMPARE(check->isChecked(), expected);
      QCOMPARE(option, expected);
      QCOMPARE(other, true);
      QCOMPARE(probe.ran(), onShow);
    }
  }

  // The layout that follows the click already sees the new value: a wide
  // picture stays upright on a portrait page once rotation is off, and is
  // turned when it is back on.
  void autoRotateLayoutSeesNewValue() {
    ToolFixture f;
    QVERIFY(showWindow(f));
    putPictureInList(f, wide_);
    const PictureEntry& entry = f.state().PictureFiles.at(1);

    f.w().选择框_自动旋转->click();
    QCOMPARE(entry.Path, wide_);
    QVERIFY(entry.Placement.DrawWidth > entry.Placement.DrawHeight);

    f.w().选择框_自动旋转->click();
    QVERIFY(entry.Path != wide_);
    QVERIFY(entry.Placement.DrawHeight > entry.Placement.DrawWidth);
  }

  // The redraw after the click already sees the new value: the frame around
  // the picture comes and goes with the check mark.
  void borderRedrawSeesNewValue() {
    ToolFixture f;
    QVERIFY(showWindow(f));
    f.w().选择框_自动旋转->click();  // keep the picture as it is
    putPictureInList(f, wide_);
    const PictureEntry& entry = f.state().PictureFiles.at(1);
    DrawingPanel* preview = f.w().画板_效果图;
    auto frameShown = [&] {
      const QPoint onFrame(entry.Placement.DrawLeft - 1,
                           entry.Placement.DrawTop + entry.Placement.DrawHeight / 2);
      return preview->canvas().pixelColor(onFrame) != preview->background();
    };

    f.w().选择框_显示边框->click();
    QVERIFY(entry.Placement.DrawWidth > 0);
    QVERIFY(!frameShown());
    f.w().选择框_显示边框->click();
    QVERIFY(frameShown());
  }
};

QTEST_MAIN(CopiesAndOptionsTest)
#include "copies_and_options_test.moc"
