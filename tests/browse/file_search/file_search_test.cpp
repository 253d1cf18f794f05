#include "platform/files/file_search.h"
#include "platform/files/file_names.h"

#include <QtTest>

#include <cstdio>

#include <sys/stat.h>

using namespace yyf;

// One folder holding every kind of entry a search can meet.
class FileSearchTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  void touch(const QString& name) {
    QFile file(dir_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    for (const char* name : {"A.JPG", "b.jpg", ".hidden.jpg", "c.Jpg.txt", "d.jpeg", "e.jpe",
                             "x.JPGX", "f.png", "g.PNG", "h.gif"})
      touch(name);
    QVERIFY(QDir(dir_.path()).mkdir("folder.jpg"));
    touch("folder.jpg/inside.jpg");
    QVERIFY(QFile::link(dir_.filePath("folder.jpg"), dir_.filePath("link-to-folder.jpg")));
    QVERIFY(QFile::link(dir_.filePath("gone"), dir_.filePath("dangling.jpg")));
    QVERIFY(QFile::link(dir_.filePath("b.jpg"), dir_.filePath("link.jpg")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir_.filePath("pipe.jpg")).constData(), 0600), 0);
  }

  void matches_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    // Case never matters; folders and links to folders never count; hidden
    // files, links, dangling links and FIFOs do. "." comes before letters,
    // and a letter's case only orders names otherwise equal.
    QTest::newRow("*.JPG") << "*.JPG" << QStringList{".hidden.jpg",  "A.JPG",    "b.jpg",
                                                     "dangling.jpg", "link.jpg", "pipe.jpg"};
    QTest::newRow("*.JPEG") << "*.JPEG" << QStringList{"d.jpeg"};
    QTest::newRow("*.JPE") << "*.JPE" << QStringList{"e.jpe"};
    QTest::newRow("*.png") << "*.png" << QStringList{"f.png", "g.PNG"};
    QTest::newRow("*.BMP, none") << "*.BMP" << QStringList{};
    QTest::newRow("question mark") << "?.JP?" << QStringList{"A.JPG", "b.jpg", "e.jpe"};
    QTest::newRow("whole name") << "C.JPG.TXT" << QStringList{"c.Jpg.txt"};
    QTest::newRow("empty pattern") << "" << QStringList{};
  }

  void matches() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    QCOMPARE(findFiles(dir_.path(), pattern), names);
    QCOMPARE(findFiles(dir_.path() + "/", pattern), names);
  }

  // Numbers by value, Chinese by pinyin, a GBK name among the UTF-8 ones by
  // what it shows; each pattern's matches in turn, in that order.
  void naturalOrderWithinEachPattern() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray gbkChen("\xB3\xC2.jpg");  // 陈, not valid UTF-8
    const QList<QByteArray> names = {
        "IMG_10.jpg", "IMG_2.jpg", "img_1.JPG",  "IMG_100.jpg", "张.jpg",  "李.jpg",    "王.jpg",
        gbkChen,      "IMG_9.png", "IMG_10.png", "2.jpeg",      "10.jpeg", "a2b10.jpg", "a2b9.jpg"};
    for (const QByteArray& name : names) {
      const QByteArray path = QFile::encodeName(dir.path()) + "/" + name;
      FILE* f = std::fopen(path.constData(), "w");
      QVERIFY(f);
      std::fclose(f);
    }
    const QStringList found = findFiles(dir.path(), QStringList{"*.JPG", "*.JPEG", "*.png"});
    QStringList shown;
    for (const QString& name : found) shown << displayFileName(name);
    // The zh collation puts Han before Latin.
    QCOMPARE(shown, (QStringList{"陈.jpg", "李.jpg", "王.jpg", "张.jpg", "a2b9.jpg", "a2b10.jpg",
                                 "img_1.JPG", "IMG_2.jpg", "IMG_10.jpg", "IMG_100.jpg", "2.jpeg",
                                 "10.jpeg", "IMG_9.png", "IMG_10.png"}));
    QCOMPARE(fileNameToBytes(found[0]), gbkChen);
  }

  void missingOrUnreadableFolder() {
    QCOMPARE(findFiles(dir_.filePath("nowhere"), "*.JPG"), QStringList{});
    QCOMPARE(findFiles(dir_.filePath("b.jpg"), "*.JPG"), QStringList{});
    QCOMPARE(findFiles(QString(), "*.JPG"), QStringList{});
  }
};

QTEST_GUILESS_MAIN(FileSearchTest)
#include "file_search_test.moc"
