// Whole-file reads and writes, and the private temporary folder.

#include "platform/files/file_io.h"
#include "platform/files/temp_folder.h"

#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace yyf;
using yyf::testing::ScopedEnv;

namespace {

// Reads through QFile, not readWholeFile, so that a write is checked independently of the code
// under test. A failed open gives a text that no test here expects, which keeps it apart from an
// empty file.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  void readsWholeFile();
  void unreadableGivesEmpty_data();
  void unreadableGivesEmpty();
  void writeCreatesAndTruncates();
  void writeRefusesSymlinks();
  void writeFailsWhereItCannot();
  void deletes();
  void tempFolderIsPrivateAndLazy();
  void tempFolderFallsBackToTmp();
  void removeAllDeletesOnlyItsOwn();
  void destructorCleansUp();
  void folderCarriesTheMarkerOfItsRun();
  void atomicWriteReplacesWhole();
  void unnamedWriteReplacesWhole();

 private:
  // One folder shared by the tests, since QtTest runs the slots on a single object. What a test
  // leaves stays for the next, so the names must differ: mkdir, mkfifo and link fail on a name
  // already taken.
  QTemporaryDir dir_;
};

void FilesTest::readsWholeFile() {
  QByteArray bytes(300'000, '\0');
  // The factor 7 is odd, so the pattern takes on each of the 256 byte values, NUL and newline
  // included, before it repeats.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  const QString path = dir_.filePath("data.bin");
  QVERIFY(writeFile(path, bytes));
  QCOMPARE(readWholeFile(path), bytes);
}

void FilesTest::unreadableGivesEmpty_data() {
  QTest::addColumn<QString>("kind");
  // The row's name is also the file's name. "missing" needs no set-up: nothing is made under it.
  for (const char* kind : {"missing", "empty", "directory", "fifo", "empty path"})
    QTest::newRow(kind) << kind;
}

void FilesTest::unreadableGivesEmpty() {
  QFETCH(QString, kind);
  QString path = dir_.filePath(kind);
  if (kind == "empty") QVERIFY(writeFile(path, {}));
  if (kind == "directory") QVERIFY(QDir(dir_.path()).mkdir(kind));
  if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  if (kind == "empty path") path.clear();
  QVERIFY(readWholeFile(path).isEmpty());  // returns at once: a FIFO must not block
  // readWholeFile gives the same empty result for an empty file and for a failure; openRegularFile
  // is what tells them apart, true for the empty file alone.
  QFile file;
  QCOMPARE(openRegularFile(path, file), kind == "empty");
}

void FilesTest::writeCreatesAndTruncates() {
  const QString path = dir_.filePath("w.bin");
  QVERIFY(writeFile(path, "a longer first content"));
  // Shorter than the first content: without truncation the tail "ger first content" would still
  // follow it.
  QVERIFY(writeFile(path, "short"));
  QCOMPARE(contents(path), QByteArray("short"));
  QVERIFY(writeFile(path, QByteArray()));
  QVERIFY(QFile::exists(path));
  QCOMPARE(QFileInfo(path).size(), 0);
}

void FilesTest::writeRefusesSymlinks() {
  const QString victim = dir_.filePath("victim.txt");
  QVERIFY(writeFile(victim, "keep me"));
  const QString planted = dir_.filePath("5_temp.bmp");
  QVERIFY(QFile::link(victim, planted));
  QVERIFY(!writeFile(planted, "overwritten"));
  QCOMPARE(contents(victim), QByteArray("keep me"));
  // A dangling link does not create its target either.
  const QString dangling = dir_.filePath("6_temp.bmp");
  QVERIFY(QFile::link(dir_.filePath("created-through-link"), dangling));
  QVERIFY(!writeFile(dangling, "x"));
  // Opening a dangling link with plain create flags would make the file it points to.
  QVERIFY(!QFile::exists(dir_.filePath("created-through-link")));
}

void FilesTest::writeFailsWhereItCannot() {
  QVERIFY(!writeFile(QString(), "x"));
  QVERIFY(!writeFile(dir_.filePath("no/such/folder/file"), "x"));
  QVERIFY(QDir(dir_.path()).mkdir("sub"));
  // The target exists but is a folder.
  QVERIFY(!writeFile(dir_.filePath("sub"), "x"));
  const QString fifo = dir_.filePath("pipe");
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QVERIFY(!writeFile(fifo, "x"));  // no reader: must not block
}

void FilesTest::deletes() {
  const QString path = dir_.filePath("d.bin");
  QVERIFY(writeFile(path, "x"));
  QVERIFY(deleteFile(path));
  QVERIFY(!QFile::exists(path));
  // The file is gone by now, so a second delete has to report failure.
  QVERIFY(!deleteFile(path));
  QVERIFY(!deleteFile(QString()));
}

void FilesTest::tempFolderIsPrivateAndLazy() {
  QTemporaryDir base;
  // The slash at the end of TMPDIR is there for the check below that joining the names gives no
  // double slash. The base folder is declared before temp, so it outlives the folder made in it.
  ScopedEnv tmpdir("TMPDIR", QFile::encodeName(base.path() + "/"));
  TempFolder temp;
  QVERIFY(QDir(base.path()).isEmpty());  // nothing made before first use
  const QString path = temp.path();
  QVERIFY(path.endsWith('/'));
  QVERIFY(!path.endsWith("//"));
  QVERIFY(path.startsWith(base.path() + '/'));
  QCOMPARE(temp.path(), path);
  struct stat st;
  // lstat does not follow links, so a link to a folder would fail the S_ISDIR check.
  QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
  QVERIFY(S_ISDIR(st.st_mode));
  QCOMPARE(int(st.st_mode & 0777), 0700);
  // Two objects alive at once in one process must not share a folder.
  TempFolder other;
  QVERIFY(other.path() != path);
}

void FilesTest::tempFolderFallsBackToTmp() {
  ScopedEnv tmpdir("TMPDIR", "/nonexistent/folder");
  TempFolder temp;
  QVERIFY(temp.path().startsWith("/tmp/"));
  // This one exists beside the first and is destroyed before it. A relative path would depend on
  // the current folder, so it counts as unusable, as the missing one does.
  ScopedEnv relative("TMPDIR", "relative/folder");
  TempFolder second;
  QVERIFY(second.path().startsWith("/tmp/"));
}

// The folder goes with its scratch folders; a file it did not make keeps it,
// and nothing outside it is touched.
void FilesTest::removeAllDeletesOnlyItsOwn() {
  const QString outside = dir_.filePath("users_photo.jpg");
  QVERIFY(writeFile(outside, "precious"));
  TempFolder temp;
  // Made by hand, without telling temp, so the prefix in its name is all that marks it as one to
  // remove.
  const QString scratch = temp.path() + TempFolder::kScratchPrefix + "AbC123";
  QVERIFY(QDir().mkdir(scratch) && writeFile(scratch + "/print.pdf", "a"));
  const QString stranger = temp.path() + "not_ours.bmp";
  QVERIFY(writeFile(stranger, "s"));
  const QString folder = temp.path();
  temp.removeAll();
  QVERIFY(!QFileInfo::exists(scratch));
  QVERIFY(QFile::exists(stranger));  // an unknown file keeps the folder too
  QCOMPARE(contents(outside), QByteArray("precious"));
  QVERIFY(QFile::remove(stranger));
  // rmdir succeeds on an empty folder only, so this also shows that removeAll left nothing but the
  // stranger.
  QVERIFY(QDir().rmdir(folder));
}

void FilesTest::destructorCleansUp() {
  QString folder, file;
  {
    TempFolder temp;
    folder = temp.path();
    const QString scratch = folder + TempFolder::kScratchPrefix + "Xyz789";
    // The scratch folder holds a file, so the destructor has to empty it before the folders can
    // go.
    file = scratch + "/print.pdf";
    QVERIFY(QDir().mkdir(scratch) && writeFile(file, "x"));
  }
  QVERIFY(!QFile::exists(file));
  QVERIFY(!QFileInfo::exists(folder));
}

// The marker tells a later run whose folder this is.
void FilesTest::folderCarriesTheMarkerOfItsRun() {
  TempFolder temp;
  const QByteArray marker = contents(temp.path() + ".run");
  const QList<QByteArray> lines = marker.split('\n');
  // value() gives an empty array for a line that is not there, so a marker cut short fails the
  // comparison instead of reading out of range.
  QCOMPARE(lines.value(0), QByteArray("yinyingfang run"));
  QCOMPARE(lines.value(2), QByteArray::number(::getpid()));
  QVERIFY(!lines.value(3).isEmpty());
  QVERIFY(QDir(temp.path()).entryList(QDir::Files).isEmpty());  // the marker is hidden
}

void FilesTest::atomicWriteReplacesWhole() {
  const QString path = dir_.filePath("whole.bin");
  QVERIFY(writeFile(path, "old contents"));
  QVERIFY(writeFileAtomically(path, "new"));
  QCOMPARE(contents(path), QByteArray("new"));
  // The pattern also matches a temporary file named after the target, so one left behind would
  // show up as a second entry.
  QCOMPARE(QDir(dir_.path()).entryList({"whole.bin*"}, QDir::Files), QStringList{"whole.bin"});
  QVERIFY(!writeFileAtomically(dir_.filePath("missing/whole.bin"), "x"));
  QVERIFY(!writeFileAtomically(QString(), "x"));
}

// Linked in whole under its name, replacing what was there, a link included
// (never written through); nothing else appears in the folder.
void FilesTest::unnamedWriteReplacesWhole() {
  QVERIFY(QDir(dir_.path()).mkdir("unnamed"));
  const QString folder = dir_.filePath("unnamed");
  const QString path = folder + "/entry.png";
  QVERIFY(writeFileLeavingNothing(path, "first"));
  QCOMPARE(contents(path), QByteArray("first"));
  QVERIFY(writeFileLeavingNothing(path, QByteArray(200'000, 'x')));
  QCOMPARE(contents(path), QByteArray(200'000, 'x'));
  struct stat st;
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
  QCOMPARE(int(st.st_mode & 0777), 0600);

  const QString target = dir_.filePath("elsewhere.png");
  QVERIFY(writeFile(target, "someone else's"));
  QVERIFY(QFile::link(target, folder + "/linked.png"));
  QVERIFY(writeFileLeavingNothing(folder + "/linked.png", "mine"));
  QCOMPARE(contents(target), QByteArray("someone else's"));
  // The link's own name now holds a regular file; its former target was checked just above.
  QVERIFY(!QFileInfo(folder + "/linked.png").isSymLink());
  QCOMPARE(contents(folder + "/linked.png"), QByteArray("mine"));
  // Hidden and System bring in dot files and broken links as well, so leftovers of either sort
  // would be listed. The list comes sorted by name.
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
           (QStringList{"entry.png", "linked.png"}));

  QVERIFY(!writeFileLeavingNothing(dir_.filePath("missing/entry.png"), "x"));
  QVERIFY(!writeFileLeavingNothing(QString(), "x"));
}

QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
