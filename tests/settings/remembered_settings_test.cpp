// Settings a run leaves are where the next run starts: the first run is the tool as its own
// process (settings_run), changed as a user changes it and then closed or killed; the second is
// a fresh tool in this process on the same configuration folder.

#include "settings/remembered_settings.h"
#include "app/command_line.h"
#include "platform/files/file_names.h"
#include "support/command_line_args.h"
#include "support/cups_test_server.h"
#include "support/tool_fixture.h"
#include "user_changes.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace yyf;
using namespace yyf::testing;

namespace {

// What the window shows of the settings and what the handlers made of them, one entry each.
using Shown = QMap<QString, QString>;

QString flag(bool on) {
  return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString boxText(const EditBox* box) {
  return box->text() + (box->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
}

// Once the printer's papers have come in: they are the ones of the printer shown.
Shown shownSettings(ToolFixture& f) {
  MainWindow& w = f.w();
  const ToolState& s = f.state();
  (void)QTest::qWaitFor([&] { return s.ChosenPrinterPapers.answered; }, 20000);
  const QRect preview = w.画板_效果图->geometry();
  return {
      {"printer", w.组合框_打印机->displayedText() + " | " + s.ChosenPrinterPapers.names()},
      {"paper", QStringLiteral("%1 %2x%3")
                    .arg(w.组合框_纸张->displayedText())
                    .arg(s.Page.PaperShortSide)
                    .arg(s.Page.PaperLongSide)},
      {"orientation", QStringLiteral("纵向 %1, 横向 %2, portrait %3")
                          .arg(flag(w.单选框_纵向->isChecked()), flag(w.单选框_横向->isChecked()),
                               flag(s.Page.IsPortrait))},
      {"preview", QStringLiteral("%1x%2 at %3,%4")
                      .arg(preview.width())
                      .arg(preview.height())
                      .arg(preview.left())
                      .arg(preview.top())},
      {"margin boxes", QStringLiteral("统一 %1 %2; top %3, bottom %4, left %5, right %6")
                           .arg(flag(w.选择框_统一边距->isChecked()), boxText(w.编辑框_统一边距),
                                boxText(w.编辑框_上边距), boxText(w.编辑框_下边距),
                                boxText(w.编辑框_左边距), boxText(w.编辑框_右边距))},
      {"margins", QStringLiteral("%1 %2 %3 %4")
                      .arg(s.Page.MarginTop, 0, 'g', 9)
                      .arg(s.Page.MarginBottom, 0, 'g', 9)
                      .arg(s.Page.MarginLeft, 0, 'g', 9)
                      .arg(s.Page.MarginRight, 0, 'g', 9)},
      {"auto rotate", flag(w.选择框_自动旋转->isChecked()) + ", " + flag(s.Page.AutoRotate)},
      {"border", flag(w.选择框_显示边框->isChecked()) + ", " + flag(s.ShowBorder)},
      {"copies", w.编辑框_份数->text() + ", " + QString::number(s.Copies)},
      {"print scheme", w.组合框_打印方案->displayedText()},
      {"position", w.组合框_纸张1->displayedText()},
      {"folder", s.CurrentFolder + " with " + QString::number(w.超级列表框_文件->count())},
  };
}

// The entries that differ, each as "name: expected / actual".
QStringList differences(const Shown& expected, const Shown& actual) {
  QStringList out;
  for (auto it = expected.begin(); it != expected.end(); ++it)
    if (actual.value(it.key()) != it.value())
      out << it.key() + ": " + it.value() + " / " + actual.value(it.key());
  return out;
}

QStringList changedEntries(const Shown& from, const Shown& to) {
  QStringList keys;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (to.value(it.key()) != it.value()) keys << it.key();
  return keys;
}

// The start of a run as the process entry makes it: start-up, then the command line's folder,
// else the one the last run showed.
void openAsStarted(ToolFixture& f, const QStringList& arguments = {}) {
  OpenCommandLine(f.tool, parseArguments(arguments));
}

// No message box stands over the window.
bool noMessageShown() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && qobject_cast<QMessageBox*>(top)) return false;
  return true;
}

// A folder holding one picture.
QString folderWithPicture(const QString& parent, const QByteArray& name) {
  const QByteArray folder = fileNameToBytes(parent) + '/' + name;
  if (::mkdir(folder.constData(), 0700) != 0) return {};
  const QString picture = writePicture(parent + "/picture.jpg", 60, 40);
  if (::rename(fileNameToBytes(picture).constData(), (folder + "/picture.jpg").constData()) != 0)
    return {};
  return fileNameFromBytes(folder);
}

}  // namespace

