// The printer list and the user's default printer against the tests' own CUPS scheduler.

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

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The machine's own lpoptions files: their contents and times, before and after the tests.
QStringList snapshotOf(const QStringList& paths) {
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

class PrintingServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void printerNamesInSpoolerOrderWithoutInstances();
  void nothingFromAnUnreachableSpooler();
  void defaultFallsBackToTheServerDefault();
  void setDefaultPrinter_data();
  void setDefaultPrinter();
  void setDefaultKeepsTheUsersOtherSettings();
  void defaultOfAnInstanceSurvivesARoundTrip();
  void printerPort();
  void acceptsJobsFollowsTheSpooler();

 private:
  QString userLpoptions() const;
  QString lpstatDefault() const;

  CupsTestServer server_;
  QStringList machineFiles_;
  QStringList machineState_;
};

void PrintingServicesTest::initTestCase() {
  machineFiles_ = {QStringLiteral("/etc/cups/lpoptions"),
                   QDir::homePath() + QStringLiteral("/.cups/lpoptions")};
  machineState_ = snapshotOf(machineFiles_);
  QVERIFY(server_.start());
}

void PrintingServicesTest::init() {
  QFile::remove(server_.dir() + QStringLiteral("/client/lpoptions"));
  QFile::remove(server_.dir() + QStringLiteral("/home/.cups/lpoptions"));
}

void PrintingServicesTest::cleanupTestCase() {
  server_.stop();
  QCOMPARE(snapshotOf(machineFiles_), machineState_);
}

// libcups keeps the user's settings in ~/.cups/lpoptions (some versions, as root, in
// $CUPS_SERVERROOT/lpoptions); both are the test server's folders here.
QString PrintingServicesTest::userLpoptions() const {
  return QString::fromUtf8(contentsOf(server_.dir() + QStringLiteral("/client/lpoptions")) +
                           contentsOf(server_.dir() + QStringLiteral("/home/.cups/lpoptions")));
}

// What another program of the user sees.
QString PrintingServicesTest::lpstatDefault() const {
  QProcess lpstat;
  lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
  lpstat.waitForFinished();
  return QString::fromUtf8(lpstat.readAllStandardOutput()).trimmed();
}

void PrintingServicesTest::printerNamesInSpoolerOrderWithoutInstances() {
  QVERIFY(server_.run(QStringLiteral("lpadmin"),
                      {QStringLiteral("-p"), QStringLiteral("YYF_Aux"), QStringLiteral("-E"),
                       QStringLiteral("-v"), QStringLiteral("file:///dev/null")}));
  QVERIFY(
      server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), QStringLiteral("YYF_PDF/two"),
                                                QStringLiteral("-o"), QStringLiteral("copies=2")}));

  const QStringList names = PrintingServices().printerNames();

  QVERIFY(
      server_.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("YYF_Aux")}));
  QCOMPARE(names, QStringList({"YYF_Aux", "YYF_File", "YYF_PDF"}));
}

void PrintingServicesTest::nothingFromAnUnreachableSpooler() {
  PrintingServices services;
  cupsSetServer(qPrintable(server_.dir() + QStringLiteral("/no-such.sock")));
  const QStringList names = services.printerNames();
  const QString defaultName = services.defaultPrinter();
  const bool set = services.setDefaultPrinter(QStringLiteral("YYF_PDF"));
  const QString port = services.printerPort(QStringLiteral("YYF_PDF"));
  cupsSetServer(nullptr);  // back to $CUPS_SERVER

  QVERIFY(names.isEmpty());
  QVERIFY(defaultName.isEmpty());
  QVERIFY(!set);
  QVERIFY(port.isEmpty());
  QVERIFY(userLpoptions().isEmpty());
}

void PrintingServicesTest::defaultFallsBackToTheServerDefault() {
  QCOMPARE(PrintingServices().defaultPrinter(), QStringLiteral("YYF_PDF"));
}

