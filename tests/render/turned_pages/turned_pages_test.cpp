// Pictures that must be turned, selected in the real window and printed
// through the real print dialog to the spooler's PDF queue: what reaches
// the page, what the private folder holds on the way, and what happens when
// it has no room.

#include "browse/folder_scan.h"
#include "platform/files/temp_folder.h"
#include "render/picture_loading.h"
#include "support/cups_test_server.h"
#include "support/list_items.h"
#include "support/modal_answers.h"
#include "support/print_dialog.h"
#include "support/scoped_env.h"
#include "support/small_tmpfs.h"
#include "support/tool_fixture.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace yyf;
using yyf::testing::acceptPrintDialog;
using yyf::testing::boundsOf;
using yyf::testing::CupsTestServer;
using yyf::testing::describe;
using yyf::testing::kBlue;
using yyf::testing::kGreen;
using yyf::testing::kPdfQueue;
using yyf::testing::kRed;
using yyf::testing::ModalAnswers;
using yyf::testing::PdfFile;
using yyf::testing::ScopedEnv;
using yyf::testing::SmallTmpfs;
using yyf::testing::solidPicture;
using yyf::testing::ToolFixture;

namespace {

constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kMagenta = qRgb(255, 0, 255);

// Records what happens to the names of a folder while a job runs.
class FolderLog {
 public:
  explicit FolderLog(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0)
      ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                          IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM);
  }
  ~FolderLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Reads the events so far: the names renamed into place, and the most
  // files the folder held at once (its marker aside).
  void read() {
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t got;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + got;) {
        const auto* e = reinterpret_cast<inotify_event*>(p);
        const QString name = e->len ? QString::fromUtf8(e->name) : QString();
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) held.insert(name);
        if (e->mask & (IN_DELETE | IN_MOVED_FROM)) held.remove(name);
        if (e->mask & IN_MOVED_TO) renamedIn.append(name);
        if (e->mask & IN_CREATE) created.append(name);
        most = std::max(most, int(held.size()));
        p += sizeof(inotify_event) + e->len;
      }
    }
  }
  bool ok() const { return fd_ >= 0; }

  QStringList renamedIn, created;
  QSet<QString> held;
  int most = 0;

 private:
  int fd_;
};

}  // namespace

class TurnedPagesTest : public QObject {
  Q_OBJECT

 private:
  CupsTestServer server_;
  QTemporaryDir folder_;
  std::unique_ptr<ToolFixture> f_;

  MainWindow& w() { return f_->w(); }

