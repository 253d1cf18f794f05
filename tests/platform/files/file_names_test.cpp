// File names as bytes: the round trip through QString, what the user sees,
// and files with names that are not UTF-8 listed and read by their bytes.

#include "platform/files/file_names.h"
#include "platform/files/file_io.h"
#include "platform/files/file_search.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace yyf;

namespace {

// "中文" in GBK, which is not valid UTF-8.
const QByteArray kGbkName = QByteArray("\xD6\xD0\xCE\xC4.jpg");

// The name goes to open(2) as raw bytes, so the fixture does not depend on the conversions being
// tested. A short write counts as failure, and the descriptor is closed whether or not the write
// succeeded.
bool writeByBytes(const QByteArray& path, const QByteArray& contents) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
  ::close(fd);
  return ok;
}

}  // namespace

class FileNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void bytesSurviveTheRoundTrip_data();
  void bytesSurviveTheRoundTrip();
  void shownDecoded_data();
  void shownDecoded();
  void gbkNamedFileIsListedAndRead();
};

void FileNamesTest::bytesSurviveTheRoundTrip_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("isText");
  QTest::newRow("ascii") << QByteArray("IMG_0001.JPG") << true;
  QTest::newRow("utf-8 chinese") << QString::fromUtf8("旅行照片.png").toUtf8() << true;
  QTest::newRow("utf-8 four bytes") << QByteArray("\xF0\x9F\x93\xB7.gif") << true;
  QTest::newRow("gbk") << kGbkName << false;
  // The literal is split because a hex escape takes every hex digit that follows, so "\xFFb" would
  // be read as one oversized escape.
  QTest::newRow("lone 0xff") << QByteArray(
                                    "a\xFF"
                                    "b")
                             << false;
  // 0xE4 opens a three-byte sequence, but only two bytes are there.
  QTest::newRow("cut sequence at end") << QByteArray("abc\xE4\xB8") << false;
  // These three bytes would decode to U+DC80, a lone surrogate, which UTF-8 does not allow.
  QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80x") << false;
  // 0xC0 0xAF spells 0x2F in two bytes. A lenient decoder would turn it into a slash and return
  // one byte instead of two.
  QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
  QTest::newRow("empty") << QByteArray() << true;
}

void FileNamesTest::bytesSurviveTheRoundTrip() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, isText);
  const QString name = fileNameFromBytes(bytes);
  QCOMPARE(fileNameToBytes(name), bytes);
  // Valid UTF-8 must become the ordinary string. For other bytes the test asks only that they come
  // back unchanged, whatever the string looks like.
  if (isText) QCOMPARE(name, QString::fromUtf8(bytes));
  // A folder and a name joined as strings name the joined bytes.
  QCOMPARE(fileNameToBytes(QStringLiteral("/media/卡/") + name), "/media/卡/" + bytes);
}

void FileNamesTest::shownDecoded_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QTest::newRow("utf-8 as it is") << QString::fromUtf8("旅行.jpg").toUtf8()
                                  << QString::fromUtf8("旅行.jpg");
  QTest::newRow("gbk decoded") << kGbkName << QString::fromUtf8("中文.jpg");
  QTest::newRow("neither: replacement characters")
      << QByteArray("x\xFF.jpg") << QString::fromUtf8("x\xEF\xBF\xBD.jpg");
}

void FileNamesTest::shownDecoded() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  QCOMPARE(displayFileName(fileNameFromBytes(bytes)), shown);
}

void FileNamesTest::gbkNamedFileIsListedAndRead() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The folder is encoded first so that the GBK name can be appended as bytes, without a trip
  // through QString.
  const QByteArray folder = QFile::encodeName(dir.path()) + '/';
  QVERIFY(writeByBytes(folder + kGbkName, "gbk contents"));
  QVERIFY(writeByBytes(folder + "plain.jpg", "plain contents"));

  const QStringList names = findFiles(dir.path() + '/', QStringLiteral("*.jpg"));
  QCOMPARE(names.size(), 2);
  // The order of the listing is not assumed: if the plain name comes first, the GBK one is at
  // index 1, otherwise at 0.
  const QString gbk = names.at(names.at(0).startsWith(QLatin1String("plain")) ? 1 : 0);
  QCOMPARE(displayFileName(gbk), QString::fromUtf8("中文.jpg"));
  QCOMPARE(readWholeFile(dir.path() + '/' + gbk), QByteArray("gbk contents"));
  QVERIFY(deleteFile(dir.path() + '/' + gbk));
  // The plain file must still be listed, which shows that the deletion hit the GBK name and
  // nothing else.
  QCOMPARE(findFiles(dir.path() + '/', QStringLiteral("*.jpg")), QStringList{"plain.jpg"});
}

QTEST_GUILESS_MAIN(FileNamesTest)
#include "file_names_test.moc"
