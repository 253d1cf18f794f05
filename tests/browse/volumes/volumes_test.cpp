// Volumes mounted and unmounted while the tool runs, on real mounts made in a
// mount namespace of the test's own, so the machine's mounts never change.

#include "app/command_line.h"
#include "browse/folder_scan.h"
#include "support/command_line_args.h"
#include "support/tool_fixture.h"

#include <QApplication>
#include <QStorageInfo>
#include <QtTest>

#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace yyf;
using namespace yyf::testing;

namespace {

bool privateMounts = false;

// Before the runtime starts any thread.
bool enterPrivateMounts() {
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

QString userName() {
  const passwd* user = getpwuid(geteuid());
  return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("root");
}

// A card: a tmpfs on a folder of its own below `under`. The folders it had
// to make go again at the end.
class Card {
 public:
  explicit Card(const QString& under) {
    QString walked;
    for (const QString& part : under.split(u'/', Qt::SkipEmptyParts)) {
      walked += u'/' + part;
      if (QFileInfo::exists(walked)) continue;
      if (!QDir().mkdir(walked)) return;
      made_.prepend(walked);
    }
    QByteArray point = QFile::encodeName(under + QStringLiteral("/yyf-card-XXXXXX"));
    if (!mkdtemp(point.data())) return;
    point_ = QFile::decodeName(point);
    made_.prepend(point_);
  }
  ~Card() {
    unmount();
    for (const QString& folder : std::as_const(made_)) QDir().rmdir(folder);
  }
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

  bool mount() {
    mounted_ = !point_.isEmpty() &&
               ::mount("tmpfs", QFile::encodeName(point_).constData(), "tmpfs", 0, "size=4m") == 0;
    return mounted_;
  }
  // As when the card is pulled out: whatever still holds a file open.
  void unmount() {
    if (mounted_) umount2(QFile::encodeName(point_).constData(), MNT_DETACH);
    mounted_ = false;
  }
  QString root() const { return point_ + u'/'; }

 private:
  QStringList made_;  // deepest first
  QString point_;
  bool mounted_ = false;
};

QStringList listedRoots(const DriveBox& box) {
  QStringList roots;
  for (int i = 0; i < box.count(); ++i) roots << box.itemData(i).toString();
  return roots;
}

QString shownRoot(const DriveBox& box) {
  return box.currentIndex() >= 0 ? box.itemData(box.currentIndex()).toString() : QString();
}

QString volumeRootOf(const QString& path) {
  QString root = QStorageInfo(path).rootPath();
  return root.endsWith(u'/') ? root : root + u'/';
}

// Opens the folder in the tree as the user does: selected, then Enter.
void openInTree(FolderTree& tree, const QString& folder) {
  tree.writeCurrentDirectory(folder);
  QTest::keyClick(&tree, Qt::Key_Return);
}

// The user picks the volume in the drive box.
void pickVolume(DriveBox& box, const QString& root) {
  const int item = box.findData(root);
  QVERIFY2(item >= 0, qPrintable(root));
  box.setCurrentIndex(item);
  emit box.activated(item);
}

}  // namespace

class VolumesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (!privateMounts) QSKIP("mounting needs root and a mount namespace of the test's own");
    Card probe(QStringLiteral("/mnt"));
    if (!probe.mount()) QSKIP("this machine allows no mounts, even in a namespace of its own");
  }

  // The box shows the volume of the folder the tree shows: at start, from
  // the command line, and whenever the user opens a folder on another one.
  void showsTheVolumeOfTheTree() {
    Card card(QStringLiteral("/mnt"));
    QVERIFY(card.mount());
    QVERIFY(QDir().mkdir(card.root() + "DCIM"));
    {
      ToolFixture f;
      DriveBox& box = *f.w().驱动器框1;
      QCOMPARE(f.state().CurrentFolder, volumeRootOf(QDir::currentPath()));
      QCOMPARE(shownRoot(box), volumeRootOf(QDir::currentPath()));
      QVERIFY(waitForScan(f.w()));
    }
    ToolFixture f;
    DriveBox& box = *f.w().驱动器框1;
    FolderTree& tree = *f.w().目录框1;
    OpenCommandLine(f.tool, parseArguments({card.root() + "DCIM"}));
    QCOMPARE(f.state().CurrentFolder, card.root() + "DCIM/");
    QCOMPARE(shownRoot(box), card.root());
    openInTree(tree, QStringLiteral("/"));
    QCOMPARE(f.state().CurrentFolder, QStringLiteral("/"));
    QCOMPARE(shownRoot(box), QStringLiteral("/"));
    openInTree(tree, card.root() + "DCIM");
    QCOMPARE(shownRoot(box), card.root());
    QVERIFY(waitForScan(f.w()));
  }

  // Where desktops mount cards: each appears within a second of being
  // mounted and leaves when unmounted, and the volume shown stays shown.
  void cardsComeAndGo_data() {
    QTest::addColumn<QString>("under");
    QTest::newRow("mnt") << QStringLiteral("/mnt");
    QTest::newRow("media") << QStringLiteral("/media/") + userName();
    QTest::newRow("run media") << QStringLiteral("/run/media/") + userName();
  }
  void cardsComeAndGo() {
    QFETCH(QString, under);
    ToolFixture f;
    DriveBox& box = *f.w().驱动器框1;
    const QString shown = shownRoot(box);
    QVERIFY(!shown.isEmpty());
    QVERIFY(waitForScan(f.w()));
    const int listed = f.w().超级列表框_文件->count();

    Card card(under);
    QVERIFY(card.mount());
    QTRY_VERIFY_WITH_TIMEOUT(listedRoots(box).contains(card.root()), 1000);
    QCOMPARE(shownRoot(box), shown);
    card.unmount();
    QTRY_VERIFY_WITH_TIMEOUT(!listedRoots(box).contains(card.root()), 1000);
    QCOMPARE(shownRoot(box), shown);
    // A card that was not on show takes nothing with it.
    QCOMPARE(f.w().超级列表框_文件->count(), listed);
    QCOMPARE(f.w().状态条->paneText(0), QStringLiteral("读取完成！"));
  }

  // The card on show is taken out: its pictures and folders leave the
  // window, pane 0 says so, and another volume picked shows again.
  void cardOnShowTakenOut() {
    Card card(QStringLiteral("/mnt"));
    QVERIFY(card.mount());
    writePicture(card.root() + "IMG_0001.JPG", 64, 48);
    ToolFixture f;
    DriveBox& box = *f.w().驱动器框1;
    FolderTree& tree = *f.w().目录框1;
    FileListView& list = *f.w().超级列表框_文件;
    QVERIFY(waitForScan(f.w()));
    pickVolume(box, card.root());
    QCOMPARE(tree.currentDirectory(), card.root());
    QCOMPARE(list.count(), 1);
    QVERIFY(waitForScan(f.w()));

    card.unmount();
    QTRY_VERIFY_WITH_TIMEOUT(!listedRoots(box).contains(card.root()), 1000);
    QCOMPARE(list.count(), 0);
    QCOMPARE(tree.topLevelItemCount(), 0);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(f.w().状态条->paneText(0), QStringLiteral("驱动器已移除"));

    pickVolume(box, QStringLiteral("/"));
    QCOMPARE(f.state().CurrentFolder, QStringLiteral("/"));
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.currentItem()->text(0), QStringLiteral("/"));
    QCOMPARE(shownRoot(box), QStringLiteral("/"));
    QVERIFY(waitForScan(f.w()));
  }
};

int main(int argc, char** argv) {
  privateMounts = enterPrivateMounts();
  QApplication app(argc, argv);
  VolumesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "volumes_test.moc"
