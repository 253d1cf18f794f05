#include "app/command_line.h"
#include "platform/files/file_names.h"
#include "render/picture_loading.h"
#include "render/preview.h"
#include "support/command_line_args.h"
#include "support/list_items.h"
#include "support/tool_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <unistd.h>

using namespace yyf;
using yyf::testing::parseArguments;
using yyf::testing::ToolFixture;
using yyf::testing::writePicture;

namespace {

struct Run {
  // Stays -1 when there is no exit code to report: the tool did not start, took too long or
  // crashed. No expected code is negative, so such a run can't pass by chance.
  int code = -1;
  QString out;
  QString err;
};

// The tool as a process, with no display at all: a QApplication made by
// mistake would abort instead of exiting with the code expected.
Run runTool(const QStringList& arguments, const QString& workingDirectory = QString()) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removing the displays is not enough: a platform such as offscreen, inherited from the
  // environment of the test run, would let a QApplication start without one. Forcing xcb makes it
  // fail.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  process.setProcessEnvironment(env);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(QStringLiteral(YYF_TOOL), arguments);
  Run run;
  // False on a timeout and also when the program could not be started. The second wait lets a
  // killed process end before the QProcess is destroyed.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  // exitCode() means something only after a normal exit, so a crash is reported as -1.
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// A folder of three pictures, a text file and a subfolder with one more.
struct Photos {
  // Deletes the folder with the object, so a Photos must live as long as its paths are used.
  QTemporaryDir dir;
  QString root;
  Photos() {
    // Cleaned so that it compares equal to the folder the parser gives back, which is clean too.
    root = QDir::cleanPath(dir.path());
    writePicture(dir.filePath("a.jpg"), 40, 30);
    writePicture(dir.filePath("b.png"), 30, 40);
    writePicture(dir.filePath("c.jpg"), 50, 20);
    QFile notes(dir.filePath("notes.txt"));
    notes.open(QIODevice::WriteOnly);
    notes.write("not a picture");
    QDir(root).mkdir("sub");
    writePicture(dir.filePath("sub/d.jpg"), 20, 20);
  }
  QString path(const char* name) const { return root + u'/' + QString::fromUtf8(name); }
};

QStringList workingList(const ToolState& s) {
  QStringList names;
  // Source is used because Path may change once a picture is shown: a turned one gets a path
  // ending in _temp.bmp.
  for (const PictureEntry& e : s.PictureFiles) names << QFileInfo(e.Source).fileName();
  return names;
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // The texts are looked for anywhere in the output, and an empty one matches everything. That a
  // stream is really empty is checked by exit code in the test itself.
  void processWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");  // a part of stdout
    QTest::addColumn<QString>("err");  // a part of stderr
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "用法：yinyingfang [文件夹 | 文件…]"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "退出码为 2"
                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "印影坊2022 2022.1\n"
                               << "";
    // The option still counts after a path, and the folder before it is not opened.
    QTest::newRow("-v after a path") << QStringList{"/", "-v"} << 0 << "2022.1"
                                     << "";
    QTest::newRow("unknown option") << QStringList{"--print-all"} << 2 << ""
                                    << "未知的选项“--print-all”";
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << ""
                                          << "“-x”";
    QTest::newRow("missing path") << QStringList{"/no/such/folder/x.jpg"} << 2 << ""
                                  << "路径不存在：/no/such/folder/x.jpg";
    // The tool's own file serves as a path that exists, so only the second one can be the cause of
    // the failure.
    QTest::newRow("one missing among files") << QStringList{YYF_TOOL, "/no/such.jpg"} << 2 << ""
                                             << "路径不存在：/no/such.jpg";
    QTest::newRow("two folders") << QStringList{"/", "/tmp"} << 2 << ""
                                 << "只能打开一个文件夹";
    // Without the two dashes in front, -missing would be taken for an option, as -x is above.
    QTest::newRow("a dash path after --") << QStringList{"--", "-missing"} << 2 << ""
                                          << "路径不存在：-missing";
  }

