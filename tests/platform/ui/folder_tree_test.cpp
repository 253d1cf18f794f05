// The folder tree and the drive box on real folders: names of any bytes,
// folders that cannot be read without hanging, mounts of the system.

#include "platform/ui/folder_tree.h"
#include "platform/files/file_names.h"
#include "platform/ui/drive_box.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/stat.h>

using namespace yyf;

namespace {

// Aborts the test run when the work does not end in time: a hang must fail
// the suite, not stall it.
class Watchdog {
 public:
  // The limit covers the object's whole lifetime, not a single step. The waiting happens on a
  // second thread, because the thread under test may be stuck in a call that never returns.
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          // The predicate guards against spurious wake-ups, and against a destructor that sets the
          // flag before this thread starts to wait: the wait then ends at once.
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fputs("watchdog: the folder tree hung\n", stderr);
            std::abort();
          }
        }) {}
  // The flag is set under the mutex, then the thread is woken and joined, so it has ended before
  // the members it uses are destroyed.
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  // Declared last because members are constructed in order: the thread starts at once and uses the
  // three above.
  std::thread thread_;
};

QByteArray bytesOf(const QString& path) {
  return fileNameToBytes(path);
}

// Takes raw bytes, so names that are not valid UTF-8 can be created. A failure marks the test as
// failed but returns only from this helper.
void makeFolder(const QByteArray& path) {
  QCOMPARE(::mkdir(path.constData(), 0700), 0);
}

// Direct children only, in the order the tree shows them.
QStringList childTexts(const QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

}  // namespace

// Each test builds its own widget, and those that need folders make temporary ones. The usual path
// is writeCurrentDirectory() to select a node, currentItem() to get it, and setExpanded() to have
// its children listed.
class FolderTreeTest : public QObject {
  Q_OBJECT

 private slots:
  void listsSubfoldersOnlyInNaturalOrder();
  void nameOfAnyBytesOpensByItsBytes();
  void childrenAreListedWhenExpanded();
  void systemFoldersNeverHang();
  void systemMountsAreLeftOut_data();
  void systemMountsAreLeftOut();
  void driveBoxListsTheRoot();
};

void FolderTreeTest::listsSubfoldersOnlyInNaturalOrder() {
  QTemporaryDir dir;
  const QByteArray root = bytesOf(dir.path());
  // Created out of order on purpose. 李 is expected before 张 although its code point is higher, and
  // IMG_2 before IMG_10 although plain text order would reverse them.
  for (const char* name : {"IMG_10", "IMG_2", "张", "李", ".hidden", "a"})
    makeFolder(root + "/" + name);
  std::fclose(std::fopen((root + "/file.jpg").constData(), "w"));
  QCOMPARE(::mkfifo((root + "/pipe").constData(), 0600), 0);
  // A link to a folder counts as a folder and is listed under its own name, while the plain file
  // and the FIFO are left out.
  QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("link-to-a")));

  FolderTree tree(nullptr);
  tree.writeCurrentDirectory(dir.path());
  QTreeWidgetItem* item = tree.currentItem();
  QVERIFY(item);
  QCOMPARE(item->text(0), QFileInfo(dir.path()).fileName());
  item->setExpanded(true);
  QCOMPARE(childTexts(item), (QStringList{"李", "张", "a", "IMG_2", "IMG_10", "link-to-a"}));
}

