// The tests' own scheduler: it runs as the scheduler's own process, and a start that fails says
// why and leaves nothing running.

#include "support/cups_test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace yyf::testing;

namespace {

const QString kScript = QStringLiteral(YYF_SOURCE_DIR "/scripts/cups-test-server");

// A process's command line, its arguments joined by spaces; empty when it is gone.
QByteArray commandLineOf(const QByteArray& pid) {
  QFile file("/proc/" + pid.trimmed() + "/cmdline");
  return file.open(QIODevice::ReadOnly) ? file.readAll().replace('\0', ' ') : QByteArray();
}

// The command lines of the processes that name the folder.
QStringList processesNaming(const QString& folder) {
  QStringList found;
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    if (pid.toInt() <= 0) continue;
    const QByteArray line = commandLineOf(pid.toLatin1());
    if (line.contains(QFile::encodeName(folder)))
      found << pid + ": " + QString::fromLocal8Bit(line);
  }
  return found;
}

}  // namespace

class CupsTestServerTest : public QObject {
  Q_OBJECT

 private slots:
  // The pid the server keeps is the scheduler's own, whatever started it.
  void runsAndStops() {
    CupsTestServer server;
    QVERIFY(server.start());
    QFile pidFile(server.dir() + "/cupsd.pid");
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QByteArray line = commandLineOf(pidFile.readAll());
    QVERIFY2(line.startsWith("/usr/sbin/cupsd ") &&
                 line.contains(QFile::encodeName(server.dir() + "/cupsd.conf")),
             line.constData());
    const QString dir = server.dir();
    server.stop();
    QTRY_VERIFY2_WITH_TIMEOUT(processesNaming(dir).isEmpty(),
                              qPrintable(processesNaming(dir).join('\n')), 5000);
  }

  // Started for a process that then ends without stopping it (a test that crashed): the
  // scheduler and its printers stop by themselves.
  void stopsWhenItsOwnerEnds() {
    QProcess owner;
    owner.start("sleep", {"600"});
    QVERIFY(owner.waitForStarted());
    QTemporaryDir dir;
    QProcess script;
    script.start(kScript, {"start", dir.path(), QString::number(owner.processId())});
    QVERIFY(script.waitForFinished(180000));
    QCOMPARE(script.exitCode(), 0);
    QVERIFY(!processesNaming(dir.path()).isEmpty());
    owner.kill();
    QVERIFY(owner.waitForFinished());
    QTRY_VERIFY2_WITH_TIMEOUT(processesNaming(dir.path()).isEmpty(),
                              qPrintable(processesNaming(dir.path()).join('\n')), 15000);
  }

  // A driverless printer that will not start: the start is tried twice, fails with the logs on
  // stderr, and stops everything it started, the scheduler and the watcher included.
  void failedStartSaysWhyAndLeavesNothing() {
    QTemporaryDir fake;
    QFile printer(fake.filePath("ippeveprinter"));
    QVERIFY(printer.open(QIODevice::WriteOnly));
    printer.write("#!/bin/sh\necho 'this printer refuses to start' >&2\nexit 3\n");
    printer.close();
    QVERIFY(printer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTemporaryDir dir;
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", fake.path() + ':' + environment.value("PATH"));
    script.setProcessEnvironment(environment);
    script.start(kScript,
                 {"start", dir.path(), QString::number(QCoreApplication::applicationPid())});
    QVERIFY(script.waitForFinished(180000));
    const QString errors = QString::fromLocal8Bit(script.readAllStandardError());
    QVERIFY(script.exitCode() != 0);
    QVERIFY2(script.readAllStandardOutput().isEmpty(), "nothing for clients to use");
    for (const char* said : {"start 1 of 2", "start 2 of 2", "this printer refuses to start"})
      QVERIFY2(errors.contains(QLatin1String(said)), qPrintable(errors));
    QTRY_VERIFY2_WITH_TIMEOUT(processesNaming(dir.path()).isEmpty(),
                              qPrintable(processesNaming(dir.path()).join('\n')), 5000);
  }
};

QTEST_GUILESS_MAIN(CupsTestServerTest)
#include "cups_test_server_test.moc"
