// Every way a run ends removes its private folder and nothing else, and a
// run removes the folders that killed runs of its own left behind. The real
// program runs as a child process with a temporary folder of the test's own.

#include "platform/files/temp_folder.h"
#include "support/config_home.h"
#include "support/helper_process.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace yyf;
using yyf::testing::ScopedEnv;

namespace {

QByteArray bootId() {
  QFile file("/proc/sys/kernel/random/boot_id");
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

QByteArray startTimeOf(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray stat = file.readAll();
  return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
}

// A pid that no process has any more.
qint64 deadPid() {
  QProcess child;
  child.start("true");
  child.waitForFinished();
  return child.processId() > 0 ? child.processId() : 999999;
}

// A folder as a run leaves it: its marker, turned copies, a write cut short.
QString plantRun(const QString& base, const QString& name, const QByteArray& marker,
                 const QStringList& files = {"5_temp.bmp", "7_temp.bmp.a1B2c3"}) {
  const QString folder = base + '/' + name;
  if (!QDir().mkpath(folder)) return {};
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!marker.isNull()) {
    QFile run(folder + "/.run");
    if (!run.open(QIODevice::WriteOnly)) return {};
    run.write(marker);
  }
  for (const QString& f : files) {
    QFile file(folder + '/' + f);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("BM...");
  }
  return folder;
}

QByteArray marker(qint64 pid, const QByteArray& start, const QByteArray& boot = bootId()) {
  return "yinyingfang run\n" + boot + "\n" + QByteArray::number(pid) + "\n" + start + "\n";
}

// The folders of the program's pattern in base.
QStringList runFolders(const QString& base) {
  return QDir(base).entryList({TempFolder::kNamePrefix + QStringLiteral("??????")},
                              QDir::Dirs | QDir::Hidden | QDir::System);
}

// The real program with TMPDIR pointing into base.
struct Program {
  QProcess process;
  std::unique_ptr<QTemporaryDir> configHome;

  explicit Program(const QString& base, const QString& platform = "offscreen",
                   const QString& display = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    configHome = yyf::testing::giveOwnConfigHome(env);
    env.insert("TMPDIR", base);
    env.insert("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(YYF_BINARY, {});
  }
  ~Program() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }
  // Its own folder, once start-up has made it.
  QString folder(const QString& base) {
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          for (const QString& name : runFolders(base)) {
            QFile run(base + '/' + name + "/.run");
            if (run.open(QIODevice::ReadOnly) &&
                run.readAll().contains("\n" + QByteArray::number(process.processId()) + "\n"))
              found = base + '/' + name;
          }
          return !found.isEmpty();
        },
        20000);
    return found;
  }
};

}  // namespace

class RunEndsTest : public QObject {
  Q_OBJECT

 private slots:
  // Only folders of this pattern and this user whose marker names a run
  // that is gone are removed, and in them only the program's own files.
  void foldersOfEndedRunsGo() {
    QTemporaryDir base;
    const qint64 dead = deadPid();
    const QByteArray me = startTimeOf(::getpid());
    const QString ended = plantRun(base.path(), "yinyingfang-dead01", marker(dead, "12345"));
    const QString reused =
        plantRun(base.path(), "yinyingfang-reuse1", marker(::getpid(), me + "0"));
    const QString otherBoot =
        plantRun(base.path(), "yinyingfang-boot01", marker(::getpid(), me, "another-boot"));
    const QString live = plantRun(base.path(), "yinyingfang-live01", marker(::getpid(), me));
    const QString unmarked = plantRun(base.path(), "yinyingfang-nomark", QByteArray());
    const QString garbled = plantRun(base.path(), "yinyingfang-garble", "not a marker");
    const QString mixed = plantRun(base.path(), "yinyingfang-mixed1", marker(dead, "1"),
                                   {"5_temp.bmp", "holiday.jpg", "x_temp.bmp"});
    const QString otherName = plantRun(base.path(), "yinyingfang-toolong", marker(dead, "1"));
    const QString stranger = plantRun(base.path(), "yinyingfang-other1", marker(dead, "1"));
    const bool root = ::geteuid() == 0;
    if (root) QVERIFY(::chown(QFile::encodeName(stranger).constData(), 65534, 65534) == 0);
    const QString target = plantRun(base.path(), "elsewhere", marker(dead, "1"));
    QVERIFY(QFile::link(target, base.path() + "/yinyingfang-link01"));
    for (const QString& f : {ended, reused, otherBoot, live, unmarked, garbled, mixed, stranger})
      QVERIFY(!f.isEmpty());

    {
      const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(base.path()));
      TempFolder::removeFoldersOfEndedRuns();
    }