void FolderTreeTest::nameOfAnyBytesOpensByItsBytes() {
  QTemporaryDir dir;
  // These bytes are not valid UTF-8. The tree has to show them as readable text and still hand
  // back the same bytes as the path.
  const QByteArray gbk = bytesOf(dir.path()) + "/\xD5\xD5\xC6\xAC";  // 照片 in GBK
  makeFolder(gbk);
  makeFolder(gbk + "/\xB1\xB8\xB7\xDD");  // 备份
  FolderTree tree(nullptr);
  tree.resize(300, 400);
  tree.show();
  // The double click below needs a window that is laid out and shown, so that the item has a real
  // rectangle.
  QVERIFY(QTest::qWaitForWindowExposed(&tree));
  int opened = 0;
  // Connected before the first writeCurrentDirectory(), so the count of 1 after the double click
  // also proves that selecting and expanding by code emit nothing.
  connect(&tree, &FolderTree::directoryChanged, [&] { ++opened; });
  tree.writeCurrentDirectory(dir.path());
  QTreeWidgetItem* parent = tree.currentItem();
  parent->setExpanded(true);
  QCOMPARE(childTexts(parent), QStringList{"照片"});
  QTreeWidgetItem* photos = parent->child(0);
  // Brings the item into the viewport; the click goes to the centre of its visible rectangle.
  tree.scrollToItem(photos);
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(photos).center());
  QCOMPARE(opened, 1);
  QCOMPARE(bytesOf(tree.currentDirectory()), gbk);
  QCOMPARE(childTexts(photos), QStringList{"备份"});

  // Written back, the same escaped path finds the same node.
  tree.writeCurrentDirectory(tree.currentDirectory() + "/" + fileNameFromBytes("\xB1\xB8\xB7\xDD"));
  // Compares pointers: the path must lead to the existing node, not to a second one with the same
  // text.
  QCOMPARE(tree.currentItem(), photos->child(0));
  // Return opens the current folder just as the double click does, and is the second signal
  // counted.
  QTest::keyClick(&tree, Qt::Key_Return);
  QCOMPARE(opened, 2);
  QCOMPARE(bytesOf(tree.currentDirectory()), gbk + "/\xB1\xB8\xB7\xDD");
}

