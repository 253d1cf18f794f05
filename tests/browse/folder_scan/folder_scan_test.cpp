#include "browse/folder_scan.h"

#include "platform/pictures/picture_fixtures.h"
#include "support/tool_fixture.h"

#include <QStorageInfo>
#include <QtTest>

#include <sys/stat.h>

using namespace yyf;
using yyf::testing::ToolFixture;

namespace {

// Writes a picture of one colour in the format its suffix names; other
// suffixes get PNG content.
void writeSolid(const QString& path, QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "gif") {
    yyf::testing::writeFixture(QFileInfo(path).path(), QFileInfo(path).fileName(),
                               yyf::testing::gifBytes({image}));
    return;
  }
  const char* format = suffix == "bmp" ? "bmp" : suffix.startsWith("jp") ? "jpg" : "png";
  QVERIFY(image.save(path, format, 100));
}

void writeText(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
}

// Entries of a test folder: "name" a picture, "name/" a folder, "name:text"
// a text file, "name@" a dangling link, "name|" a FIFO.
void make(const QString& folder, const QStringList& entries) {
  for (const QString& entry : entries) {
    if (entry.endsWith('/')) {
      QVERIFY(QDir(folder).mkdir(entry.chopped(1)));
    } else if (entry.endsWith(":text")) {
      writeText(folder + "/" + entry.chopped(5));
    } else if (entry.endsWith('@')) {
      QVERIFY(QFile::link(folder + "/nowhere", folder + "/" + entry.chopped(1)));
    } else if (entry.endsWith('|')) {
      QCOMPARE(::mkfifo(QFile::encodeName(folder + "/" + entry.chopped(1)).constData(), 0600), 0);
    } else {
      writeSolid(folder + "/" + entry, QSize(20, 10), Qt::darkGreen);
    }
  }
}

void scan(ToolFixture& f, const QString& folder) {
  f.w().目录框1->writeCurrentDirectory(folder);
  ScanFolder(f.tool);
}

QStringList titles(const FileListView& list) {
  QStringList names;
  for (int k = 0; k < list.count(); ++k) names.append(list.itemTitle(k));
  return names;
}

QImage iconOf(const FileListView& list, int item) {
  return list.item(item)
      ->icon()
      .pixmap(QSize(80, 80))
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

bool fullyTransparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

}  // namespace

class FolderScanTest : public QObject {
  Q_OBJECT

