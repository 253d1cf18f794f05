// The printer list, the user's default printer and the queues' state against the tests' own CUPS
// scheduler.

#include "platform/printing/printing_services.h"

#include "support/cups_test_server.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using yyf::PrintingServices;
using yyf::testing::CupsTestServer;

namespace {

// A file that cannot be opened reads the same as an empty one. userLpoptions() builds on that,
// while snapshotOf() notes existence separately.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The machine's own lpoptions files: their contents and times, before and after the tests.
QStringList snapshotOf(const QStringList& paths) {
  // Each path gives one string, in the order of the list, so two snapshots of the same list
  // compare entry by entry. The time shows a rewrite that left the same bytes, and the base64
  // keeps bytes that are not valid UTF-8 distinct in the text.
  QStringList state;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    state << path + u' ' + QString::number(info.exists()) + u' ' +
                 info.lastModified().toString(Qt::ISODateWithMs) + u' ' +
                 QString::fromUtf8(contentsOf(path).toBase64());
  }
  return state;
}

}  // namespace

// All the tests share one scheduler, and Qt Test runs them in the order of their declaration. A
// test that changes a queue therefore has to put it back before its first check that may fail,
// since a failed check returns from the function at once.
class PrintingServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void printerNamesInSpoolerOrderWithoutInstances();
  void nothingFromAnUnreachableSpooler();
  void defaultFallsBackToTheServerDefault();
  void defaultPrinter_data();
  void defaultPrinter();
  void printerPort();
  void acceptsJobsFollowsTheSpooler_data();
  void acceptsJobsFollowsTheSpooler();

 private:
  QString userLpoptions() const;
  QString lpstatDefault() const;

  CupsTestServer server_;
  QStringList machineFiles_;
  QStringList machineState_;
};

// The snapshot comes before the scheduler starts, so that a write to the machine's files during
// the start counts as a change too.
void PrintingServicesTest::initTestCase() {
  machineFiles_ = {QStringLiteral("/etc/cups/lpoptions"),
                   QDir::homePath() + QStringLiteral("/.cups/lpoptions")};
  machineState_ = snapshotOf(machineFiles_);
  QVERIFY(server_.start());
}

// Runs before every test function and every data row, so a default set with "lpoptions -d" in one
// row does not reach the next. The files may well be missing, which is why the results of the
// removals are not checked.
void PrintingServicesTest::init() {
  QFile::remove(server_.dir() + QStringLiteral("/client/lpoptions"));
  QFile::remove(server_.dir() + QStringLiteral("/home/.cups/lpoptions"));
}

void PrintingServicesTest::cleanupTestCase() {
  // Stopped before the comparison, so that the second snapshot also covers the scheduler's
  // shutdown.
  server_.stop();
  QCOMPARE(snapshotOf(machineFiles_), machineState_);
}

// libcups keeps the user's settings in ~/.cups/lpoptions (some versions, as root, in
// $CUPS_SERVERROOT/lpoptions); both are the test server's folders here.
QString PrintingServicesTest::userLpoptions() const {
  // Joining both files spares the tests from knowing which one libcups chose. The result is empty
  // only when neither holds anything.
  return QString::fromUtf8(contentsOf(server_.dir() + QStringLiteral("/client/lpoptions")) +
                           contentsOf(server_.dir() + QStringLiteral("/home/.cups/lpoptions")));
}

// What another program of the user sees.
QString PrintingServicesTest::lpstatDefault() const {
  // A process of its own shares no libcups state with the test, so it reads the default afresh. If
  // lpstat cannot start, the output is empty and the caller's comparison fails.
  QProcess lpstat;
  lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
  lpstat.waitForFinished();
  return QString::fromUtf8(lpstat.readAllStandardOutput()).trimmed();
}

void PrintingServicesTest::printerNamesInSpoolerOrderWithoutInstances() {
  // YYF_Aux is created last but expected first in the list, and the instance YYF_PDF/two saved
  // below must not add an entry.
  QVERIFY(server_.run(QStringLiteral("lpadmin"),
                      {QStringLiteral("-p"), QStringLiteral("YYF_Aux"), QStringLiteral("-E"),
                       QStringLiteral("-v"), QStringLiteral("file:///dev/null")}));
  QVERIFY(
      server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), QStringLiteral("YYF_PDF/two"),
                                                QStringLiteral("-o"), QStringLiteral("copies=2")}));

  const QStringList names = PrintingServices().printerNames();

  // The extra queue goes before the names are compared. A mismatch would otherwise leave it behind
  // for the later tests.
  QVERIFY(
      server_.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("YYF_Aux")}));
  QCOMPARE(names,
           QStringList({"YYF_Aux", "YYF_Border", "YYF_Edge", "YYF_File", "YYF_IPP", "YYF_Office",
                        "YYF_PDF", "YYF_Photo"}));
}