void FolderTreeTest::childrenAreListedWhenExpanded() {
  QTemporaryDir dir;
  const QByteArray root = bytesOf(dir.path());
  makeFolder(root + "/a");
  makeFolder(root + "/a/b");
  FolderTree tree(nullptr);
  tree.writeCurrentDirectory(dir.path());
  QTreeWidgetItem* item = tree.currentItem();
  QCOMPARE(item->childCount(), 0);  // not listed before it is expanded
  item->setExpanded(true);
  QCOMPARE(childTexts(item), QStringList{"a"});
  // The folder b exists on disk by now, but a has not been expanded yet.
  QCOMPARE(item->child(0)->childCount(), 0);
  // A folder made meanwhile shows on the next expansion; one gone leaves.
  makeFolder(root + "/c");
  QCOMPARE(::rmdir((root + "/a/b").constData()), 0);
  // Collapsed first, because expanding an item that is already expanded changes nothing and would
  // not list the folder again.
  item->setExpanded(false);
  item->setExpanded(true);
  QCOMPARE(childTexts(item), (QStringList{"a", "c"}));
  item->child(0)->setExpanded(true);
  QCOMPARE(item->child(0)->childCount(), 0);
  // With b removed, expanding a finds nothing, and the arrow that promised children has to go as
  // well.
  QCOMPARE(item->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Run as root, an icon lookup of /proc reads /proc/kmsg and never returns.
void FolderTreeTest::systemFoldersNeverHang() {
  QTemporaryDir dir;
  // Opening a FIFO for reading blocks until a writer appears, so a tree that opened it to look
  // inside would hang.
  QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
  // Declared before the tree and so destroyed after it, which puts the tree's destruction under
  // the same 60 seconds.
  Watchdog watchdog(std::chrono::seconds(60));
  FolderTree tree(nullptr);
  tree.resize(300, 400);
  tree.show();
  // The temporary folder comes last because the check after the loop looks at the node selected
  // last.
  for (const QString& path : {QStringLiteral("/proc"), QStringLiteral("/proc/self"),
                              QStringLiteral("/sys"), QStringLiteral("/dev"), dir.path()}) {
    tree.writeCurrentDirectory(path);
    QTreeWidgetItem* item = tree.currentItem();
    QVERIFY(item);
    item->setExpanded(true);
    // At most 50 children are expanded for each folder, which bounds the work in large ones such
    // as /proc.
    for (int i = 0; i < std::min(item->childCount(), 50); ++i) item->child(i)->setExpanded(true);
    QTest::qWait(1);  // paint with the icons
    tree.grab();
  }
  QCOMPARE(tree.currentItem()->childCount(), 0);  // the FIFO is no folder
}

void FolderTreeTest::systemMountsAreLeftOut_data() {
  QTest::addColumn<QByteArray>("type");
  QTest::addColumn<QString>("root");
  QTest::addColumn<bool>("shown");
  // The root is shown whatever its type; the docker layer below is also an overlay and is left
  // out.
  QTest::newRow("root, even as an overlay") << QByteArray("overlay") << "/" << true;
  QTest::newRow("home") << QByteArray("ext4") << "/home" << true;
  QTest::newRow("card") << QByteArray("vfat") << "/media/user/CANON_DC" << true;
  QTest::newRow("card under /run/media")
      << QByteArray("exfat") << "/run/media/user/EOS_DIGITAL" << true;
  QTest::newRow("card under /mnt") << QByteArray("vfat") << "/mnt/card" << true;
  // The type decides here: the cards under /run/media are shown, this share is not.
  QTest::newRow("a gvfs share under /run/media")
      << QByteArray("fuse.gvfsd-fuse") << "/run/media/user/share" << false;
  // Paths have to match by whole components: /bootcamp merely begins with the letters of /boot.
  // The row for /run/mediation tests the same from the other side.
  QTest::newRow("bootcamp is no boot") << QByteArray("ntfs") << "/bootcamp" << true;
  // A tmpfs is not left out for its type alone; the ones under /run and /dev are.
  QTest::newRow("tmp") << QByteArray("tmpfs") << "/tmp" << true;
  QTest::newRow("boot") << QByteArray("ext4") << "/boot" << false;
  QTest::newRow("EFI") << QByteArray("vfat") << "/boot/efi" << false;
  QTest::newRow("EFI at /efi") << QByteArray("vfat") << "/efi" << false;
  QTest::newRow("snap") << QByteArray("squashfs") << "/snap/core22/1033" << false;
  QTest::newRow("squashfs anywhere") << QByteArray("squashfs") << "/opt/image" << false;
  QTest::newRow("docker layer") << QByteArray("overlay") << "/var/lib/docker/overlay2/x/merged"
                                << false;
  QTest::newRow("docker volume") << QByteArray("ext4") << "/var/lib/docker/volumes" << false;
  QTest::newRow("podman") << QByteArray("ext4") << "/var/lib/containers/storage" << false;
  QTest::newRow("proc") << QByteArray("proc") << "/proc" << false;
  QTest::newRow("run") << QByteArray("tmpfs") << "/run/user/1000" << false;
  QTest::newRow("run, beside media") << QByteArray("tmpfs") << "/run/mediation" << false;
  QTest::newRow("dev shm") << QByteArray("tmpfs") << "/dev/shm" << false;
}

void FolderTreeTest::systemMountsAreLeftOut() {
  QFETCH(QByteArray, type);
  QFETCH(QString, root);
  QFETCH(bool, shown);
  // The answer depends on the two arguments, so none of these mounts has to exist on the machine.
  QCOMPARE(isUserVolume(type, root), shown);
}

// Works on the real mounts of the machine, so only the root can be expected by name. Whatever else
// is listed has to be an existing folder outside /proc and /sys.
void FolderTreeTest::driveBoxListsTheRoot() {
  DriveBox box(nullptr);
  QStringList roots;
  for (int i = 0; i < box.count(); ++i) roots << box.itemData(i).toString();
  QVERIFY2(roots.contains("/"), qPrintable(roots.join(' ')));
  for (const QString& root : roots) {
    QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
    QVERIFY2(!root.startsWith("/proc") && !root.startsWith("/sys"), qPrintable(root));
  }
}

QTEST_MAIN(FolderTreeTest)
#include "folder_tree_test.moc"