  void start() {
    f_ = std::make_unique<ToolFixture>();
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f_->window.get()));
    const int index = w().组合框_打印机->findText(kPdfQueue.name);
    QVERIFY(index >= 0);
    w().组合框_打印机->writeSelection(index);
    w().目录框1->writeCurrentDirectory(folder_.path());
    ScanFolder(f_->tool);
  }

  // Selects the files of the folder from first to last by Shift+click.
  void selectAll() {
    FileListView* list = w().超级列表框_文件;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, testing::itemRect(*list, 0).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      testing::itemRect(*list, list->count() - 1).center());
    QCOMPARE(f_->state().PictureFiles.count(), list->count());
  }

  void print() {
    ModalAnswers answers;
    answers.add<QPrintDialog>([](QPrintDialog* dialog) { acceptPrintDialog(dialog); });
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QVERIFY(!answers.failed());
    QVERIFY(server_.waitForJobs());
  }

 private slots:
  void initTestCase() { QVERIFY(server_.start()); }
  void init() {
    server_.clearOutput();
    QDir(folder_.path()).removeRecursively();
    QVERIFY(QDir().mkpath(folder_.path()));
  }
  void cleanup() { f_.reset(); }
  void cleanupTestCase() { server_.stop(); }

  // Pages come from the pictures loaded when they were selected: deleting,
  // renaming or replacing a file afterwards prints what the preview showed.
  void filesChangedAfterSelectionPrintWhatWasShown() {
    solidPicture(folder_.filePath("a.png"), 400, 300, kRed);
    solidPicture(folder_.filePath("b.png"), 400, 300, kGreen);
    solidPicture(folder_.filePath("c.png"), 400, 300, kBlue);
    solidPicture(folder_.filePath("d.png"), 300, 400, kMagenta);
    start();
    selectAll();
    for (int i = 1; i <= 3; ++i) QVERIFY(f_->state().PictureFiles.at(i).Path.endsWith("_temp.bmp"));

    QVERIFY(QFile::remove(folder_.filePath("a.png")));
    QVERIFY(QFile::rename(folder_.filePath("b.png"), folder_.filePath("moved.png")));
    solidPicture(folder_.filePath("other.png"), 300, 500, kYellow);
    QVERIFY(::rename(QFile::encodeName(folder_.filePath("other.png")).constData(),
                     QFile::encodeName(folder_.filePath("c.png")).constData()) == 0);
    solidPicture(folder_.filePath("d.png"), 500, 300, kYellow);  // rewritten where it is

    print();
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 4);
    const QRgb colours[] = {kRed, kGreen, kBlue, kMagenta};
    for (int page = 1; page <= 4; ++page) {
      const QImage sheet = pdf.render(page);
      const QRect placed = boundsOf(sheet, colours[page - 1]);
      // Each one tall on the portrait page: the three wide ones turned.
      QVERIFY2(placed.height() > placed.width(), describe(placed));
      QVERIFY(boundsOf(sheet, kYellow).isEmpty());
    }
    // Each picture goes at its own size; the page's matrix turns it.
    QCOMPARE(pdf.imageSizes().value(0), QSize(400, 300));
  }

  // Turned pages are turned by the page itself: printing them writes nothing into the private
  // folder, and each lands tall on its portrait sheet.
  void turnedPagesWriteNothing() {
    for (int k = 0; k < 4; ++k)
      solidPicture(folder_.filePath(QStringLiteral("w%1.png").arg(k)), 600 + k, 400, kBlue);
    start();
    selectAll();
    const QString privateFolder = f_->tool.tempFolder.path();
    FolderLog log(privateFolder);
    QVERIFY(log.ok());
    print();
    log.read();
    // Only the print dialog's scratch folder comes and goes.
    for (const QString& name : log.created)
      QVERIFY2(name.startsWith(QLatin1String(TempFolder::kScratchPrefix)), qPrintable(name));
    QCOMPARE(log.renamedIn, QStringList());
    QVERIFY(
        QDir(privateFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 4);
    for (int page = 1; page <= 4; ++page) {
      const QRect placed = boundsOf(pdf.render(page), kBlue);
      QVERIFY2(placed.height() > placed.width(), describe(placed));
    }
  }

  // With the temporary folder on a 1 MB disk a large photo still turns, and prints turned: the
  // turn is the page's matrix, and the document goes to the spooler as it is written, through
  // no temporary file.
  void aSmallTemporaryDiskTurnsAndPrints() {
    const SmallTmpfs mountPoint("1m");
    if (!mountPoint.mounted()) QSKIP("mounting a tmpfs needs root");
    {
      const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(mountPoint.path()));
      solidPicture(folder_.filePath("large.png"), 4000, 3000, kRed);
      start();
      selectAll();
      const PictureEntry& entry = f_->state().PictureFiles.at(1);
      QCOMPARE(entry.Rotated, 1);
      QVERIFY(entry.Placement.DrawWidth < entry.Placement.DrawHeight);
      QVERIFY(f_->tool.tempFolder.path().startsWith(mountPoint.path()));
      print();
      QVERIFY(QDir(f_->tool.tempFolder.path())
                  .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                  .isEmpty());
    }
    const QRect placed = boundsOf(PdfFile(server_.outputOf(kPdfQueue.name)).render(1), kRed);
    QVERIFY2(placed.height() > placed.width() && placed.height() > 1000, describe(placed));
    f_.reset();  // before the disk goes
  }
};

QTEST_MAIN(TurnedPagesTest)
#include "turned_pages_test.moc"
