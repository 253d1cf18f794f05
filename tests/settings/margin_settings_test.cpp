#include "settings/margin_settings.h"

#include "settings_test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace yyf;
using namespace yyf::testing;

namespace {

// What a layout saw, recorded right after one margin box's handler ran.
struct Seen {
  QString box;
  float top, bottom, left, right;
  bool laidOut;
  int drawTop;
};

// Logs, in order, every text change and every enable or disable of the five
// margin boxes.
class BoxLog : public QObject {
 public:
  explicit BoxLog(MainWindow& w) {
    for (EditBox* box :
         {w.编辑框_统一边距, w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距}) {
      box->installEventFilter(this);
      connect(box, &EditBox::contentChanged, this,
              [this, box] { entries << "text " + box->objectName(); });
    }
  }
  QStringList entries;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) {
      const auto* box = static_cast<QWidget*>(watched);
      entries << (box->isEnabled() ? "enable " : "disable ") + box->objectName();
    }
    return false;
  }
};

QStringList named(const QString& action, const QStringList& boxes) {
  QStringList out;
  for (const QString& box : boxes) out << action + " 编辑框_" + box;
  return out;
}

}  // namespace

class MarginSettingsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString tall_;  // fills the page's height, so its top follows MarginTop

  void uncheckUniform(ToolFixture& f) {
    f.w().选择框_统一边距->click();
    QVERIFY(!f.w().选择框_统一边距->isChecked());
  }

  // Records, after each change of the box, the margins the layout used.
  void recordEachChange(ToolFixture& f, EditBox* box, QList<Seen>& seen, LayoutProbe& probe) {
    connect(box, &EditBox::contentChanged, box, [&f, box, &seen, &probe] {
      const ToolState& s = f.state();
      seen.append({box->objectName(), s.Page.MarginTop, s.Page.MarginBottom, s.Page.MarginLeft,
                   s.Page.MarginRight, probe.takeRun(), s.PictureFiles.at(1).Placement.DrawTop});
    });
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    tall_ = writePicture(dir_.filePath("tall.jpg"), 100, 400);
  }

  // Select all, then 1, point, 5: one layout per keystroke, each with the
  // margin the box holds at that moment.
  void typingInTopBoxLaysOutAtEveryKeystroke() {
    ToolFixture f;
    QVERIFY(showWindow(f));
    uncheckUniform(f);
    putPictureInList(f, tall_);
    LayoutProbe probe(f.state());
    probe.arm();
    QList<Seen> seen;
    EditBox* top = f.w().编辑框_上边距;
    recordEachChange(f, top, seen, probe);

    selectAll(top);
    type(top, "1.5");
    QCOMPARE(top->text(), QStringLiteral("1.5"));
    QCOMPARE(seen.size(), 3);
    const QList<float> margins{100.0f, 100.0f, 150.0f};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(seen[i].top, margins[i]);
      QVERIFY2(seen[i].laidOut, qPrintable(QString("keystroke %1").arg(i + 1)));
    }
    // The layout used the new margin, not the one before the keystroke.
    QCOMPARE(seen[1].drawTop, seen[0].drawTop);
    QVERIFY(seen[2].drawTop > seen[1].drawTop);
    for (const Seen& s : seen) QCOMPARE(s.bottom, 50.0f);

    // A typed letter is dropped: no change, no layout.
    type(top, "a");
    QCOMPARE(top->text(), QStringLiteral("1.5"));
    QCOMPARE(seen.size(), 3);
    QCOMPARE(f.state().Page.MarginTop, 150.0f);
  }

  // Pasted text is not filtered; the handler reads it by the number rules.
  void pastedTextIsReadLeniently_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<double>("margin");
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("number then unit") << "3cm" << 300.0;
    QTest::newRow("full-width two") << u"２"_qs << 200.0;
    QTest::newRow("full-width negative") << u"－１．５"_qs << -150.0;
    QTest::newRow("leading blank") << " 0.5" << 50.0;
    QTest::newRow("single rounding kept") << "0.3" << 30.000001907348633;
    QTest::newRow("exponent") << "1e1" << 1000.0;
    QTest::newRow("beyond the paper") << "100" << 10000.0;
    QTest::newRow("huge stays finite") << "1e39" << double(std::numeric_limits<float>::max());
  }

  void pastedTextIsReadLeniently() {
    QFETCH(QString, pasted);
    QFETCH(double, margin);
    ToolFixture f;
    QVERIFY(showWindow(f));
    uncheckUniform(f);
    putPictureInList(f, tall_);
    LayoutProbe probe(f.state());
    probe.arm();
    EditBox* bottom = f.w().编辑框_下边距;
    pasteOver(bottom, pasted);
    QCOMPARE(bottom->text(), pasted);
    // Compared as doubles: exact to the single.
    QCOMPARE(double(f.state().Page.MarginBottom), margin);
    QVERIFY(probe.ran());
    QCOMPARE(f.state().Page.MarginTop, 50.0f);
  }

  // Each side box sets its own margin and no other.
  void clearingSideBoxGivesZero_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("side");  // 0 top, 1 bottom, 2 left, 3 right
    QTest::newRow("top") << "编辑框_上边距" << 0;
    QTest::newRow("bottom") << "编辑框_下边距" << 1;
    QTest::newRow("left") << "编辑框_左边距" << 2;
    QTest::newRow("right") << "编辑框_右边距" << 3;
  }

  void clearingSideBoxGivesZero() {
    QFETCH(QString, box);
    QFETCH(int, side);
    ToolFixture f;
    QVERIFY(showWindow(f));
    uncheckUniform(f);
    putPictureInList(f, tall_, false);
    LayoutProbe probe(f.state());
    probe.arm();
    auto* edit = f.w().findChild<EditBox*>(box);
    QVERIFY(edit);
    clearByKeyboard(edit);
    QCOMPARE(edit->text(), QString());
    const ToolState& s = f.state();
    const QList<float> margins{s.Page.MarginTop, s.Page.MarginBottom, s.Page.MarginLeft,
                               s.Page.MarginRight};
    for (int i = 0; i < 4; ++i) QCOMPARE(margins[i], i == side ? 0.0f : 50.0f);
    // No picture on show: nothing is laid out.
    QVERIFY(!probe.ran());
  }

  // One keystroke in the uniform box: the right, left, bottom and top
  // handlers in this order, each with its layout, then the box's own.
  void uniformKeystrokeLaysOutFiveTimes() {
    ToolFixture f;
    QVERIFY(showWindow(f));
    putPictureInList(f, tall_);
    LayoutProbe probe(f.state());
    probe.arm();
    QList<Seen> seen;
    MainWindow& w = f.w();
    for (EditBox* box :
         {w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距, w.编辑框_统一边距})
      recordEachChange(f, box, seen, probe);

    selectAll(w.编辑框_统一边距);
    type(w.编辑框_统一边距, "2");

    QCOMPARE(seen.size(), 5);
    const QStringList order{"编辑框_右边距", "编辑框_左边距", "编辑框_下边距", "编辑框_上边距",
                            "编辑框_统一边距"};
    // top, bottom, left, right as each layout found them
    const QList<QList<float>> margins{{50, 50, 50, 200},
                                      {50, 50, 200, 200},
                                      {50, 200, 200, 200},
                                      {200, 200, 200, 200},
                                      {200, 200, 200, 200}};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(seen[i].box, order[i]);
      QCOMPARE(QList<float>({seen[i].top, seen[i].bottom, seen[i].left, seen[i].right}),
               margins[i]);
      QVERIFY2(seen[i].laidOut, qPrintable(order[i]));
    }
    for (EditBox* side : {w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距}) {
      QCOMPARE(side->text(), QStringLiteral("2"));
      QVERIFY(!side->isEnabled());
    }
  }

  // Unchecking hands the margins to the side boxes without changing any;
  // checking again copies the uniform text into all four and sets all four.
  void uniformCheckBoxSwitchesBoxes() {
    ToolFixture f;
    QVERIFY(showWindow(f));
    MainWindow& w = f.w();
    ToolState& s = f.state();
    pasteOver(w.编辑框_统一边距, "0.7");
    QCOMPARE(s.Page.MarginLeft, 70.0f);

    BoxLog log(w);
    uncheckUniform(f);
    QCOMPARE(log.entries, named("enable", {"右边距", "左边距", "上边距", "下边距"}) +
                              named("disable", {"统一边距"}));
    for (EditBox* side : {w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距})
      QCOMPARE(side->text(), QStringLiteral("0.7"));
    QCOMPARE(QList<float>(
                 {s.Page.MarginTop, s.Page.MarginBottom, s.Page.MarginLeft, s.Page.MarginRight}),
             QList<float>({70, 70, 70, 70}));

    pasteOver(w.编辑框_上边距, "1");
    pasteOver(w.编辑框_下边距, "2");
    pasteOver(w.编辑框_左边距, "3");
    pasteOver(w.编辑框_右边距, "4");
    QCOMPARE(QList<float>(
                 {s.Page.MarginTop, s.Page.MarginBottom, s.Page.MarginLeft, s.Page.MarginRight}),
             QList<float>({100, 200, 300, 400}));

    putPictureInList(f, tall_);
    LayoutProbe probe(f.state());
    probe.arm();
    QList<Seen> seen;
    for (EditBox* side : {w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距})
      recordEachChange(f, side, seen, probe);
    log.entries.clear();
    w.选择框_统一边距->click();
    QVERIFY(w.选择框_统一边距->isChecked());
    QCOMPARE(log.entries, named("enable", {"统一边距"}) +
                              named("text", {"右边距", "左边距", "下边距", "上边距"}) +
                              named("disable", {"右边距", "左边距", "上边距", "下边距"}));
    for (EditBox* side : {w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距})
      QCOMPARE(side->text(), QStringLiteral("0.7"));
    QCOMPARE(QList<float>(
                 {s.Page.MarginTop, s.Page.MarginBottom, s.Page.MarginLeft, s.Page.MarginRight}),
             QList<float>({70, 70, 70, 70}));
    // Each side write laid the page out; the check box itself does not.
    QCOMPARE(seen.size(), 4);
    for (const Seen& one : seen) QVERIFY2(one.laidOut, qPrintable(one.box));
    QVERIFY(!probe.ran());
  }
};

QTEST_MAIN(MarginSettingsTest)
#include "margin_settings_test.moc"
