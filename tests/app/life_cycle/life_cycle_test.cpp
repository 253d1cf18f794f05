/*
 * Checks the tool's state before and after start-up, what closing its window and ending a run
 * leave on disk, and how a window that cannot be created is reported. Most tests build a
 * ToolFixture, change its ToolState directly, and call ShowPicture or close the window in place of
 * a user's clicks. The lifetime of the fixture matters: some checks need it alive, while the one
 * for the private folder must come after it is gone. The last test calls RunTool itself, without a
 * fixture.
 */
#include "platform/files/temp_folder.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/printing_services.h"
#include "render/show_picture.h"
#include "support/tool_fixture.h"

#include <QMessageBox>
#include <QStorageInfo>
#include <QtTest>

using namespace yyf;
using yyf::testing::ToolFixture;
using yyf::testing::writePicture;

class LifeCycleTest : public QObject {
  Q_OBJECT

 private slots:
  void stateBeforeStartUp() {
    // With false the state keeps its zero defaults, where the plain fixture below already has a
    // paper size, margins and a folder.
    ToolFixture f(false);
    const ToolState& s = f.state();
    QCOMPARE(s.PictureFiles.count(), 0);
    QCOMPARE(s.CurrentIndex, 0);
    QVERIFY(!s.Page.IsPortrait && !s.Page.AutoRotate && !s.ShowBorder);
    QCOMPARE(s.Page.PaperLongSide, 0);
    QCOMPARE(s.Page.MarginTop, 0.0f);
    QVERIFY(s.CurrentFolder.isEmpty());
  }

  void stateAfterStartUp() {
    ToolFixture f;
    const ToolState& s = f.state();
    MainWindow& w = f.w();
    QCOMPARE(s.PictureFiles.count(), 0);
    QCOMPARE(s.CurrentIndex, 0);
    QVERIFY(s.Page.IsPortrait);
    QVERIFY(s.Page.AutoRotate);
    QVERIFY(s.ShowBorder);
    QCOMPARE(s.Copies, 0);  // although the copies box shows "1"
    QCOMPARE(w.编辑框_份数->text(), QStringLiteral("1"));
    // Lengths are in tenths of a millimetre: A4 is 297 x 210 mm, so 2970 and 2100, and the 0.5 cm
    // in the margin boxes is 5 mm, so 50.
    QCOMPARE(s.Page.PaperLongSide, 2970);
    QCOMPARE(s.Page.PaperShortSide, 2100);
    for (float margin :
         {s.Page.MarginTop, s.Page.MarginBottom, s.Page.MarginLeft, s.Page.MarginRight})
      QCOMPARE(margin, 50.0f);
    // No volume is named by a drive letter here: the root of the working
    // directory's volume is scanned, and the drive box shows that volume.
    QString root = QStorageInfo(QDir::currentPath()).rootPath();
    if (!root.endsWith('/')) root += '/';
    QCOMPARE(s.CurrentFolder, root);
    QCOMPARE(w.目录框1->currentDirectory(), root);
    QVERIFY(w.驱动器框1->currentIndex() >= 0);
    QCOMPARE(w.驱动器框1->itemData(w.驱动器框1->currentIndex()).toString(), root);
    QVERIFY(yyf::testing::waitForScan(w));
    QVERIFY(w.单选框_纵向->isChecked());
    QCOMPARE(w.组合框_纸张->selection(), 0);
    QCOMPARE(w.组合框_打印方案->selection(), 0);
    // The panel has taken the shape of an upright A4 page: 296 / 420 is about 0.705, and 2100 /
    // 2970 about 0.707.
    QCOMPARE(w.画板_效果图->geometry(), QRect(322, 232, 296, 420));
    // On the default printer when it is listed, else on the first.
    ComboBox* printers = w.组合框_打印机;
    // findText() gives -1 for a printer that is not listed; qMax() turns that into 0, the first
    // entry. With an empty list the selection must stay at -1.
    const int defaultItem = printers->findText(f.tool.printing.defaultPrinter());
    QCOMPARE(printers->selection(), printers->count() > 0 ? qMax(defaultItem, 0) : -1);
    QVERIFY(w.编辑框_统一边距->isEnabled());
    for (EditBox* side : {w.编辑框_上边距, w.编辑框_下边距, w.编辑框_左边距, w.编辑框_右边距}) {
      QVERIFY(!side->isEnabled());
      QCOMPARE(side->text(), QStringLiteral("0.5"));
    }
    QVERIFY(!w.按钮_上一张->isEnabled());
    QVERIFY(!w.按钮_下一张->isEnabled());
    QVERIFY(!w.按钮_打印机设置->isEnabled());
    QVERIFY(w.按钮_打印->isEnabled());
    QCOMPARE(w.打印机1, f.services.printer.get());
  }