class RememberedSettingsTest : public QObject {
  Q_OBJECT

  CupsTestServer server_;
  QTemporaryDir photos_;
  Shown defaults_;

  // The first run: the tool as its own process on configHome, the changes made on its window;
  // then killed outright, or closed by itself as the user closes it.
  static bool firstRun(const QString& configHome, const QStringList& changes, bool killed,
                       const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment()) {
    QProcess run;
    QProcessEnvironment env = base;
    if (!configHome.isEmpty()) env.insert("XDG_CONFIG_HOME", configHome);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Each argument's bytes, so that a folder's name that is not UTF-8 gets through.
    QStringList arguments = killed ? QStringList() : QStringList{"--close"};
    for (const QString& change : changes)
      arguments << QString::fromLatin1(fileNameToBytes(change).toPercentEncoding());
    run.start(YYF_SETTINGS_RUN, arguments);
    QByteArray said;
    for (QDeadlineTimer patience(60000); !said.contains("changed\n") && !patience.hasExpired() &&
                                         run.state() != QProcess::NotRunning;)
      if (run.waitForReadyRead(200)) said += run.readAllStandardOutput();
    if (!said.contains("changed\n")) {
      run.kill();
      run.waitForFinished();
      return false;
    }
    if (killed) run.kill();  // SIGKILL: nothing of the run's own ending runs
    return run.waitForFinished(30000) &&
           run.exitStatus() == (killed ? QProcess::CrashExit : QProcess::NormalExit);
  }

  QStringList withPaths(QStringList changes) const {
    changes.replaceInStrings("@photos", photos_.path());
    return changes;
  }

