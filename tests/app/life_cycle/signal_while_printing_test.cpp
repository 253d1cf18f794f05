// SIGTERM while the print dialog is open and while pages go out, to the tool
// as the process entry runs it: the run ends, and its private folder goes.

#include "app/life_cycle.h"
#include "core/main_window.h"
#include "platform/files/temp_folder.h"
#include "platform/printing/printer_object.h"
#include "support/cups_test_server.h"
#include "support/list_items.h"
#include "support/print_dialog.h"
#include "support/scoped_env.h"
#include "support/tool_fixture.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QtTest>

#include <csignal>

using namespace yyf;
using yyf::testing::acceptPrintDialog;
using yyf::testing::CupsTestServer;
using yyf::testing::kPdfQueue;
using yyf::testing::ScopedEnv;

namespace {

QStringList runFolders(const QString& base) {
  return QDir(base).entryList({TempFolder::kNamePrefix + QStringLiteral("??????")},
                              QDir::Dirs | QDir::Hidden);
}

}  // namespace

class SignalWhilePrintingTest : public QObject {
  Q_OBJECT

 private:
  CupsTestServer server_;
  QTemporaryDir pictures_;

  // Runs the tool with TMPDIR in base: its window opens the pictures'
  // folder, selects them all (each one turned), and presses "打印"; when
  // signalNow says so, SIGTERM arrives. Returns RunTool's code.
  int runAndSignal(const QString& base, const std::function<bool(MainWindow&)>& signalNow,
                   QString* folderSeen) {
    const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(base));
    QTimer poll;
    bool signalled = false;
    QPointer<MainWindow> window;
    connect(&poll, &QTimer::timeout, [&] {
      if (!window || signalled) return;
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
          dialog && !signalNow(*window))
        acceptPrintDialog(dialog);
      if (signalNow(*window)) {
        signalled = true;
        *folderSeen = runFolders(base).value(0);
        std::raise(SIGTERM);
      }
    });
    poll.start(5);
    const int code = RunTool(*qApp, [&] {
      auto w = std::make_unique<MainWindow>();
      window = w.get();
      QTimer::singleShot(0, w.get(), [w = w.get(), this] {
        w->组合框_打印机->writeSelection(w->组合框_打印机->findText(kPdfQueue.name));
        w->目录框1->writeCurrentDirectory(pictures_.path());
        emit w->目录框1->directoryChanged();
        FileListView& list = *w->超级列表框_文件;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, testing::itemRect(list, 0).center());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          testing::itemRect(list, list.count() - 1).center());
        w->按钮_打印->click();
      });
      return w;
    });
    return code;
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.start());
    for (int k = 0; k < 6; ++k)
      // Large enough that writing their pages takes a while.
      yyf::testing::writePicture(pictures_.filePath(QStringLiteral("w%1.png").arg(k)), 3000 + k,
                                 2000);
  }
  void cleanupTestCase() { server_.stop(); }

  void whileTheDialogIsOpen() {
    QTemporaryDir base;
    // The server is shared by the tests, so only the difference from this count says anything
    // about this run.
    const int jobsBefore = int(server_.jobs().size());
    QString folder;
    const int code = runAndSignal(
        base.path(),
        [](MainWindow&) { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); },
        &folder);
    QCOMPARE(code, 0);
    QVERIFY(!folder.isEmpty());
    QVERIFY(runFolders(base.path()).isEmpty());
    QVERIFY(server_.waitForJobs());
    QCOMPARE(int(server_.jobs().size()), jobsBefore);  // nothing went to the spooler
  }

  void whilePagesGoOut() {
    QTemporaryDir base;
    QString folder;
    const int code = runAndSignal(
        base.path(), [](MainWindow& w) { return w.打印机1 && w.打印机1->documentOpen(); }, &folder);
    QCOMPARE(code, 0);
    QVERIFY(!folder.isEmpty());
    QVERIFY(runFolders(base.path()).isEmpty());
    QVERIFY(server_.waitForJobs());
  }
};

QTEST_MAIN(SignalWhilePrintingTest)
#include "signal_while_printing_test.moc"
