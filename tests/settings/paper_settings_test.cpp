#include "settings/paper_settings.h"

#include "browse/folder_scan.h"
#include "settings_test_support.h"
#include "support/cups_test_server.h"
#include "support/list_items.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace yyf;
using namespace yyf::testing;

using yyf::testing::CupsTestServer;

namespace {

// A third queue beside the two the test scheduler brings, so that the order
// of several printers shows.
const QString kExtraQueue = QStringLiteral("YYF_Aux");

// Moves and resizes of a widget, as geometries, in the order they happen.
class GeometryLog : public QObject {
 public:
  explicit GeometryLog(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  QList<QRect> geometries;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
      geometries << widget_->geometry();
    return false;
  }

 private:
  QWidget* widget_;
};

// Chooses an item as a user does, with the keyboard on the closed list.
void choose(ComboBox* list, int index) {
  while (list->selection() < index) QTest::keyClick(list, Qt::Key_Down);
  while (list->selection() > index) QTest::keyClick(list, Qt::Key_Up);
}

void choosePaper(MainWindow& w, int index) {
  choose(w.组合框_纸张, index);
}

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files);
}

}  // namespace

class PaperSettingsTest : public QObject {
  Q_OBJECT

 private:
  CupsTestServer server_;
  QTemporaryDir pictures_;

