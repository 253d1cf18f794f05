// A read-only TMPDIR and a read-only /tmp: no private folder can be made, and
// a picture that should be turned still turns, since nothing is written for
// it. The test runs in mount namespace of its own, so its read-only mounts
// are seen by nobody else.

#include "browse/folder_scan.h"
#include "platform/files/temp_folder.h"
#include "support/list_items.h"
#include "support/scoped_env.h"
#include "support/tool_fixture.h"

#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

using namespace yyf;
using yyf::testing::ScopedEnv;
using yyf::testing::ToolFixture;

class ReadOnlyTmpTest : public QObject {
  Q_OBJECT

 public:
  explicit ReadOnlyTmpTest(bool ownMounts) : ownMounts_(ownMounts) {}

 private:
  bool ownMounts_;

 private slots:
  void turnedPictureTurnsWithoutAFolder() {
    if (!ownMounts_) QSKIP("a mount namespace of its own needs root");
    // Everything the test keeps lies on a tmpfs of its own outside /tmp, which
    // is covered below (the build itself may live under /tmp).
    const QString here = QStringLiteral("/mnt");
    if (!QFileInfo(here).isDir()) QSKIP("needs /mnt to mount a scratch tmpfs on");
    QCOMPARE(::mount("tmpfs", "/mnt", "tmpfs", 0, nullptr), 0);
    const QString pictures = here + "/pictures", tmpdir = here + "/tmpdir";
    QVERIFY(QDir().mkpath(pictures) && QDir().mkpath(tmpdir));
    const QString wide = yyf::testing::writePicture(pictures + "/wide.png", 300, 200);
    QCOMPARE(::mount("tmpfs", QFile::encodeName(tmpdir).constData(), "tmpfs", MS_RDONLY, nullptr),
             0);
    QCOMPARE(::mount("tmpfs", "/tmp", "tmpfs", MS_RDONLY, nullptr), 0);
    {
      const ScopedEnv tmpdirOverride("TMPDIR", QFile::encodeName(tmpdir));
      ToolFixture f;
      f.w().show();
      QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
      f.w().目录框1->writeCurrentDirectory(pictures);
      ScanFolder(f.tool);
      FileListView& list = *f.w().超级列表框_文件;
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, testing::itemRect(list, 0).center());
      const PictureEntry& entry = f.state().PictureFiles.at(1);
      QCOMPARE(entry.Source, wide);
      QCOMPARE(entry.Rotated, 1);
      QVERIFY(entry.Placement.DrawWidth < entry.Placement.DrawHeight);
      QCOMPARE(f.w().状态条->paneText(2), QStringLiteral("300×200"));
      QVERIFY(f.tool.tempFolder.path().isEmpty());
    }
    QCOMPARE(::umount("/tmp"), 0);
    QCOMPARE(::umount(QFile::encodeName(tmpdir).constData()), 0);
    QCOMPARE(::umount("/mnt"), 0);
  }
};

int main(int argc, char** argv) {
  // Before any thread starts: unshare wants a process of one thread.
  const bool ownMounts = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  QApplication app(argc, argv);
  ReadOnlyTmpTest test(ownMounts);
  return QTest::qExec(&test, argc, argv);
}

#include "read_only_tmp_test.moc"