void PrintingServicesTest::setDefaultPrinter_data() {
  QTest::addColumn<QString>("before");  // the user's default first, empty for none
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("lpoptions");  // the Default line the user's file then holds

  QTest::newRow("a printer") << ""
                             << "YYF_File" << true << "YYF_File"
                             << "Default YYF_File";
  QTest::newRow("the server's default") << "YYF_File"
                                        << "YYF_PDF" << true << "YYF_PDF"
                                        << "Default YYF_PDF";
  QTest::newRow("no such printer") << "YYF_File"
                                   << "YYF_Missing" << false << "YYF_File"
                                   << "Default YYF_File";
  QTest::newRow("empty clears the user's default") << "YYF_File"
                                                   << "" << true << "YYF_PDF"
                                                   << "";
}

void PrintingServicesTest::setDefaultPrinter() {
  QFETCH(QString, before);
  QFETCH(QString, name);
  QFETCH(bool, result);
  QFETCH(QString, after);
  QFETCH(QString, lpoptions);
  if (!before.isEmpty())
    QVERIFY(server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-d"), before}));

  PrintingServices services;
  QCOMPARE(services.setDefaultPrinter(name), result);

  QCOMPARE(services.defaultPrinter(), after);
  QCOMPARE(lpstatDefault(), QStringLiteral("system default destination: ") + after);
  const QStringList lines = userLpoptions().split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Default "))).join(u'\n'), lpoptions);
}

void PrintingServicesTest::setDefaultKeepsTheUsersOtherSettings() {
  QVERIFY(
      server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), QStringLiteral("YYF_PDF/two"),
                                                QStringLiteral("-o"), QStringLiteral("copies=2")}));
  QVERIFY(server_.run(QStringLiteral("lpoptions"),
                      {QStringLiteral("-p"), QStringLiteral("YYF_File"), QStringLiteral("-o"),
                       QStringLiteral("number-up=2")}));

  QVERIFY(PrintingServices().setDefaultPrinter(QStringLiteral("YYF_File")));

  const QString options = userLpoptions();
  QVERIFY2(options.contains(QLatin1String("Dest YYF_PDF/two copies=2")), qPrintable(options));
  QVERIFY2(options.contains(QLatin1String("Default YYF_File number-up=2")), qPrintable(options));
}

void PrintingServicesTest::defaultOfAnInstanceSurvivesARoundTrip() {
  QVERIFY(
      server_.run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), QStringLiteral("YYF_PDF/two"),
                                                QStringLiteral("-o"), QStringLiteral("copies=2")}));
  QVERIFY(server_.run(QStringLiteral("lpoptions"),
                      {QStringLiteral("-d"), QStringLiteral("YYF_PDF/two")}));
  PrintingServices services;
  const QString saved = services.defaultPrinter();
  QCOMPARE(saved, QStringLiteral("YYF_PDF/two"));

  QVERIFY(services.setDefaultPrinter(QStringLiteral("YYF_File")));
  QVERIFY(services.setDefaultPrinter(saved));

  QCOMPARE(services.defaultPrinter(), QStringLiteral("YYF_PDF/two"));
  QCOMPARE(lpstatDefault(), QStringLiteral("system default destination: YYF_PDF/two"));
}

void PrintingServicesTest::printerPort() {
  PrintingServices services;
  QCOMPARE(services.printerPort(QStringLiteral("YYF_PDF")),
           QStringLiteral("file://") + server_.outputOf(QStringLiteral("YYF_PDF")));
  QCOMPARE(services.printerPort(QStringLiteral("YYF_Missing")), QString());
  QCOMPARE(services.printerPort(QString()), QString());
}

void PrintingServicesTest::acceptsJobsFollowsTheSpooler() {
  PrintingServices services;
  QVERIFY(services.acceptsJobs(QStringLiteral("YYF_File")));
  QVERIFY(server_.run(QStringLiteral("cupsreject"), {QStringLiteral("YYF_File")}));
  const bool whileRejecting = services.acceptsJobs(QStringLiteral("YYF_File"));
  QVERIFY(server_.run(QStringLiteral("cupsaccept"), {QStringLiteral("YYF_File")}));

  QVERIFY(!whileRejecting);
  QVERIFY(services.acceptsJobs(QStringLiteral("YYF_File")));
  QVERIFY(!services.acceptsJobs(QStringLiteral("YYF_Missing")));
}

QTEST_MAIN(PrintingServicesTest)
#include "printing_services_test.moc"