  QStringList spoolerPrinters() {
    QProcess p;
    p.start("lpstat", {"-e"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }

  // The list's item shown: a wide picture, which the layout turns on a
  // portrait page into a temporary bitmap.
  void showTurnedPicture(ToolFixture& f, const QString& picture) {
    QVERIFY(showWindow(f));
    f.w().目录框1->writeCurrentDirectory(pictures_.path());
    ScanFolder(f.tool);
    FileListView* list = f.w().超级列表框_文件;
    QCOMPARE(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, testing::itemRect(*list, 0).center());
    QCOMPARE(f.state().CurrentIndex, 1);
    const PictureEntry& entry = f.state().PictureFiles.at(1);
    QVERIFY(entry.Path != picture);
    QVERIFY(entry.Path.startsWith(f.tool.tempFolder.path()) && entry.Path.endsWith("_temp.bmp"));
    QCOMPARE(entry.Rotated, 1);
  }

 private slots:
  void initTestCase() {
    QVERIFY(pictures_.isValid());
    // The scheduler has to answer before the first fixture asks for printers.
    QVERIFY(server_.start());
    QVERIFY(server_.run("lpadmin", {"-p", kExtraQueue, "-E", "-v", "file:///dev/null"}));
    writePicture(QDir(pictures_.path()).filePath("wide.jpg"), 300, 200);
  }

  // Each test starts with the scheduler's default and none of the user's.
  void cleanup() {
    QFile::remove(server_.dir() + "/home/.cups/lpoptions");
    QFile::remove(server_.dir() + "/client/lpoptions");
    if (server_.serverDefault().isEmpty() && spoolerPrinters().contains(kPdfQueue.name))
      QVERIFY(server_.run("lpadmin", {"-d", kPdfQueue.name}));
  }

  void cleanupTestCase() { server_.stop(); }

  // One item per printer in the spooler's order, item data its 1-based
  // position; start-up selects the scheduler's default.
  void printerListFollowsSpooler() {
    const QStringList printers = spoolerPrinters();
    QCOMPARE(printers.size(), 8);  // the test server's seven queues and one more
    QVERIFY(printers.contains(kExtraQueue));
    ToolFixture f;
    ComboBox* list = f.w().组合框_打印机;
    QCOMPARE(list->count(), printers.size());
    for (int i = 0; i < printers.size(); ++i) {
      QCOMPARE(list->itemTextAt(i), printers[i]);
      QCOMPARE(list->itemData(i).toInt(), i + 1);
    }
    QCOMPARE(list->selection(), printers.indexOf(kPdfQueue.name));
    QCOMPARE(list->displayedText(), kPdfQueue.name);

    // Filled afresh, not appended to.
    FillPrinterList(f.tool);
    QCOMPARE(list->count(), printers.size());
  }

  void startsOnDefaultPrinter_data() {
    QTest::addColumn<QString>("userDefault");  // lpoptions -d; empty for none
    QTest::addColumn<bool>("serverDefault");   // false: the scheduler has none
    QTest::addColumn<QString>("shown");        // empty: the first printer

    QTest::newRow("the scheduler's default") << "" << true << kPdfQueue.name;
    QTest::newRow("the user's own default") << kFileQueue.name << true << kFileQueue.name;
    QTest::newRow("no default at all") << "" << false << "";
  }

  // The list keeps the spooler's order and starts on the user's default
  // printer, else on the first.
  void startsOnDefaultPrinter() {
    QFETCH(QString, userDefault);
    QFETCH(bool, serverDefault);
    QFETCH(QString, shown);
    const QStringList printers = spoolerPrinters();
    if (!serverDefault) {
      // Deleting the default printer leaves the scheduler without one.
      QVERIFY(server_.run("lpadmin", {"-p", "YYF_Gone", "-E", "-v", "file:///dev/null"}));
      QVERIFY(server_.run("lpadmin", {"-d", "YYF_Gone"}));
      QVERIFY(server_.run("lpadmin", {"-x", "YYF_Gone"}));
      QCOMPARE(server_.serverDefault(), QString());
    }
    if (!userDefault.isEmpty()) QVERIFY(server_.run("lpoptions", {"-d", userDefault}));

    ToolFixture f;
    QVERIFY(showWindow(f));
    ComboBox* list = f.w().组合框_打印机;
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemTextAt(i);
    QCOMPARE(items, printers);
    const QString expected = shown.isEmpty() ? printers.first() : shown;
    QCOMPARE(list->displayedText(), expected);
    QCOMPARE(list->selection(), printers.indexOf(expected));
  }

  void refillKeepsChosenPrinter_data() {
    QTest::addColumn<bool>("removed");  // the chosen printer is gone before the refill
    QTest::addColumn<QString>("shown");

    QTest::newRow("still listed") << false << "YYF_Temp";
    QTest::newRow("gone: the default") << true << kPdfQueue.name;
  }

  void refillKeepsChosenPrinter() {
    QFETCH(bool, removed);
    QFETCH(QString, shown);
    QVERIFY(server_.run("lpadmin", {"-p", "YYF_Temp", "-E", "-v", "file:///dev/null"}));
    ToolFixture f;
    QVERIFY(showWindow(f));
    ComboBox* list = f.w().组合框_打印机;
    const int temp = list->findText("YYF_Temp");
    QVERIFY(temp >= 0);
    choose(list, temp);
    QCOMPARE(list->displayedText(), QStringLiteral("YYF_Temp"));
    if (removed) QVERIFY(server_.run("lpadmin", {"-x", "YYF_Temp"}));

    FillPrinterList(f.tool);
    QCOMPARE(list->displayedText(), shown);
    QCOMPARE(list->itemTextAt(list->selection()), shown);
    if (!removed) QVERIFY(server_.run("lpadmin", {"-x", "YYF_Temp"}));
  }

  void stateAfterStartUp() {
    ToolFixture f;
    const ToolState& s = f.state();
    MainWindow& w = f.w();
    QCOMPARE(w.组合框_纸张->selection(), 0);
    QCOMPARE(s.Page.PaperLongSide, 2970);
    QCOMPARE(s.Page.PaperShortSide, 2100);
    QVERIFY(s.Page.IsPortrait);
    QVERIFY(w.单选框_纵向->isChecked());
    QVERIFY(!w.单选框_横向->isChecked());
    QCOMPARE(w.画板_效果图->geometry(), QRect(322, 232, 296, 420));

    QCOMPARE(QList<float>(
                 {s.Page.MarginTop, s.Page.MarginBottom, s.Page.MarginLeft, s.Page.MarginRight}),
             QList<float>({50, 50, 50, 50}));
    QVERIFY(w.选择框_统一边距->isChecked());
    QVERIFY(w.编辑框_统一边距->isEnabled());
    for (EditBox* box :
         {w.编辑框_统一边距, w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距}) {
      QCOMPARE(box->text(), QStringLiteral("0.5"));
      QVERIFY2(box == w.编辑框_统一边距 || !box->isEnabled(), qPrintable(box->objectName()));
    }

    QVERIFY(s.Page.AutoRotate);
    QVERIFY(s.ShowBorder);
    // The box was filled when the window was built, which raised no change.
    QCOMPARE(w.编辑框_份数->text(), QStringLiteral("1"));
    QCOMPARE(s.Copies, 0);
  }

  void panelGeometry_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("longSide");
    QTest::addColumn<int>("shortSide");
    QTest::addColumn<QRect>("panel");
    QTest::newRow("A4 portrait") << 0 << false << 2970 << 2100 << QRect(322, 232, 296, 420);
    QTest::newRow("A4 landscape") << 0 << true << 2970 << 2100 << QRect(173, 232, 594, 420);
    QTest::newRow("A6 portrait") << 1 << false << 1500 << 1000 << QRect(330, 232, 280, 420);
    QTest::newRow("A6 landscape") << 1 << true << 1500 << 1000 << QRect(155, 232, 630, 420);
  }

  // Reached from either side: paper first, then orientation, and the other
  // way round.
  void panelGeometry() {
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(int, longSide);
    QFETCH(int, shortSide);
    QFETCH(QRect, panel);
    for (bool paperFirst : {true, false}) {
      ToolFixture f;
      QVERIFY(showWindow(f));
      MainWindow& w = f.w();
      if (paperFirst) choosePaper(w, paper);
      (landscape ? static_cast<QAbstractButton*>(w.单选框_横向) : w.单选框_纵向)->click();
      if (!paperFirst) choosePaper(w, paper);
      QCOMPARE(w.组合框_纸张->selection(), paper);
      QCOMPARE(f.state().Page.IsPortrait, !landscape);
      QCOMPARE(f.state().Page.PaperLongSide, longSide);
      QCOMPARE(f.state().Page.PaperShortSide, shortSide);
      QCOMPARE(w.画板_效果图->geometry(), panel);
    }
  }

  // The left edge moves first, then the height and the width change.
  void panelWritesLeftThenHeightThenWidth() {
    ToolFixture f(false);  // the panel as the window definition puts it
    QVERIFY(showWindow(f));
    DrawingPanel* panel = f.w().画板_效果图;
    QCOMPARE(panel->geometry(), QRect(0, 232, 600, 424));
    f.state().Page.IsPortrait = true;
    GeometryLog log(panel);
    OnPaperSelected(f.tool);
    QCOMPARE(log.geometries, QList<QRect>({QRect(322, 232, 600, 424), QRect(322, 232, 600, 420),
                                           QRect(322, 232, 296, 420)}));
  }

  // Only the panel is recomputed; with no paper ever chosen the page has no
  // width instead of a division by zero.
  void selectionOutsidePapersKeepsSizes_data() {
    QTest::addColumn<bool>("startUp");
    QTest::addColumn<int>("longSide");
    QTest::addColumn<int>("shortSide");
    QTest::addColumn<QRect>("panel");
    QTest::newRow("after A6 landscape") << true << 1500 << 1000 << QRect(155, 232, 630, 420);
    QTest::newRow("before any paper") << false << 0 << 0 << QRect(470, 232, 0, 420);
  }

  void selectionOutsidePapersKeepsSizes() {
    QFETCH(bool, startUp);
    QFETCH(int, longSide);
    QFETCH(int, shortSide);
    QFETCH(QRect, panel);
    ToolFixture f(startUp);
    QVERIFY(showWindow(f));
    if (startUp) {
      choosePaper(f.w(), 1);
      f.w().单选框_横向->click();
    }
    f.w().组合框_纸张->writeSelection(-1);
    OnPaperSelected(f.tool);
    QCOMPARE(f.state().Page.PaperLongSide, longSide);
    QCOMPARE(f.state().Page.PaperShortSide, shortSide);
    QCOMPARE(f.w().画板_效果图->geometry(), panel);
  }

  // Paper changes lay the picture on show out again; with none on show only
  // the panel changes.
  void paperChangeLaysOutOnlyWithPictureOnShow_data() {
    QTest::addColumn<bool>("onShow");
    QTest::newRow("picture on show") << true;
    QTest::newRow("none on show") << false;
  }

  void paperChangeLaysOutOnlyWithPictureOnShow() {
    QFETCH(bool, onShow);
    ToolFixture f;
    QVERIFY(showWindow(f));
    putPictureInList(f, QDir(pictures_.path()).filePath("wide.jpg"), onShow);
    LayoutProbe probe(f.state());
    probe.arm();
    choosePaper(f.w(), 1);
    QCOMPARE(f.w().画板_效果图->width(), 280);
    QCOMPARE(probe.takeRun(), onShow);
    f.w().单选框_横向->click();
    QCOMPARE(f.w().画板_效果图->width(), 630);
    QCOMPARE(probe.takeRun(), onShow);
  }

  // Turning to landscape gives the turned picture its file back before the
  // page changes shape: it is laid out upright and not turned again.
  void landscapeRestoresTurnedPicture() {
    ToolFixture f;
    const QString wide = QDir(pictures_.path()).filePath("wide.jpg");
    showTurnedPicture(f, wide);
    const QStringList written = filesIn(f.tool.tempFolder.path());

    f.w().单选框_横向->click();
    const PictureEntry& entry = f.state().PictureFiles.at(1);
    QVERIFY(!f.state().Page.IsPortrait);
    QCOMPARE(f.w().画板_效果图->geometry(), QRect(173, 232, 594, 420));
    QCOMPARE(entry.Path, wide);
    QVERIFY(entry.Placement.DrawWidth > entry.Placement.DrawHeight);
    QCOMPARE(filesIn(f.tool.tempFolder.path()), written);
  }

  // The already checked button still restores and lays out: the picture is
  // turned afresh from its file.
  void checkedButtonClickedAgainRestoresAndLaysOut() {
    ToolFixture f;
    const QString wide = QDir(pictures_.path()).filePath("wide.jpg");
    showTurnedPicture(f, wide);
    const PictureEntry& entry = f.state().PictureFiles.at(1);
    const int turned = entry.Picture;

    f.w().单选框_纵向->click();
    QVERIFY(f.w().单选框_纵向->isChecked());
    QVERIFY(f.state().Page.IsPortrait);
    QVERIFY(entry.Path != wide);
    QVERIFY2(entry.Picture != turned, "the turned picture was not given its source back");
    QVERIFY(!f.tool.pictures.contains(turned));
    QCOMPARE(entry.Rotated, 1);
    QVERIFY(entry.Placement.DrawHeight > entry.Placement.DrawWidth);
  }

  // Run directly while its button is not checked, a handler keeps the
  // orientation but still lays the page out for the chosen paper.
  void handlerOfUncheckedButtonKeepsOrientation_data() {
    QTest::addColumn<bool>("landscapeHandler");
    QTest::addColumn<QRect>("panel");
    QTest::newRow("landscape handler on a portrait page") << true << QRect(330, 232, 280, 420);
    QTest::newRow("portrait handler on a landscape page") << false << QRect(155, 232, 630, 420);
  }

  void handlerOfUncheckedButtonKeepsOrientation() {
    QFETCH(bool, landscapeHandler);
    QFETCH(QRect, panel);
    ToolFixture f;
    QVERIFY(showWindow(f));
    MainWindow& w = f.w();
    if (!landscapeHandler) w.单选框_横向->click();
    w.组合框_纸张->writeSelection(1);  // silently: the panel is not resized yet
    (landscapeHandler ? w.单选框_横向 : w.单选框_纵向)->writeChecked(false);
    (landscapeHandler ? OnLandscapeClicked : OnPortraitClicked)(f.tool);
    QCOMPARE(f.state().Page.IsPortrait, landscapeHandler);
    QCOMPARE(f.state().Page.PaperLongSide, 1500);
    QCOMPARE(w.画板_效果图->geometry(), panel);
  }

  // Runs last: it takes the printers away.
  void noPrintersLeavesListEmpty() {
    for (const QString& printer : spoolerPrinters())
      QVERIFY(server_.run("lpadmin", {"-x", printer}));
    QVERIFY(spoolerPrinters().isEmpty());
    ToolFixture f;
    ComboBox* list = f.w().组合框_打印机;
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->selection(), -1);
    QCOMPARE(list->displayedText(), QString());
  }
};

QTEST_MAIN(PaperSettingsTest)
#include "paper_settings_test.moc"