  void processWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = runTool(arguments);
    QCOMPARE(run.code, code);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // A successful run leaves stderr empty, so even a stray warning fails here. A failed one
    // leaves stdout empty and points to the help.
    if (code == 0) QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    if (code == 2) {
      QVERIFY(run.out.isEmpty());
      QVERIFY(run.err.contains(QStringLiteral("yinyingfang --help")));
    }
  }

  void parsing() {
    Photos photos;
    CommandLine none = parseArguments({});
    QCOMPARE(none.action, CommandLine::Action::Run);
    QVERIFY(none.folder.isEmpty() && none.files.isEmpty());

    CommandLine folder = parseArguments({photos.root + "/sub/../"});
    QCOMPARE(folder.action, CommandLine::Action::Run);
    QCOMPARE(folder.folder, photos.root);
    QVERIFY(folder.files.isEmpty());

    // Files keep the order given; one of another folder and repeats drop out.
    CommandLine files = parseArguments({photos.path("c.jpg"), photos.path("sub/d.jpg"),
                                        photos.path("a.jpg"), photos.path("c.jpg")});
    QCOMPARE(files.action, CommandLine::Action::Run);
    QCOMPARE(files.folder, photos.root);
    QCOMPARE(files.files, (QStringList{"c.jpg", "a.jpg"}));

    QCOMPARE(parseArguments({photos.root, photos.path("a.jpg")}).action, CommandLine::Action::Fail);
    QCOMPARE(parseArguments({photos.path("a.jpg"), photos.root}).action, CommandLine::Action::Fail);
  }

  void relativePathsAndDashNames() {
    Photos photos;
    writePicture(photos.dir.filePath("-x.jpg"), 10, 10);
    const QString before = QDir::currentPath();
    QDir::setCurrent(photos.root);
    const CommandLine line = parseArguments({"--", "-x.jpg", "sub/../b.png"});
    QDir::setCurrent(before);
    QCOMPARE(line.action, CommandLine::Action::Run);
    QCOMPARE(line.folder, photos.root);
    QCOMPARE(line.files, (QStringList{"-x.jpg", "b.png"}));
  }

  // The process takes a relative folder from where it was started; nothing
  // is shown to get this far, the window needs a display that is not there.
  void processResolvesRelativePaths() {
    Photos photos;
    // With a good folder the tool would go on to its window, so --version ends the run first. The
    // wrong folder below needs no such help: it ends the run by itself with code 2.
    const Run run = runTool({"sub", "--version"}, photos.root);
    QCOMPARE(run.code, 0);
    QCOMPARE(runTool({"nothere"}, photos.root).code, 2);
  }

  // A name in an older Chinese encoding is not UTF-8: its bytes still
  // name the file picked, and the message for a missing one shows it decoded.
  void namesThatAreNotUtf8() {
    Photos photos;
    const QByteArray folder = QFile::encodeName(photos.root);
    const QByteArray name("\xb2\xe2\xca\xd4.jpg");  // "测试.jpg" in GBK
    QVERIFY(::rename(QFile::encodeName(photos.path("a.jpg")).constData(),
                     (folder + '/' + name).constData()) == 0);
    const QByteArray given = folder + '/' + name;
    const char* argv[] = {"yinyingfang", given.constData()};
    const CommandLine line = ParseCommandLine(2, argv);
    QCOMPARE(line.action, CommandLine::Action::Run);
    QCOMPARE(line.files, QStringList{fileNameFromBytes(name)});
    ToolFixture f;
    OpenCommandLine(f.tool, line);
    QCOMPARE(f.state().PictureFiles.count(), 1);
    QCOMPARE(fileNameToBytes(f.state().PictureFiles.at(1).Source), given);
    QVERIFY(f.state().PictureFiles.at(1).Placement.DrawWidth > 0);

    const QByteArray missing = folder + "/\xb2\xe2.jpg";
    const char* argvMissing[] = {"yinyingfang", missing.constData()};
    const CommandLine failed = ParseCommandLine(2, argvMissing);
    QCOMPARE(failed.action, CommandLine::Action::Fail);
    QVERIFY2(failed.message.contains(QStringLiteral("测.jpg")), qPrintable(failed.message));
  }

  void folderOpensThatFolder() {
    Photos photos;
    ToolFixture f;
    OpenCommandLine(f.tool, parseArguments({photos.root}));
    QCOMPARE(f.state().CurrentFolder, photos.root + u'/');
    QCOMPARE(QDir::cleanPath(f.w().目录框1->currentDirectory()), photos.root);
    // The tree shows it selected: its node holds the folder's path.
    QCOMPARE(QDir::cleanPath(f.w().目录框1->currentItem()->data(0, Qt::UserRole).toString()),
             photos.root);
    QCOMPARE(f.w().超级列表框_文件->count(), 3);
    QCOMPARE(f.state().PictureFiles.count(), 0);
    QCOMPARE(f.state().CurrentIndex, 0);
  }

  void filesBecomeTheWorkingList_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("working");
    // Counts from 1 in the working list, with 0 for no picture.
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("one") << QStringList{"b.png"} << QStringList{"b.png"} << 1 << false << false;
    // The list holds the JPEGs before the PNGs.
    QTest::newRow("in list order")
        << QStringList{"a.jpg", "c.jpg"} << QStringList{"a.jpg", "c.jpg"} << 1 << false << true;
    // The first file given is the one shown, at its place in the list's order: b.png comes after
    // the two JPEGs, so it is number 3, with a previous picture but no next one.
    QTest::newRow("first given is last listed")
        << QStringList{"b.png", "a.jpg", "c.jpg"} << QStringList{"a.jpg", "c.jpg", "b.png"} << 3
        << true << false;
    QTest::newRow("first given in the middle")
        << QStringList{"c.jpg", "b.png", "a.jpg"} << QStringList{"a.jpg", "c.jpg", "b.png"} << 2
        << true << true;
    // The text file is not in the list, so the first file that is, c.jpg, is shown instead.
    QTest::newRow("not a picture first")
        << QStringList{"notes.txt", "c.jpg"} << QStringList{"c.jpg"} << 1 << false << false;
    QTest::newRow("no picture at all")
        << QStringList{"notes.txt"} << QStringList{} << 0 << false << false;
  }

  void filesBecomeTheWorkingList() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, working);
    QFETCH(int, current);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    Photos photos;
    QStringList paths;
    for (const QString& name : given) paths << photos.root + u'/' + name;
    ToolFixture f;
    OpenCommandLine(f.tool, parseArguments(paths));
    const ToolState& s = f.state();
    MainWindow& w = f.w();
    QCOMPARE(s.CurrentFolder, photos.root + u'/');
    QCOMPARE(workingList(s), working);
    QCOMPARE(s.CurrentIndex, current);
    QCOMPARE(w.按钮_上一张->isEnabled(), previous);
    QCOMPARE(w.按钮_下一张->isEnabled(), next);
    QCOMPARE(testing::selectedCount(*w.超级列表框_文件), working.size());
    if (current == 0) return;
    // The picture on show is laid out and drawn: its size is in the status bar
    // and the list's focus is on it, so the keyboard goes on from there.
    const QString shown = working[current - 1];
    QCOMPARE(testing::currentTitle(*w.超级列表框_文件), shown);
    // (A wide picture shows turned.)
    const PictureSize size = ReadPictureSize(s.PictureFiles.at(current), f.tool.pictures);
    QVERIFY(size.Height > 0 && size.Width > 0);
    QCOMPARE(w.状态条->paneText(2), PictureSizeText(size.Height, size.Width));
    QVERIFY(s.PictureFiles.at(current).Placement.DrawWidth > 0);
    // Stepping goes on through the working list as after a pick in the list.
    if (next) {
      w.按钮_下一张->click();
      QCOMPARE(s.CurrentIndex, current + 1);
    }
  }

  // Twenty thousand files given, in runs with gaps between them: every one
  // is selected and in the working list, in list order, the first given on
  // show. (How long it takes is measured in bench/.)
  void twentyThousandFiles() {
    QTemporaryDir dir;
    const QString root = QDir::cleanPath(dir.path());
    const QString first = writePicture(root + "/p00000.jpg", 40, 30);
    constexpr int kListed = 21000;
    QStringList arguments;
    QStringList expected;
    for (int k = 0; k < kListed; ++k) {
      const QString name = QStringLiteral("p%1.jpg").arg(k, 5, 10, QChar(u'0'));
      const QString path = root + u'/' + name;
      if (k > 0)
        QVERIFY(::link(QFile::encodeName(first).constData(), QFile::encodeName(path)) == 0);
      if (k % 21 == 20) continue;
      expected << name;
      arguments << path;
    }
    // The one on show is given first, from the middle of the list.
    arguments.move(expected.size() / 2, 0);
    const CommandLine line = parseArguments(arguments);
    QCOMPARE(line.files.size(), 20000);
    ToolFixture f;
    OpenCommandLine(f.tool, line);
    const ToolState& s = f.state();
    QCOMPARE(f.w().超级列表框_文件->count(), kListed);
    QCOMPARE(workingList(s), expected);
    QCOMPARE(f.w().超级列表框_文件->selectedItemIndexes().size(), 20000);
    QCOMPARE(s.CurrentIndex, expected.size() / 2 + 1);
    QCOMPARE(testing::currentTitle(*f.w().超级列表框_文件), expected[expected.size() / 2]);
    QVERIFY(s.PictureFiles.at(s.CurrentIndex).Placement.DrawWidth > 0);
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