void PrintingServicesTest::nothingFromAnUnreachableSpooler() {
  PrintingServices services;
  // No check stands between the two cupsSetServer() calls. One that failed there would return
  // early and leave the later tests talking to a socket that does not exist.
  cupsSetServer(qPrintable(server_.dir() + QStringLiteral("/no-such.sock")));
  const QStringList names = services.printerNames();
  const QString defaultName = services.defaultPrinter();
  const QString refusal = services.refusal(QStringLiteral("YYF_PDF"));
  const QString port = services.printerPort(QStringLiteral("YYF_PDF"));
  cupsSetServer(nullptr);  // back to $CUPS_SERVER

  QVERIFY(names.isEmpty());
  QVERIFY(defaultName.isEmpty());
  // Unlike the other answers, this one must hold text: a spooler that cannot be reached is itself
  // a reason to refuse.
  QVERIFY(!refusal.isEmpty());
  QVERIFY(port.isEmpty());
  QVERIFY(userLpoptions().isEmpty());
}

void PrintingServicesTest::defaultFallsBackToTheServerDefault() {
  // init() has removed the user's settings, so only the scheduler's own default is left to find.
  QCOMPARE(PrintingServices().defaultPrinter(), QStringLiteral("YYF_PDF"));
}

void PrintingServicesTest::defaultPrinter_data() {
  QTest::addColumn<QString>("userDefault");  // empty for none
  QTest::addColumn<QString>("expected");

  QTest::newRow("the user's own") << "YYF_File"
                                  << "YYF_File";
  // The instance stays in the default's name, although printerNames() leaves instances out.
  QTest::newRow("an instance of the user's") << "YYF_PDF/two"
                                             << "YYF_PDF/two";
}

// Reading the default writes nothing.
void PrintingServicesTest::defaultPrinter() {
  QFETCH(QString, userDefault);
  QFETCH(QString, expected);
  // The instance is saved before the next command, which in the second row makes it the default.
  QVERIFY(
      server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), QStringLiteral("YYF_PDF/two"),
                                                QStringLiteral("-o"), QStringLiteral("copies=2")}));
  QVERIFY(server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-d"), userDefault}));
  // Taken after both lpoptions calls, so a difference at the end can only come from reading the
  // default.
  const QByteArray settings = server_.userSettings();

  QCOMPARE(PrintingServices().defaultPrinter(), expected);

  QCOMPARE(lpstatDefault(), QStringLiteral("system default destination: ") + expected);
  QCOMPARE(server_.userSettings(), settings);
}

void PrintingServicesTest::printerPort() {
  PrintingServices services;
  QCOMPARE(services.printerPort(QStringLiteral("YYF_PDF")),
           QStringLiteral("file://") + server_.outputOf(QStringLiteral("YYF_PDF")));
  // An unknown name and a null one both give an empty port. QCOMPARE treats null and empty strings
  // as equal.
  QCOMPARE(services.printerPort(QStringLiteral("YYF_Missing")), QString());
  QCOMPARE(services.printerPort(QString()), QString());
}

void PrintingServicesTest::acceptsJobsFollowsTheSpooler_data() {
  QTest::addColumn<QStringList>("reject");  // cupsreject's arguments before the printer
  QTest::addColumn<QString>("reason");

  QTest::newRow("no reason given") << QStringList() << "Rejecting Jobs";
  // The printer's name is appended later, giving "-r 纸盒已空 YYF_File". The reason has to come back
  // unchanged, non-ASCII characters included.
  QTest::newRow("a reason given") << QStringList({"-r", "纸盒已空"}) << "纸盒已空";
}

void PrintingServicesTest::acceptsJobsFollowsTheSpooler() {
  QFETCH(QStringList, reject);
  QFETCH(QString, reason);
  // One object is asked before, during and after the rejection, so an answer remembered from the
  // first call would fail the test.
  PrintingServices services;
  QVERIFY(services.acceptsJobs(QStringLiteral("YYF_File")));
  QCOMPARE(services.refusal(QStringLiteral("YYF_File")), QString());
  QVERIFY(server_.run(QStringLiteral("cupsreject"), reject << QStringLiteral("YYF_File")));
  // Both answers are stored and the queue reopened before they are checked, so a failure does not
  // leave YYF_File closed for the next row.
  const bool whileRejecting = services.acceptsJobs(QStringLiteral("YYF_File"));
  const QString refusal = services.refusal(QStringLiteral("YYF_File"));
  QVERIFY(server_.run(QStringLiteral("cupsaccept"), {QStringLiteral("YYF_File")}));

  QVERIFY(!whileRejecting);
  QCOMPARE(refusal, reason);
  QVERIFY(services.acceptsJobs(QStringLiteral("YYF_File")));
  // A queue that does not exist neither accepts jobs nor lacks a reason for it.
  QVERIFY(!services.acceptsJobs(QStringLiteral("YYF_Missing")));
  QVERIFY(!services.refusal(QStringLiteral("YYF_Missing")).isEmpty());
}

QTEST_MAIN(PrintingServicesTest)
#include "printing_services_test.moc"