  // Turned pictures leave nothing on disk to delete; closing never deletes
  // a picture of the user's own, whatever its name, nor a file of that
  // name in the temporary folder itself.
  void closingDeletesOnlyWhatThisRunWrote() {
    // Declared before the fixture and so destroyed after it: the pictures are still on disk while
    // the tool closes.
    QTemporaryDir dir;
    const QString own = writePicture(dir.filePath("holiday_temp.bmp"), 40, 30);
    const QString wide = writePicture(dir.filePath("wide.png"), 40, 30);
    const QString wide2 = writePicture(dir.filePath("wide2.png"), 60, 30);
    ToolFixture f;
    std::vector<PictureEntry> entries(3);
    entries[0].Path = own;
    entries[1].Path = wide;
    entries[2].Path = wide2;
    for (PictureEntry& e : entries) e.Picture = f.tool.pictures.load(e.Path);
    QList<QString> planted;
    // Decoys named after each picture's number, such as 5_temp.bmp for picture 5, in the shared
    // temporary folder. They are there before anything is shown or closed, so a deletion that went
    // by the bare name would hit them.
    for (const PictureEntry& e : entries)
      planted.append(writePicture(
          QDir(QDir::tempPath()).filePath(QString::number(e.Picture) + "_temp.bmp"), 4, 3));
    f.state().PictureFiles.replace(std::move(entries));
    // CurrentIndex counts from 1; 0 stands for no picture.
    for (int i = 1; i <= 3; ++i) {
      f.state().CurrentIndex = i;
      ShowPicture(f.tool);
    }
    // Showing a turned picture gives its entry a path inside the private folder, although no such
    // file is written there.
    const QString turned2 = f.state().PictureFiles.at(2).Path;
    QVERIFY(turned2.startsWith(f.tool.tempFolder.path()) && turned2.endsWith("_temp.bmp"));
    // QDir::Files leaves out hidden entries, so a dot file in the folder would not count here.
    QVERIFY(QDir(f.tool.tempFolder.path()).entryList(QDir::Files).isEmpty());
    // The user's own file is selected as it is.
    f.state().PictureFiles.at(1).Path = own;
    f.w().close();
    QVERIFY(QFile::exists(own));
    // The decoys lie outside dir, so the test has to remove them itself.
    for (const QString& file : planted) {
      QVERIFY(QFile::exists(file));
      QFile::remove(file);
    }
  }

  void closingWithNothingSelectedDeletesNothing() {
    QTemporaryDir dir;
    const QString own = writePicture(dir.filePath("x_temp.bmp"), 4, 3);
    ToolFixture f;
    // CurrentIndex is still 0 here, so closing has no entry to go by.
    f.w().close();
    QVERIFY(QFile::exists(own));
  }

  // At the end the private folder goes, with everything this run wrote.
  void cleanUpRemovesThePrivateFolder() {
    // Kept outside the inner block, because the path is needed after the fixture is gone.
    QString folder;
    {
      QTemporaryDir dir;
      ToolFixture f;
      std::vector<PictureEntry> entries(1);
      entries[0].Path = writePicture(dir.filePath("w.png"), 40, 30);
      entries[0].Picture = f.tool.pictures.load(entries[0].Path);
      f.state().PictureFiles.replace(std::move(entries));
      f.state().CurrentIndex = 1;
      ShowPicture(f.tool);
      folder = f.tool.tempFolder.path();
      // What a run leaves there: the print dialog's scratch folder.
      const QString scratch = folder + TempFolder::kScratchPrefix + "Prn001";
      // mkdir() makes a single level, so it succeeds only if the private folder itself exists.
      QVERIFY(QDir().mkdir(scratch));
      QFile file(scratch + "/print.pdf");
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write("bytes") == 5);
      QVERIFY(QFileInfo::exists(folder));
    }
    // The fixture was destroyed at the end of the block, and the folder must have gone with it,
    // scratch folder and all.
    QVERIFY(!QFileInfo::exists(folder));
  }

  void windowThatCannotBeCreated() {
    QString reported;
    // RunTool does not return while its message box is open, so a repeating timer, firing in the
    // box's own event loop, reads the text and closes it.
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        reported = box->text();
        box->close();
      }
    });
    answer.start(20);
    // The factory throws in place of returning a window; RunTool must turn that into a message and
    // exit code 1, not let the exception through.
    const int code = RunTool(
        *qApp, []() -> std::unique_ptr<MainWindow> { throw std::runtime_error("no window"); });
    QCOMPARE(code, 1);
    QCOMPARE(reported, QStringLiteral("载入启动窗口失败"));
  }
};

QTEST_MAIN(LifeCycleTest)
#include "life_cycle_test.moc"