    QVERIFY(!QFileInfo::exists(ended));
    QVERIFY(!QFileInfo::exists(reused));
    QVERIFY(!QFileInfo::exists(otherBoot));
    QVERIFY(QFile::exists(live + "/5_temp.bmp"));
    QVERIFY(QFile::exists(unmarked + "/5_temp.bmp"));
    QVERIFY(QFile::exists(garbled + "/5_temp.bmp"));
    QVERIFY(QFile::exists(otherName + "/5_temp.bmp"));
    QVERIFY(!QFile::exists(mixed + "/5_temp.bmp"));
    QVERIFY(QFile::exists(mixed + "/holiday.jpg"));
    QVERIFY(QFile::exists(mixed + "/x_temp.bmp"));
    if (root) QVERIFY(QFile::exists(stranger + "/5_temp.bmp"));
    QVERIFY(QFile::exists(target + "/5_temp.bmp"));
    QVERIFY(QFileInfo(base.path() + "/yinyingfang-link01").isSymLink());
  }

  // A run killed with the print dialog open leaves the dialog's scratch folder in its own; the
  // next run removes both. A scratch name that is a link is not followed.
  void scratchFoldersGoWithTheirRun() {
    QTemporaryDir base;
    const QString ended =
        plantRun(base.path(), "yinyingfang-dead02", marker(deadPid(), "12345"), {});
    const QString scratch = ended + "/" + TempFolder::kScratchPrefix + "AbC123";
    QVERIFY(QDir().mkpath(scratch));
    QFile print(scratch + "/print.pdf");
    QVERIFY(print.open(QIODevice::WriteOnly) && print.write("%PDF") > 0);
    print.close();
    const QString outside = plantRun(base.path(), "elsewhere", QByteArray(), {"keep.pdf"});
    QVERIFY(QFile::link(outside, ended + "/" + TempFolder::kScratchPrefix + "Lnk001"));
    const QString live = plantRun(base.path(), "yinyingfang-live02",
                                  marker(::getpid(), startTimeOf(::getpid())), {});
    QVERIFY(QDir().mkpath(live + "/" + TempFolder::kScratchPrefix + "Liv001"));

    {
      const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(base.path()));
      TempFolder::removeFoldersOfEndedRuns();
    }

    QVERIFY(!QFileInfo::exists(scratch));
    QVERIFY(QFile::exists(outside + "/keep.pdf"));
    QVERIFY(QFileInfo::exists(live + "/" + TempFolder::kScratchPrefix + "Liv001"));
  }

  // A signal to end, while nothing else happens: the program exits as when
  // its window closes, and its folder goes; planted files stay.
  void signalsEndTheRunCleanly_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
  }

  void signalsEndTheRunCleanly() {
    QFETCH(int, signal);
    QTemporaryDir base;
    QFile planted(base.filePath("1_temp.bmp"));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write("the user's own");
    planted.close();
    Program program(base.path());
    const QString folder = program.folder(base.path());
    QVERIFY2(!folder.isEmpty(), "the program made no private folder");
    QCOMPARE(::kill(pid_t(program.process.processId()), signal), 0);
    QVERIFY(program.process.waitForFinished(20000));
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(runFolders(base.path()).isEmpty());
    QVERIFY(planted.open(QIODevice::ReadOnly));
    QCOMPARE(planted.readAll(), QByteArray("the user's own"));
  }

  // A run killed outright leaves its folder; the next run removes it.
  void killedRunIsCleanedUpByTheNext() {
    QTemporaryDir base;
    QString left;
    {
      Program first(base.path());
      left = first.folder(base.path());
      QVERIFY(!left.isEmpty());
      QCOMPARE(::kill(pid_t(first.process.processId()), SIGKILL), 0);
      QVERIFY(first.process.waitForFinished(20000));
    }
    QVERIFY(QFileInfo::exists(left));
    Program second(base.path());
    const QString own = second.folder(base.path());
    QVERIFY(!own.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(left); }, 20000));
    QCOMPARE(::kill(pid_t(second.process.processId()), SIGTERM), 0);
    QVERIFY(second.process.waitForFinished(20000));
    QVERIFY(runFolders(base.path()).isEmpty());
  }

  // The display going away (a log-out) ends the program through exit():
  // the folder goes all the same.
  void lostDisplayRemovesTheFolder() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) QSKIP("no Xvfb");
    QTemporaryDir base;
    yyf::testing::HelperProcess xvfb;
    bool started = false;
    const QString display = yyf::testing::startDisplay(xvfb, "1280x800x24", &started);
    QVERIFY(started);
    QVERIFY(display.size() > 1);
    Program program(base.path(), "xcb", display);
    const QString folder = program.folder(base.path());
    QVERIFY(!folder.isEmpty());
    xvfb.process.terminate();
    QVERIFY(xvfb.process.waitForFinished(20000));
    QVERIFY(program.process.waitForFinished(20000));
    QVERIFY(!QFileInfo::exists(folder));
  }
};

QTEST_GUILESS_MAIN(RunEndsTest)
#include "run_ends_test.moc"