 private slots:
  void listing_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("pattern order, then any case")
        << QStringList{"b.png", "A.JPG", "c.Gif", "d.jpe"}
        << QStringList{"A.JPG", "d.jpe", "c.Gif", "b.png"};
    QTest::newRow("all six patterns")
        << QStringList{"f.png", "e.gif", "d.bmp", "c.jpe", "b.jpeg", "a.jpg"}
        << QStringList{"a.jpg", "b.jpeg", "c.jpe", "d.bmp", "e.gif", "f.png"};
    QTest::newRow("within a pattern in natural order")
        << QStringList{"b.jpg", "a10.JPG", "C.jpg", "a.jpeg", "a9.jpg"}
        << QStringList{"a9.jpg", "a10.JPG", "b.jpg", "C.jpg", "a.jpeg"};
    QTest::newRow("hidden file listed")
        << QStringList{".y.jpg", "z.JPEG"} << QStringList{".y.jpg", "z.JPEG"};
    QTest::newRow("subfolder not listed, nor searched")
        << QStringList{"x.jpg/", "x.jpg/inner.jpg", "w.bmp"} << QStringList{"w.bmp"};
    QTest::newRow("other names") << QStringList{"a.tif", "a.jpgx", "a.jpg.txt", "png", "a.pn"}
                                 << QStringList{};
    QTest::newRow("empty folder") << QStringList{} << QStringList{};
  }

  void listing() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    make(dir.path(), entries);
    ToolFixture f(false);
    scan(f, dir.path());
    const FileListView& list = *f.w().超级列表框_文件;
    QCOMPARE(titles(list), listed);
    QCOMPARE(list.iconList().count(), listed.size());
    QCOMPARE(f.w().状态条->paneText(0), QStringLiteral("读取完成！"));
    QCOMPARE(f.state().CurrentFolder, dir.path() + "/");
  }

  // Item k shows image k: each file has its own colour, and the files come
  // from several patterns and several cores.
  void eachItemShowsItsOwnThumbnail() {
    QTemporaryDir dir;
    const QStringList names{"k.png", "j.gif", "i.bmp", "h.jpe", "g.jpeg", "f.jpg",
                            "e.PNG", "d.GIF", "c.BMP", "b.JPE", "a.JPEG", "0.JPG"};
    for (int k = 0; k < names.size(); ++k)
      writeSolid(dir.filePath(names[k]), QSize(60 + k, 50), QColor::fromHsv(k * 30, 255, 230));
    ToolFixture f(false);
    scan(f, dir.path());
    const FileListView& list = *f.w().超级列表框_文件;
    QCOMPARE(list.count(), names.size());
    for (int item = 0; item < list.count(); ++item) {
      const int k = names.indexOf(list.itemTitle(item));
      const QColor want = QColor::fromHsv(k * 30, 255, 230);
      const QColor got = iconOf(list, item).pixelColor(40, 40);
      QVERIFY2(qAbs(got.red() - want.red()) < 12 && qAbs(got.green() - want.green()) < 12 &&
                   qAbs(got.blue() - want.blue()) < 12,
               qPrintable(list.itemTitle(item)));
    }
  }

  // The panel is 82 × 82 and the list keeps its top-left 80 × 80; only the
  // panel around the picture is transparent.
  void thumbnailPlacement_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("place");  // within the 80 × 80 icon
    QTest::newRow("40 × 30 at its natural size") << QSize(40, 30) << QRect(21, 26, 40, 30);
    QTest::newRow("164 × 82 halved") << QSize(164, 82) << QRect(0, 20, 80, 41);
    QTest::newRow("164 × 41 halved") << QSize(164, 41) << QRect(0, 30, 80, 20);
    QTest::newRow("4000 × 3000") << QSize(4000, 3000) << QRect(0, 10, 80, 61);
  }

  void thumbnailPlacement() {
    QFETCH(QSize, size);
    QFETCH(QRect, place);
    QTemporaryDir dir;
    writeSolid(dir.filePath("p.jpg"), size, QColor(250, 250, 250));
    ToolFixture f(false);
    scan(f, dir.path());
    const ImageList& icons = f.w().超级列表框_文件->iconList();
    QCOMPARE(icons.count(), 1);
    const QImage icon = icons.at(0).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(80, 80));
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x)
        QCOMPARE(qAlpha(icon.pixel(x, y)), place.contains(x, y) ? 255 : 0);
  }

  // Files that cannot be read or decoded are listed all the same, in their
  // place, with an empty icon.
  void unreadableFilesListedWithEmptyIcons() {
    QTemporaryDir dir;
    make(dir.path(), {"a.jpg", "b.jpg:text", "c.jpg@", "d.jpg|", "e.jpg"});
    ToolFixture f(false);
    scan(f, dir.path());
    const FileListView& list = *f.w().超级列表框_文件;
    QCOMPARE(titles(list), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    for (int item = 0; item < list.count(); ++item) {
      const bool empty = item >= 1 && item <= 3;
      QCOMPARE(fullyTransparent(list.iconList().at(item)), empty);
      QCOMPARE(fullyTransparent(iconOf(list, item)), empty);
    }
  }

  // Pane 0 counts the files one by one and ends with the completion text.
  // Items are appended as they are counted; the icon list of the previous
  // scan stays until the scan ends.
  void progressTexts() {
    QTemporaryDir before;
    QTemporaryDir dir;
    make(before.path(), {"old1.png", "old2.png"});
    QStringList expected;
    for (int k = 1; k <= 12; ++k) {
      writeSolid(dir.filePath(QStringLiteral("p%1.png").arg(k, 2, 10, QChar('0'))), QSize(30, 20),
                 Qt::blue);
      expected.append(QStringLiteral("正在读取...") + QString::number(k));
    }
    expected.append(QStringLiteral("读取完成！"));
    ToolFixture f(false);
    scan(f, before.path());
    const FileListView& list = *f.w().超级列表框_文件;
    QStringList texts;
    QList<int> itemCounts;
    QList<int> iconCounts;
    connect(f.w().状态条, &StatusBar::paneTextWritten, this, [&](int pane, const QString& text) {
      if (pane != 0) return;
      texts.append(text);
      itemCounts.append(list.count());
      iconCounts.append(list.iconList().count());
    });
    scan(f, dir.path());
    QCOMPARE(texts, expected);
    for (int k = 0; k < 12; ++k) {
      QCOMPARE(itemCounts[k], k + 1);
      QCOMPARE(iconCounts[k], 2);
    }
    QCOMPARE(list.iconList().count(), 12);
    QCOMPARE(list.count(), 12);
  }

  void folderPathEndsInSeparator_data() {
    QTest::addColumn<QString>("below");  // below the test folder; "/" for the root itself
    QTest::addColumn<QString>("suffix");
    QTest::newRow("folder without separator") << "pics"
                                              << "/";
    QTest::newRow("folder with separator") << "pics/"
                                           << "";
    QTest::newRow("root") << "/"
                          << "";
  }

  void folderPathEndsInSeparator() {
    QFETCH(QString, below);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("pics"));
    writeSolid(dir.filePath("pics/one.jpg"), QSize(10, 10), Qt::red);
    const QString folder = below == "/" ? below : dir.filePath(below);
    ToolFixture f(false);
    scan(f, folder);
    QCOMPARE(f.state().CurrentFolder, folder + suffix);
    if (below != "/") QCOMPARE(titles(*f.w().超级列表框_文件), QStringList{"one.jpg"});
  }

  void missingFolderListsNothing() {
    QTemporaryDir dir;
    make(dir.path(), {"a.jpg"});
    ToolFixture f(false);
    scan(f, dir.path());
    scan(f, dir.filePath("gone"));
    QCOMPARE(f.w().超级列表框_文件->count(), 0);
    QCOMPARE(f.w().超级列表框_文件->iconList().count(), 0);
    QCOMPARE(f.w().状态条->paneText(0), QStringLiteral("读取完成！"));
    QCOMPARE(f.state().CurrentFolder, dir.filePath("gone") + "/");
  }

  // Opening a folder in the tree scans it; writing the tree's folder does not.
  void folderTreeOpensFolders_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Enter") << true;
    QTest::newRow("double-click") << false;
  }

  void folderTreeOpensFolders() {
    QFETCH(bool, byEnter);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    make(dir.path(), {"top.jpg"});
    writeSolid(dir.filePath("sub/inner.png"), QSize(10, 10), Qt::red);
    ToolFixture f(false);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    scan(f, dir.path());
    FolderTree& tree = *f.w().目录框1;
    tree.writeCurrentDirectory(dir.filePath("sub"));
    QCOMPARE(titles(*f.w().超级列表框_文件), QStringList{"top.jpg"});
    QCOMPARE(f.state().CurrentFolder, dir.path() + "/");
    QTRY_VERIFY(tree.currentIndex().isValid());
    if (byEnter) {
      QTest::keyClick(&tree, Qt::Key_Return);
    } else {
      tree.scrollTo(tree.currentIndex());
      QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {},
                         tree.visualRect(tree.currentIndex()).center());
    }
    QCOMPARE(f.state().CurrentFolder, dir.filePath("sub") + "/");
    QCOMPARE(titles(*f.w().超级列表框_文件), QStringList{"inner.png"});
  }

  // Start-up finds no drive z: and scans the root of the working directory's
  // volume; a drive the user picks is written to the tree and scanned.
  void driveBox() {
    ToolFixture f;
    DriveBox& drives = *f.w().驱动器框1;
    QString root = QStorageInfo(QDir::currentPath()).rootPath();
    if (!root.endsWith('/')) root += '/';
    QCOMPARE(f.state().CurrentFolder, root);
    QCOMPARE(f.w().目录框1->currentDirectory(), root);
    QCOMPARE(f.w().状态条->paneText(0), QStringLiteral("读取完成！"));

    QVERIFY(drives.count() > 0);
    const int pick = drives.count() - 1;
    drives.setCurrentIndex(pick);
    emit drives.activated(pick);
    QCOMPARE(f.state().CurrentFolder, drives.itemData(pick).toString());
    QCOMPARE(f.w().目录框1->currentDirectory(), drives.itemData(pick).toString());
  }
};

QTEST_MAIN(FolderScanTest)
#include "folder_scan_test.moc"