  // The start-up state of a run on no settings at all.
  Shown freshRun() {
    ToolFixture f;
    openAsStarted(f);
    return shownSettings(f);
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.start());
    QVERIFY(photos_.isValid());
    writePicture(photos_.filePath("a.jpg"), 60, 40);
    writePicture(photos_.filePath("b.png"), 40, 60);
    QVERIFY(!folderWithPicture(photos_.path(), "\xb2\xe2\xca\xd4").isEmpty());  // GBK
    QVERIFY(QDir(photos_.path()).mkdir("other"));
    writePicture(photos_.filePath("other/c.jpg"), 50, 50);
    defaults_ = freshRun();
  }

  // QDir cannot remove a name that is not UTF-8.
  void cleanupTestCase() {
    const QByteArray gbk = fileNameToBytes(photos_.path()) + "/\xb2\xe2\xca\xd4";
    ::unlink((gbk + "/picture.jpg").constData());
    ::rmdir(gbk.constData());
  }

  void settingsComeBack_data() {
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("touches");  // what the changes change on the window
    QTest::addColumn<QStringList>("notKept");  // of those, what the next run starts without
    QTest::addColumn<bool>("killed");

    const QStringList printer{"choose=组合框_打印机:" + kPhotoQueue.name};
    const QStringList paper{"choose=组合框_纸张:A6（10×15）", "click=单选框_横向"};
    const QStringList sideMargins{"click=选择框_统一边距", "type=编辑框_上边距:0.3",
                                  "type=编辑框_下边距:1", "type=编辑框_左边距:1.5",
                                  "type=编辑框_右边距:"};
    const QStringList uniformMargin{"type=编辑框_统一边距:0.8"};
    const QStringList options{"click=选择框_自动旋转", "click=选择框_显示边框"};
    const QStringList lists{"choose=组合框_打印方案:标准二寸", "choose=组合框_纸张1:靠右"};
    const QStringList folder{"open=@photos"};
    const QStringList copies{"type=编辑框_份数:7"};

    QTest::newRow("printer") << printer << QStringList{"printer"} << QStringList() << true;
    QTest::newRow("paper and orientation")
        << paper << QStringList{"orientation", "paper", "preview"} << QStringList() << true;
    QTest::newRow("margins side by side")
        << sideMargins << QStringList{"margin boxes", "margins"} << QStringList() << true;
    QTest::newRow("uniform margin")
        << uniformMargin << QStringList{"margin boxes", "margins"} << QStringList() << true;
    QTest::newRow("uniform margin, then one side")
        << QStringList{"type=编辑框_统一边距:0.7", "click=选择框_统一边距", "type=编辑框_左边距:2"}
        << QStringList{"margin boxes", "margins"} << QStringList() << true;
    QTest::newRow("auto rotate and border")
        << options << QStringList{"auto rotate", "border"} << QStringList() << true;
    QTest::newRow("print scheme and position")
        << lists << QStringList{"position", "print scheme"} << QStringList() << true;
    QTest::newRow("folder") << folder << QStringList{"folder"} << QStringList() << true;
    QTest::newRow("folder named in GBK")
        << QStringList{fileNameFromBytes("open=@photos/\xb2\xe2\xca\xd4")} << QStringList{"folder"}
        << QStringList() << true;
    QTest::newRow("copies start at 1")
        << copies << QStringList{"copies"} << QStringList{"copies"} << true;
    const QStringList everything =
        printer + paper + sideMargins + options + lists + folder + copies;
    const QStringList all{"auto rotate",  "border",  "copies",       "folder",
                          "margin boxes", "margins", "orientation",  "paper",
                          "position",     "preview", "print scheme", "printer"};
    QTest::newRow("everything, killed") << everything << all << QStringList{"copies"} << true;
    QTest::newRow("everything, closed") << everything << all << QStringList{"copies"} << false;
  }

  // The next run starts as the last one was left, changed by the user, whether it ended by its
  // window closing or was killed; the copies start at 1 each run.
  void settingsComeBack() {
    QFETCH(QStringList, changes);
    QFETCH(QStringList, touches);
    QFETCH(QStringList, notKept);
    QFETCH(bool, killed);
    changes = withPaths(changes);
    // What the first run shows once changed, made here the same way.
    Shown left;
    {
      ToolFixture reference;
      reference.w().show();
      QVERIFY(QTest::qWaitForWindowExposed(&reference.w()));
      for (const QString& change : changes)
        QVERIFY2(makeUserChange(reference.w(), change), qPrintable(change));
      left = shownSettings(reference);
    }
    QCOMPARE(changedEntries(defaults_, left), touches);

    QTemporaryDir config;
    QVERIFY(firstRun(config.path(), changes, killed));
    ToolFixture next(config.path());
    openAsStarted(next);
    Shown expected = left;
    for (const QString& key : notKept) expected[key] = defaults_.value(key);
    const QStringList wrong = differences(expected, shownSettings(next));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
  }

  // A printer removed between the runs: the next run stands on the default printer and asks for
  // its papers; the rest comes back. The printer is not forgotten: once it is back, so is it.
  void aPrinterThatWentAwayFallsBackToTheDefault() {
    const QString gone = QStringLiteral("YYF_Gone");
    QVERIFY(server_.run("lpadmin", {"-p", gone, "-E", "-v", "file:///dev/null"}));
    QTemporaryDir config;
    QVERIFY(firstRun(config.path(),
                     {"choose=组合框_打印机:" + gone, "choose=组合框_纸张:A6（10×15）"}, true));
    QVERIFY(server_.run("lpadmin", {"-x", gone}));
    {
      ToolFixture next(config.path());
      openAsStarted(next);
      Shown expected = defaults_;
      expected["paper"] = "A6（10×15） 1000x1500";
      expected["preview"] = "280x420 at 330,232";
      const QStringList wrong = differences(expected, shownSettings(next));
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
      QCOMPARE(next.w().组合框_打印机->displayedText(), kPdfQueue.name);
      QVERIFY(noMessageShown());
    }
    QVERIFY(server_.run("lpadmin", {"-p", gone, "-E", "-v", "file:///dev/null"}));
    ToolFixture back(config.path());
    QCOMPARE(back.w().组合框_打印机->displayedText(), gone);
    QVERIFY(server_.run("lpadmin", {"-x", gone}));
  }

  void aFolderThatIsGoneFallsBack_data() {
    QTest::addColumn<bool>("fileInItsPlace");
    QTest::newRow("removed") << false;
    QTest::newRow("a file in its place") << true;
  }

  // The next run opens the start-up folder, without a word.
  void aFolderThatIsGoneFallsBack() {
    QFETCH(bool, fileInItsPlace);
    QTemporaryDir parent;
    const QString folder = folderWithPicture(parent.path(), "photos");
    QVERIFY(!folder.isEmpty());
    QTemporaryDir config;
    QVERIFY(firstRun(config.path(), {"open=" + folder, "click=选择框_显示边框"}, true));
    QVERIFY(QDir(folder).removeRecursively());
    if (fileInItsPlace) {
      QFile file(folder);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ToolFixture next(config.path());
    openAsStarted(next);
    Shown expected = defaults_;
    expected["border"] = "off, off";
    const QStringList wrong = differences(expected, shownSettings(next));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
    QVERIFY(noMessageShown());
  }

  void theCommandLineOverridesTheLastFolder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("onShow");  // empty: none
    QTest::newRow("a folder") << QStringList{"@photos/other"} << "";
    QTest::newRow("files") << QStringList{"@photos/other/c.jpg"} << "c.jpg";
  }

  // The folder the command line gives opens, and the next run without one opens it again.
  void theCommandLineOverridesTheLastFolder() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, onShow);
    QTemporaryDir config;
    QVERIFY(firstRun(config.path(), withPaths({"open=@photos"}), true));
    const QString given = photos_.filePath("other/");
    {
      ToolFixture next(config.path());
      openAsStarted(next, withPaths(arguments));
      QCOMPARE(next.state().CurrentFolder, given);
      QCOMPARE(next.state().PictureFiles.isEmpty(), onShow.isEmpty());
      if (!onShow.isEmpty())
        QCOMPARE(QFileInfo(next.state().PictureFiles.at(1).Source).fileName(), onShow);
    }
    ToolFixture after(config.path());
    openAsStarted(after);
    QCOMPARE(after.state().CurrentFolder, given);
  }

  void unreadableSettingsGiveTheDefaults_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("writable");  // a change in that run is kept for the next
    QTest::newRow("every value unknown") << "values" << true;
    QTest::newRow("lists in place of values") << "lists" << true;
    QTest::newRow("noise") << "noise" << true;
    QTest::newRow("empty") << "empty" << true;
    QTest::newRow("a folder in its place") << "folder" << false;
  }

  // A hand-edited or damaged settings file: every setting it does not give in a form the tool
  // writes is the start-up default, and the next change replaces the file.
  void unreadableSettingsGiveTheDefaults() {
    QFETCH(QString, damage);
    QFETCH(bool, writable);
    QTemporaryDir config;
    // A file as a run writes it, every setting in it.
    QVERIFY(firstRun(
        config.path(),
        withPaths({"choose=组合框_打印机:" + kPhotoQueue.name, "choose=组合框_纸张:A6（10×15）",
                   "click=单选框_横向", "type=编辑框_统一边距:0.7", "click=选择框_统一边距",
                   "type=编辑框_左边距:2", "click=选择框_自动旋转", "click=选择框_显示边框",
                   "choose=组合框_打印方案:五寸", "choose=组合框_纸张1:靠左", "open=@photos"}),
        false));
    const QString path = settingsFileIn(config.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray damaged;
    if (damage == "values" || damage == "lists") {
      int values = 0;
      for (const QByteArray& line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
          damaged += line + '\n';
          continue;
        }
        ++values;
        damaged += line.left(equals + 1) + (damage == "values" ? "???" : "1, 2") + '\n';
      }
      QVERIFY(values >= 14);
    } else if (damage == "noise") {
      for (int k = 0; k < 4096; ++k) damaged += char(QRandomGenerator::global()->bounded(256));
    }
    QVERIFY(QFile::remove(path));
    if (damage == "folder") {
      QVERIFY(QDir().mkpath(path + "/inside"));
    } else {
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(damaged);
      file.close();
    }

    {
      ToolFixture next(config.path());
      openAsStarted(next);
      const QStringList wrong = differences(defaults_, shownSettings(next));
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
    }
    QVERIFY(firstRun(config.path(), {"click=选择框_显示边框"}, true));
    ToolFixture after(config.path());
    openAsStarted(after);
    Shown expected = defaults_;
    if (writable) expected["border"] = "off, off";
    const QStringList wrong = differences(expected, shownSettings(after));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
  }

  void settingsLiveInTheUsersConfigurationFolder_data() {
    QTest::addColumn<QString>("configHome");  // "-": not set
    QTest::addColumn<QString>("under");       // the folder the file is in, below home
    QTest::newRow("XDG_CONFIG_HOME") << "@home/config"
                                     << "config/yinyingfang";
    QTest::newRow("not set") << "-"
                             << ".config/yinyingfang";
    QTest::newRow("relative: ignored") << "config"
                                       << ".config/yinyingfang";
  }

  void settingsLiveInTheUsersConfigurationFolder() {
    QFETCH(QString, configHome);
    QFETCH(QString, under);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    if (configHome == "-")
      env.remove("XDG_CONFIG_HOME");
    else
      env.insert("XDG_CONFIG_HOME", configHome.replace("@home", home.path()));
    QVERIFY(firstRun({}, {"click=选择框_显示边框"}, false, env));
    QCOMPARE(QDir(home.path() + '/' + under).entryList(QDir::Files),
             QStringList{"yinyingfang.conf"});
  }
};

QTEST_MAIN(RememberedSettingsTest)
#include "remembered_settings_test.moc"
