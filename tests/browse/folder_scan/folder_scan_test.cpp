#include "browse/folder_scan.h"
#include "browse/thumbnail.h"
#include "render/show_picture.h"

#include "platform/files/file_io.h"
#include "platform/files/file_names.h"
#include "platform/files/file_search.h"
#include "platform/pictures/picture_fixtures.h"
#include "platform/thumbnails/background_work.h"
#include "platform/thumbnails/thumbnail_cache.h"
#include "platform/ui/title_lines.h"
#include "support/exif_fixture.h"
#include "support/list_items.h"
#include "support/scoped_env.h"
#include "support/tool_fixture.h"

#include <QImageReader>
#include <QProcess>
#include <QStorageInfo>
#include <QtTest>

#include <atomic>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace yyf;
using yyf::testing::Quadrants;
using yyf::testing::ScopedEnv;
using yyf::testing::ToolFixture;
using yyf::testing::waitForScan;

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
  QVERIFY(waitForScan(f.w()));
}

int modeOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

QColor colourAt(const QImage& image, QPoint p) {
  return image.pixelColor(p);
}

bool near(QColor got, QColor want, int tolerance = 16) {
  return qAbs(got.red() - want.red()) < tolerance && qAbs(got.green() - want.green()) < tolerance &&
         qAbs(got.blue() - want.blue()) < tolerance;
}

QStringList titles(const FileListView& list) {
  QStringList names;
  for (int k = 0; k < list.count(); ++k) names.append(list.itemTitle(k));
  return names;
}

QImage iconOf(const FileListView& list, int item) {
  return testing::itemAt(list, item)
      .data(Qt::DecorationRole)
      .value<QIcon>()
      .pixmap(QSize(80, 80))
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

// Red, green, blue and white quarters under a gradient of grey that makes
// them photo-like.
QImage photoLikeQuarters() {
  QImage picture = yyf::testing::quadrantImage(QSize(1200, 900),
                                               Quadrants{Qt::red, Qt::green, Qt::blue, Qt::white});
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      const int shade = (x + y) * 40 / (picture.width() + picture.height());
      picture.setPixel(
          x, y,
          qRgb(qMax(qRed(p) - shade, 0), qMax(qGreen(p) - shade, 0), qMax(qBlue(p) - shade, 0)));
    }
  return picture;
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
  // Thumbnails are made at a lower priority than the window's thread, so
  // that the window answers at once however busy the cores are.
  void workersYieldToTheWindow() {
    const int window = getpriority(PRIO_PROCESS, id_t(gettid()));
    BackgroundWork workers;
    std::atomic<int> worker{-100};
    bool done = false;
    workers.run(
        [&] {
          worker = getpriority(PRIO_PROCESS, id_t(gettid()));
          return QImage();
        },
        [&](QImage) { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(worker.load(), std::min(window + 5, 19));
    QCOMPARE(getpriority(PRIO_PROCESS, id_t(gettid())), window);
  }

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

  // The folder on show is watched: a file written after it was listed
  // shows its new picture, even one of the same size written within the
  // same second, which the shared cache cannot tell from the old.
  void changedFileShowsItsNewThumbnail_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");  // in place | renamed over
    QTest::newRow("BMP rewritten in place, same size") << "b.bmp"
                                                       << "in place";
    QTest::newRow("PNG renamed over") << "c.png"
                                      << "renamed over";
    QTest::newRow("JPEG rewritten in place") << "a.jpg"
                                             << "in place";
  }

  void changedFileShowsItsNewThumbnail() {
    QFETCH(QString, name);
    QFETCH(QString, how);
    QTemporaryDir dir;
    for (const char* file : {"a.jpg", "b.bmp", "c.png"})
      writeSolid(dir.filePath(file), QSize(60, 40), Qt::green);
    ToolFixture f(false);
    scan(f, dir.path());
    const FileListView& list = *f.w().超级列表框_文件;
    const int item = int(titles(list).indexOf(name));
    QVERIFY(near(colourAt(iconOf(list, item), QPoint(40, 40)), Qt::green));

    const QString path = dir.filePath(name);
    if (how == "in place") {
      writeSolid(path, QSize(60, 40), Qt::red);
    } else {
      const QString other = dir.filePath("other.tmp");
      writeSolid(other, QSize(60, 40), Qt::red);
      QVERIFY(QFile::rename(other, path) || (QFile::remove(path) && QFile::rename(other, path)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(near(colourAt(iconOf(list, item), QPoint(40, 40)), Qt::red), 10000);
    QCOMPARE(titles(list), (QStringList{"a.jpg", "b.bmp", "c.png"}));
    for (int k = 0; k < list.count(); ++k)
      if (k != item) QVERIFY(near(colourAt(iconOf(list, k), QPoint(40, 40)), Qt::green));
  }

  // A file that goes away while its folder is shown keeps its place and
  // name and shows as unreadable; back again, it shows as before.
  void vanishedFileShowsAsUnreadable_data() {
    QTest::addColumn<bool>("renamedAway");
    QTest::newRow("removed") << false;
    QTest::newRow("renamed out of the folder") << true;
  }

  void vanishedFileShowsAsUnreadable() {
    QFETCH(bool, renamedAway);
    QTemporaryDir dir;
    QTemporaryDir away;
    for (const char* file : {"a.jpg", "b.jpg", "c.jpg"})
      writeSolid(dir.filePath(file), QSize(60, 40), Qt::blue);
    ToolFixture f(false);
    scan(f, dir.path());
    FileListView& list = *f.w().超级列表框_文件;
    const QString path = dir.filePath("b.jpg");
    if (renamedAway)
      QVERIFY(QFile::rename(path, away.filePath("b.jpg")));
    else
      QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(list.itemUnreadable(1), 10000);
    QCOMPARE(titles(list), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    QVERIFY(fullyTransparent(iconOf(list, 1)));
    QVERIFY(!testing::itemAt(list, 1).data(Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!list.itemUnreadable(0) && !list.itemUnreadable(2));
    QVERIFY(near(colourAt(iconOf(list, 2), QPoint(40, 40)), Qt::blue));

    writeSolid(path, QSize(60, 40), Qt::yellow);
    QTRY_VERIFY_WITH_TIMEOUT(near(colourAt(iconOf(list, 1), QPoint(40, 40)), Qt::yellow), 10000);
    QVERIFY(!list.itemUnreadable(1));
    QVERIFY(testing::itemAt(list, 1).data(Qt::ToolTipRole).toString().isEmpty());
  }

  // A file that comes while its folder is shown appears where a new scan
  // would list it, with its own thumbnail; it can be picked at once.
  void newFileAppearsInItsPlace() {
    QTemporaryDir dir;
    for (const char* file : {"p1.jpg", "p3.jpg", "p10.jpg", "z.png"})
      writeSolid(dir.filePath(file), QSize(60, 40), Qt::blue);
    ToolFixture f(false);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    scan(f, dir.path());
    FileListView& list = *f.w().超级列表框_文件;
    // What is picked stays picked, and no pick is made by the files coming.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, testing::itemRect(list, 1).center());
    QCOMPARE(f.state().PictureFiles.at(1).Path, dir.filePath("p3.jpg"));
    int picks = 0;
    connect(&list, &FileListView::currentFileChanged, this, [&] { ++picks; });
    const QStringList added{"p2.jpg", "p20.jpg", "a.png"};
    for (const QString& file : added) writeSolid(dir.filePath(file), QSize(60, 40), Qt::red);
    make(dir.path(), {"notes.txt:text", "x.jpg/"});
    const QStringList listing{"p1.jpg", "p2.jpg", "p3.jpg", "p10.jpg", "p20.jpg", "a.png", "z.png"};
    QTRY_COMPARE_WITH_TIMEOUT(titles(list), listing, 10000);
    for (int k = 0; k < list.count(); ++k) {
      const QColor want = added.contains(list.itemTitle(k)) ? QColor(Qt::red) : QColor(Qt::blue);
      QTRY_VERIFY2_WITH_TIMEOUT(near(colourAt(iconOf(list, k), QPoint(40, 40)), want),
                                qPrintable(list.itemTitle(k)), 10000);
    }
    QCOMPARE(picks, 0);
    QCOMPARE(list.selectedItemIndexes(), QVector<int>{2});
    QCOMPARE(testing::currentTitle(list), QStringLiteral("p3.jpg"));
    QCOMPARE(f.state().PictureFiles.count(), 1);
    QCOMPARE(f.state().PictureFiles.at(1).Path, dir.filePath("p3.jpg"));
    // A new scan of the folder lists it alike.
    scan(f, dir.path());
    QCOMPARE(titles(list), listing);

    testing::clickItem(list, 4);
    QCOMPARE(f.state().PictureFiles.count(), 1);
    QCOMPARE(f.state().PictureFiles.at(1).Path, dir.filePath("p20.jpg"));
    QCOMPARE(f.w().状态条->paneText(2), QStringLiteral("40×60"));
  }

  // A camera's whole card copied in at once is more than the system queues
  // changes for: the folder is then listed again and every file looked at
  // again, so that a change lost from the queue still shows.
  void moreChangesAtOnceThanQueued() {
    QTemporaryDir dir;
    const QString first = dir.filePath("p00000.jpg");
    writeSolid(first, QSize(60, 40), Qt::blue);
    writeSolid(dir.filePath("z.png"), QSize(60, 40), Qt::blue);
    ToolFixture f(false);
    scan(f, dir.path());
    // A name each, well past the 16384 changes queued by default: what
    // follows is lost.
    constexpr int kLinks = 17000;
    for (int k = 1; k <= kLinks; ++k)
      QCOMPARE(::link(QFile::encodeName(first).constData(),
                      QFile::encodeName(
                          dir.filePath(QStringLiteral("p%1.jpg").arg(k, 5, 10, QChar(u'0'))))
                          .constData()),
               0);
    writeSolid(dir.filePath("z.png"), QSize(70, 50), Qt::red);
    const FileListView& list = *f.w().超级列表框_文件;
    QTRY_COMPARE_WITH_TIMEOUT(list.count(), kLinks + 2, 60000);
    QCOMPARE(titles(list), findFiles(dir.path(), QStringList{"*.jpg", "*.png"}));
    QTRY_VERIFY_WITH_TIMEOUT(near(colourAt(iconOf(list, kLinks + 1), QPoint(40, 40)), Qt::red),
                             60000);
    for (int k : {0, kLinks / 2, kLinks})
      QTRY_VERIFY_WITH_TIMEOUT(near(colourAt(iconOf(list, k), QPoint(40, 40)), Qt::blue), 60000);
  }

  // The names are listed when the scan returns; pane 0 then counts the
  // thumbnails as they arrive and ends with the completion text.
  void progressTexts() {
    QTemporaryDir before;
    QTemporaryDir dir;
    make(before.path(), {"old1.png", "old2.png"});
    QStringList expected{QStringLiteral("正在读取...0")};
    QStringList names;
    for (int k = 1; k <= 12; ++k) {
      names.append(QStringLiteral("p%1.png").arg(k, 2, 10, QChar('0')));
      writeSolid(dir.filePath(names.last()), QSize(30, 20), Qt::blue);
      expected.append(QStringLiteral("正在读取...") + QString::number(k));
    }
    expected.append(QStringLiteral("读取完成！"));
    ToolFixture f(false);
    scan(f, before.path());
    const FileListView& list = *f.w().超级列表框_文件;
    QStringList texts;
    connect(f.w().状态条, &StatusBar::paneTextWritten, this, [&](int pane, const QString& text) {
      if (pane == 0) texts.append(text);
    });
    f.w().目录框1->writeCurrentDirectory(dir.path());
    ScanFolder(f.tool);
    QCOMPARE(titles(list), names);
    QCOMPARE(list.iconList().count(), 12);
    QCOMPARE(texts, QStringList{expected.first()});
    QVERIFY(waitForScan(f.w()));
    QCOMPARE(texts, expected);
    for (int k = 0; k < 12; ++k) QVERIFY(!list.iconList().isEmpty(k));
  }

  // Opening another folder while thumbnails are still coming: none of the
  // old folder's lands in the new list, and the count is the new folder's.
  // A notice in pane 0 is not replaced by the scan's progress: it is still
  // there when the scan has ended, and the scan's last word follows once the
  // notice has been up for a few seconds. Said before the scan or while it
  // runs, alike.
  void noticeOutlastsTheScan_data() {
    QTest::addColumn<bool>("whileScanning");
    QTest::newRow("notice, then a scan") << false;
    QTest::newRow("notice while the scan runs") << true;
  }

  void noticeOutlastsTheScan() {
    QFETCH(bool, whileScanning);
    QTemporaryDir dir;
    for (int k = 0; k < 30; ++k)
      writeSolid(dir.filePath(QStringLiteral("p%1.jpg").arg(k)), QSize(300, 200), Qt::blue);
    ToolFixture f(false);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    StatusBar& bar = *f.w().状态条;
    const QString notice = QStringLiteral("未选择图片");  // printing with nothing picked
    const auto sayNotice = [&] {
      QTest::mouseClick(f.w().按钮_打印, Qt::LeftButton);
      QCOMPARE(bar.paneText(0), notice);
    };
    if (!whileScanning) sayNotice();
    f.w().目录框1->writeCurrentDirectory(dir.path());
    ScanFolder(f.tool);
    if (whileScanning) {
      QVERIFY(!f.state().Scan.complete());
      sayNotice();
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.state().Scan.complete(), 60000);
    QCOMPARE(bar.paneText(0), notice);
    QCOMPARE(bar.pane(0)->toolTip(), notice);
    QTRY_COMPARE_WITH_TIMEOUT(bar.paneText(0), QStringLiteral("读取完成！"),
                              3 * StatusBar::kNoticeMs);
  }

  void newScanCancelsTheOld() {
    QTemporaryDir old;
    QTemporaryDir next;
    for (int k = 0; k < 200; ++k)
      writeSolid(old.filePath(QStringLiteral("o%1.jpg").arg(k, 3, 10, QChar('0'))), QSize(900, 600),
                 Qt::red);
    for (int k = 0; k < 5; ++k)
      writeSolid(next.filePath(QStringLiteral("n%1.png").arg(k)), QSize(40, 40), Qt::blue);
    ToolFixture f(false);
    QStringList texts;
    connect(f.w().状态条, &StatusBar::paneTextWritten, this, [&](int pane, const QString& text) {
      if (pane == 0) texts.append(text);
    });
    f.w().目录框1->writeCurrentDirectory(old.path());
    ScanFolder(f.tool);
    QTest::qWait(5);
    f.w().目录框1->writeCurrentDirectory(next.path());
    texts.clear();
    ScanFolder(f.tool);
    QVERIFY(waitForScan(f.w()));
    // Results of the old scan that were on their way are dropped as well.
    QTest::qWait(300);
    const FileListView& list = *f.w().超级列表框_文件;
    QCOMPARE(list.count(), 5);
    for (int k = 0; k < 5; ++k) QVERIFY(near(colourAt(iconOf(list, k), QPoint(40, 40)), Qt::blue));
    QCOMPARE(texts.last(), QStringLiteral("读取完成！"));
    QCOMPARE(texts.size(), 7);
  }

  // Thumbnails come for the items on screen first: scrolled to the end of a
  // long folder, the last items are there long before the whole folder is.
  void visibleItemsFirst() {
    QTemporaryDir dir;
    const int n = 600;
    for (int k = 0; k < n; ++k)
      writeSolid(dir.filePath(QStringLiteral("v%1.jpg").arg(k, 3, 10, QChar('0'))),
                 QSize(1200, 900), Qt::darkCyan);
    ToolFixture f(false);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    FileListView& list = *f.w().超级列表框_文件;
    f.w().目录框1->writeCurrentDirectory(dir.path());
    ScanFolder(f.tool);
    QCOMPARE(list.count(), n);
    list.scrollToBottom();
    QVERIFY(QTest::qWaitFor([&] { return !list.iconList().isEmpty(n - 1); }, 60000));
    const int done = f.w().状态条->paneText(0).mid(QStringLiteral("正在读取...").size()).toInt();
    QVERIFY2(done < n / 2, qPrintable(QString::number(done)));
    QVERIFY(waitForScan(f.w()));
  }

  // The list answers while the scan runs: an item whose thumbnail has not
  // come yet can be picked, previewed and its size read. Every worker is
  // held busy first, so that no thumbnail can come before the pick.
  void pickingBeforeTheThumbnail() {
    QTemporaryDir dir;
    for (int k = 0; k < 20; ++k)
      writeSolid(dir.filePath(QStringLiteral("s%1.jpg").arg(k, 2, 10, QChar('0'))), QSize(300, 400),
                 Qt::darkRed);
    ToolFixture f;
    QVERIFY(waitForScan(f.w()));
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    BackgroundWork& workers = f.state().Scan.Workers;
    QSemaphore started;
    QSemaphore release;
    for (int k = 0; k < workers.threads(); ++k)
      workers.run(
          [&] {
            started.release();
            release.acquire();
            return QImage();
          },
          [](QImage) {});
    QVERIFY(started.tryAcquire(workers.threads(), 10000));

    f.w().目录框1->writeCurrentDirectory(dir.path());
    ScanFolder(f.tool);
    FileListView& list = *f.w().超级列表框_文件;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, testing::itemRect(list, 19).center());
    QCOMPARE(f.state().PictureFiles.count(), 1);
    QCOMPARE(f.state().PictureFiles.at(1).Path, dir.filePath("s19.jpg"));
    QCOMPARE(f.w().状态条->paneText(2), QStringLiteral("400×300"));
    QCOMPARE(f.w().状态条->paneText(0), QStringLiteral("正在读取...0"));
    for (int k = 0; k < list.count(); ++k) QVERIFY(list.iconList().isEmpty(k));
    release.release(workers.threads());
    QVERIFY(waitForScan(f.w()));
    for (int k = 0; k < list.count(); ++k) QVERIFY(!list.iconList().isEmpty(k));
  }

  // Each thumbnail is held once, by the image list, and only as far as it
  // is not transparent: an item's icon is drawn from the list's image, so
  // what fills the image is what the item shows.
  void thumbnailsHeldOnce() {
    QTemporaryDir dir;
    writeSolid(dir.filePath("a.png"), QSize(80, 40), Qt::green);
    ToolFixture f(false);
    scan(f, dir.path());
    FileListView& list = *f.w().超级列表框_文件;
    QVERIFY(near(colourAt(iconOf(list, 0), QPoint(40, 40)), Qt::green));
    QImage other(82, 82, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::transparent);
    for (int y = 30; y < 50; ++y)
      for (int x = 0; x < 82; ++x) other.setPixel(x, y, qRgb(0, 0, 255));
    list.fillImage(0, other);
    QVERIFY(near(colourAt(iconOf(list, 0), QPoint(40, 40)), Qt::blue));
    QCOMPARE(qAlpha(iconOf(list, 0).pixel(40, 10)), 0);
    QCOMPARE(list.iconList().at(0).convertToFormat(QImage::Format_ARGB32),
             other.copy(0, 0, 80, 80).convertToFormat(QImage::Format_ARGB32));
  }

  // A name that is not UTF-8 is shown decoded and opened by its bytes.
  void namesThatAreNotUtf8() {
    QTemporaryDir dir;
    const QByteArray gbk("\xd5\xd5\xc6\xac.jpg");  // 照片 in GBK
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QVERIFY(writeFile(dir.path() + "/" + fileNameFromBytes(gbk), yyf::testing::jpegBytes(image)));
    ToolFixture f(false);
    scan(f, dir.path());
    const FileListView& list = *f.w().超级列表框_文件;
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.itemTitle(0), QStringLiteral("照片.jpg"));
    QCOMPARE(fileNameToBytes(list.itemFileName(0)), gbk);
    QVERIFY(near(colourAt(iconOf(list, 0), QPoint(40, 40)), Qt::magenta, 24));
    // Qt's own directory walk cannot see the name to remove it.
    QVERIFY(deleteFile(dir.path() + "/" + fileNameFromBytes(gbk)));
  }

  // A JPEG's own EXIF thumbnail stands in for a decode when it has the
  // picture's shape, turned as the picture is; the picture is green, its
  // embedded thumbnail red on the left and blue on the right.
  void exifThumbnail_data() {
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QPoint>("redAt");  // in the 80 × 80 icon
    QTest::newRow("same shape") << QSize(160, 120) << 0 << true << QPoint(20, 40);
    QTest::newRow("within 1 %") << QSize(160, 119) << 1 << true << QPoint(20, 40);
    QTest::newRow("cropped photo, old thumbnail") << QSize(160, 90) << 0 << false << QPoint();
    QTest::newRow("turned clockwise") << QSize(160, 120) << 6 << true << QPoint(40, 20);
    QTest::newRow("turned anticlockwise") << QSize(160, 120) << 8 << true << QPoint(40, 70);
  }

  void exifThumbnail() {
    QFETCH(QSize, thumbnail);
    QFETCH(int, orientation);
    QFETCH(bool, used);
    QFETCH(QPoint, redAt);
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QImage small(thumbnail, QImage::Format_RGB32);
    small.fill(Qt::blue);
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width() / 2; ++x) small.setPixel(x, y, qRgb(255, 0, 0));
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("photo.jpg"),
                      yyf::testing::withExif(yyf::testing::jpegBytes(picture),
                                             yyf::testing::jpegBytes(small), orientation)));
    ToolFixture f(false);
    scan(f, dir.path());
    const QImage icon = iconOf(*f.w().超级列表框_文件, 0);
    if (!used) {
      QVERIFY(near(colourAt(icon, QPoint(40, 40)), Qt::green));
      return;
    }
    QVERIFY(near(colourAt(icon, redAt), Qt::red, 40));
    const QPoint blueAt(redAt.x() == 40 ? 40 : 60, redAt.x() == 40 ? 90 - redAt.y() : 40);
    QVERIFY(near(colourAt(icon, blueAt), Qt::blue, 40));
    // Turned pictures are tall: the panel around them is transparent.
    const bool tall = orientation >= 5;
    QCOMPARE(qAlpha(icon.pixel(5, 40)), tall ? 0 : 255);
  }

  // An EXIF thumbnail of the picture's shape that shows something else is
  // seen once the picture is on show, and replaced by one from the preview's
  // decode, in the list and in the shared cache; a camera's own thumbnail,
  // turned by the orientation as its photo is, is kept. The picture has red,
  // green, blue and white quarters; its gradient of grey makes it photo-like.
  void staleExifThumbnailIsReplacedOnceShown_data() {
    QTest::addColumn<QString>("thumbnail");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("shownFirst");  // shown before its thumbnail came in
    QTest::newRow("camera's own") << "own" << 1 << false << false;
    QTest::newRow("camera's own, no orientation") << "own" << 0 << false << false;
    QTest::newRow("camera's own, turned clockwise") << "own" << 6 << false << false;
    QTest::newRow("camera's own, turned anticlockwise") << "own" << 8 << false << false;
    QTest::newRow("camera's own, shown first") << "own" << 6 << false << true;
    QTest::newRow("left turned 180 degrees") << "half turn" << 1 << true << false;
    QTest::newRow("left turned 180 degrees, shown first") << "half turn" << 1 << true << true;
    QTest::newRow("made before an edit") << "edited" << 1 << true << false;
    QTest::newRow("of another picture") << "other" << 6 << true << false;
  }

  void staleExifThumbnailIsReplacedOnceShown() {
    QFETCH(QString, thumbnail);
    QFETCH(int, orientation);
    QFETCH(bool, replaced);
    QFETCH(bool, shownFirst);
    const QImage picture = photoLikeQuarters();
    QImage small = picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (thumbnail == "half turn") small = small.transformed(QTransform().rotate(180));
    if (thumbnail == "edited") small.fill(Qt::darkYellow);
    if (thumbnail == "other")
      small = yyf::testing::quadrantImage(QSize(160, 120),
                                          {Qt::cyan, Qt::black, Qt::magenta, Qt::gray});
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QVERIFY(writeFile(path, yyf::testing::withExif(yyf::testing::jpegBytes(picture),
                                                   yyf::testing::jpegBytes(
                                                       small, {yyf::testing::JpegKind::Colour, 80}),
                                                   orientation)));
    QTemporaryDir cacheHome;
    ToolFixture f;
    const ScopedEnv cacheHomeEnv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    FileListView& list = *f.w().超级列表框_文件;
    const ThumbnailCache cache(cacheHome.path() + "/thumbnails");
    const QString cached =
        cache.pathFor(ThumbnailCache::describe(path), ThumbnailCache::Kind::Normal);
    const QImage exifDrawn = [&] {
      // As the scan draws it, into a cache of its own.
      const ThumbnailRequest request{path, f.w().画板_缩略图->size(),
                                     f.w().画板_缩略图->background(), 1,
                                     cacheHome.path() + "/elsewhere"};
      return makeThumbnail(request).convertToFormat(QImage::Format_ARGB32).copy(0, 0, 80, 80);
    }();
    if (shownFirst) {
      // Shown from the list the scan has just made, before any thumbnail is in.
      f.w().目录框1->writeCurrentDirectory(dir.path());
      ScanFolder(f.tool);
      list.selectionModel()->select(testing::itemAt(list, 0), QItemSelectionModel::Select);
      QCOMPARE(f.state().PictureFiles.count(), 1);
      QVERIFY(waitForScan(f.w()));
    } else {
      scan(f, dir.path());
      QCOMPARE(iconOf(list, 0), exifDrawn);
      QVERIFY(!QFile::exists(cached));  // an EXIF thumbnail is not cached
      testing::clickItem(list, 0);
      QCOMPARE(f.state().PictureFiles.count(), 1);
    }
    const QImage after = iconOf(list, 0);
    QCOMPARE(after != exifDrawn, replaced);
    QCOMPARE(QFile::exists(cached), replaced);
    // Whatever it shows now is the picture, upright: red where the upright
    // picture's top-left quarter lies.
    const QHash<int, QPoint> redAt{{0, {20, 25}}, {1, {20, 25}}, {6, {60, 20}}, {8, {20, 60}}};
    QVERIFY2(near(colourAt(after, redAt[orientation]), Qt::red, 60),
             qPrintable(colourAt(after, redAt[orientation]).name()));
    // Shown again, it is not checked again.
    f.state().CurrentIndex = 1;
    ShowPicture(f.tool);
    QCOMPARE(iconOf(list, 0), after);
  }

  // A photo copied in while its folder is shown lands in the middle of the
  // list, its thumbnail in a slot of its own at the end; a stale EXIF
  // thumbnail of it is still found and replaced once it is shown.
  void staleExifThumbnailOfAFileCopiedInIsReplaced() {
    QTemporaryDir dir;
    writeSolid(dir.filePath("z.png"), QSize(60, 40), Qt::blue);
    ToolFixture f(false);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    scan(f, dir.path());
    FileListView& list = *f.w().超级列表框_文件;
    const QImage picture = photoLikeQuarters();
    const QImage halfTurned =
        picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .transformed(QTransform().rotate(180));
    QVERIFY(writeFile(dir.filePath("photo.jpg"),
                      yyf::testing::withExif(yyf::testing::jpegBytes(picture),
                                             yyf::testing::jpegBytes(halfTurned), 1)));
    QTRY_COMPARE_WITH_TIMEOUT(titles(list), (QStringList{"photo.jpg", "z.png"}), 10000);
    QCOMPARE(list.itemImage(0), 1);
    // In as the camera left it: upside down, red at the bottom right.
    QTRY_VERIFY_WITH_TIMEOUT(near(colourAt(iconOf(list, 0), QPoint(60, 55)), Qt::red, 60), 10000);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, testing::itemRect(list, 0).center());
    QCOMPARE(f.state().PictureFiles.at(1).Path, dir.filePath("photo.jpg"));
    QVERIFY(near(colourAt(iconOf(list, 0), QPoint(20, 25)), Qt::red, 60));
    QVERIFY(near(colourAt(iconOf(list, 1), QPoint(40, 40)), Qt::blue));
  }

  // What the scan decodes goes into the shared cache as the desktop's
  // thumbnail rules say, and the next visit takes it from there while it is
  // current.
  void sharedThumbnailCache() {
    QTemporaryDir dir;
    QTemporaryDir cacheHome;
    ToolFixture f(false);
    const ScopedEnv cacheHomeEnv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    const QString path = dir.filePath("a photo #1.png");
    writeSolid(path, QSize(400, 300), Qt::green);
    make(dir.path(), {"broken.jpg:text"});
    scan(f, dir.path());

    const QString root = cacheHome.path() + "/thumbnails";
    const ThumbnailCache cache(root);
    const ThumbnailCache::Source source = ThumbnailCache::describe(path);
    QCOMPARE(source.uri, QUrl::fromLocalFile(path).toEncoded());
    const QString entry = cache.pathFor(source, ThumbnailCache::Kind::Normal);
    QImage stored(entry);
    QCOMPARE(stored.size(), QSize(128, 96));
    QCOMPARE(stored.text("Thumb::URI").toLatin1(), source.uri);
    QCOMPARE(stored.text("Thumb::MTime").toLongLong(), source.mtime);
    QCOMPARE(stored.text("Thumb::Size").toLongLong(), source.size);
    QVERIFY(!stored.text("Software").isEmpty());
    QCOMPARE(modeOf(entry), 0600);
    for (const QString& folder :
         {root, root + "/normal", root + "/fail", root + "/fail/yinyingfang"})
      QCOMPARE(modeOf(folder), 0700);
    QVERIFY(
        QFile::exists(cache.failurePathFor(ThumbnailCache::describe(dir.filePath("broken.jpg")))));
    QCOMPARE(QDir(root + "/normal").entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A cache entry of another colour shows that the next visit reads it.
    stored.fill(Qt::magenta);
    QVERIFY(stored.save(entry, "png"));
    scan(f, dir.path());
    QVERIFY(near(colourAt(iconOf(*f.w().超级列表框_文件, 1), QPoint(40, 40)), Qt::magenta));
    // Once the file changes, the entry no longer describes it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
    file.close();
    scan(f, dir.path());
    QVERIFY(near(colourAt(iconOf(*f.w().超级列表框_文件, 1), QPoint(40, 40)), Qt::green));
  }

  // On a first run the cache's base folder is missing too: it is made,
  // owner only, as the base-directory rules ask, and the entries are written.
  void aHomeWithoutCacheGetsEntries() {
    QTemporaryDir home;
    QTemporaryDir dir;
    writeSolid(dir.filePath("a.png"), QSize(200, 100), Qt::green);
    ToolFixture f(false);
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    const ScopedEnv cacheHomeEnv("XDG_CACHE_HOME", "");
    QVERIFY(!QFileInfo::exists(home.filePath(".cache")));
    scan(f, dir.path());
    const QString root = home.filePath(".cache/thumbnails");
    QCOMPARE(ThumbnailCache::defaultRoot(), root);
    const ThumbnailCache cache(root);
    const QImage stored(cache.pathFor(ThumbnailCache::describe(dir.filePath("a.png")),
                                      ThumbnailCache::Kind::Normal));
    QCOMPARE(stored.size(), QSize(128, 64));
    for (const QString& folder : {home.filePath(".cache"), root, root + "/normal"})
      QCOMPARE(modeOf(folder), 0700);
  }

  // A run killed while it writes thumbnails leaves only whole entries: no
  // temporary name stays behind. A leftover of an older killed run, a day
  // old, goes at the next start; a younger one, or a name not of this
  // tool's making, stays.
  void aKilledScanLeavesNoPartialFile() {
    QTemporaryDir dir;
    QTemporaryDir cacheHome;
    const QString normal = cacheHome.filePath("thumbnails/normal");
    QVERIFY(QDir().mkpath(normal));
    const QString oldLeftover = normal + "/0123456789abcdef0123456789abcdef.png.Ab12Cd";
    const QString youngLeftover = normal + "/fedcba9876543210fedcba9876543210.png.Xy34Zw";
    const QString foreign = normal + "/0123456789abcdef0123456789abcdef.png.part";
    for (const QString& path : {oldLeftover, youngLeftover, foreign}) {
      QVERIFY(writeFile(path, "\x89PNG half"));
      const qint64 age = path == youngLeftover ? 3600 : 2 * 86400;
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                               QFileDevice::FileModificationTime));
    }
    // Many pictures, so that the run is killed in the middle of its writes:
    // links to one, each its own file to the cache.
    const QString first = dir.filePath("p0000.jpg");
    writeSolid(first, QSize(2400, 1600), Qt::darkCyan);
    constexpr int kPictures = 4000;
    for (int k = 1; k < kPictures; ++k)
      QCOMPARE(::link(QFile::encodeName(first).constData(),
                      QFile::encodeName(
                          dir.filePath(QStringLiteral("p%1.jpg").arg(k, 4, 10, QChar(u'0'))))
                          .constData()),
               0);

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", cacheHome.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(YYF_TOOL), {dir.path()});
    QVERIFY(tool.waitForStarted());
    const auto written = [&] { return QDir(normal).entryList({"*.png"}, QDir::Files).size(); };
    QVERIFY(QTest::qWaitFor([&] { return written() >= 50; }, 120000));
    QCOMPARE(::kill(pid_t(tool.processId()), SIGKILL), 0);
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);

    const QStringList names = QDir(normal).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(names.size() < kPictures, "the run ended before it was killed");
    const QRegularExpression entryName("^[0-9a-f]{32}\\.png$");
    for (const QString& name : names) {
      const QString path = normal + u'/' + name;
      if (path == youngLeftover || path == foreign) continue;
      QVERIFY2(entryName.match(name).hasMatch(), qPrintable(name));
      QImageReader reader(path, "png");
      const QImage entry = reader.read();
      QVERIFY2(!entry.isNull(), qPrintable(name + ": " + reader.errorString()));
      QVERIFY(entry.text("Thumb::URI").startsWith("file://"));
    }
    QVERIFY(!QFileInfo::exists(oldLeftover));
    QVERIFY(QFileInfo::exists(youngLeftover));
    QVERIFY(QFileInfo::exists(foreign));
  }

  void fileUris_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "a.jpg";
    QTest::newRow("space and hash") << "a b#c.jpg";
    QTest::newRow("reserved") << "x;y=z&w+v,u@t!s'(r)*$.jpg";
    QTest::newRow("percent") << "100%.jpg";
    QTest::newRow("Chinese") << QStringLiteral("照片.jpg");
  }

  // The cache's names are those every desktop program computes.
  void fileUris() {
    QFETCH(QString, name);
    const QString path = "/tmp/dir/" + name;
    QCOMPARE(ThumbnailCache::fileUri(path), QUrl::fromLocalFile(path).toEncoded());
  }

  // Titles wrap to two lines under the icon; only a third line's worth is
  // elided.
  void titlesOnTwoLines_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << "a.jpg" << 1 << false;
    QTest::newRow("one long word") << "IMG_20231015_1234.jpg" << 2 << false;
    QTest::newRow("words") << QStringLiteral("海边 日落 照片.jpg") << 2 << false;
    QTest::newRow("beyond two lines")
        << "IMG_20231015_123456789_HDR_portrait_edited_copy_final.jpg" << 2 << true;
  }

  void titlesOnTwoLines() {
    QFETCH(QString, title);
    QFETCH(int, lines);
    QFETCH(bool, elided);
    QFont font;
    const QFontMetrics metrics(font);
    const int width = 96;
    // Fixtures sized to the font: the wrapped rows need a line and a half, the
    // elided one three.
    const QStringList got = titleLines(title, font, width);
    QCOMPARE(got.size(), lines);
    for (const QString& line : got) QVERIFY(metrics.horizontalAdvance(line) <= width);
    if (!elided) {
      QCOMPARE(got.join(QString()), title);
    } else {
      QVERIFY(got.last().endsWith(QChar(0x2026)));
      QVERIFY(title.startsWith(got.first() + got.last().chopped(1)));
    }
  }

  // A camera's name that needs two lines breaks where a reader would: before
  // the extension, else after its last separator; one without either breaks
  // where the line is full.
  void titlesBreakWhereNamesDo_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("widthOf");  // the line is as wide as this text
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("before the extension") << "photo_00000.jpg"
                                          << "photo_00000.jp" << QStringList{"photo_00000", ".jpg"};
    QTest::newRow("after the last separator")
        << "IMG_20231015_123456.jpg"
        << "IMG_20231015_1234" << QStringList{"IMG_20231015_", "123456.jpg"};
    QTest::newRow("between words")
        << "sunset on the beach.jpg"
        << "sunset on the be" << QStringList{"sunset on the ", "beach.jpg"};
    QTest::newRow("nowhere better") << "DSCF00001234567.JPG"
                                    << "DSCF000012345" << QStringList{"DSCF000012345", "67.JPG"};
  }

  void titlesBreakWhereNamesDo() {
    QFETCH(QString, title);
    QFETCH(QString, widthOf);
    QFETCH(QStringList, lines);
    QFont font;
    const int width = QFontMetrics(font).horizontalAdvance(widthOf);
    QCOMPARE(titleLines(title, font, width), lines);
  }

  // Every cell has the one size the icon and two lines need, however long
  // the first name: a row holds as many cells as the width allows.
  void cellsSizedForTheIcon() {
    QTemporaryDir dir;
    writeSolid(dir.filePath("IMG_20231015_123456789_HDR_portrait_edited_copy_final.jpg"),
               QSize(30, 20), Qt::red);
    for (int k = 0; k < 20; ++k)
      writeSolid(dir.filePath(QStringLiteral("p%1.png").arg(k)), QSize(30, 20), Qt::blue);
    ToolFixture f(false);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    scan(f, dir.path());
    FileListView& list = *f.w().超级列表框_文件;
    const QSize cell = list.gridSize();
    QVERIFY(cell.width() >= 80 && cell.width() < 120);
    QVERIFY(cell.height() >= 80 + 2 * list.fontMetrics().lineSpacing());
    int firstRow = 0;
    for (int k = 0; k < list.count(); ++k) {
      const QRect r = testing::itemRect(list, k);
      QCOMPARE(r.size(), cell);
      if (r.top() == testing::itemRect(list, 0).top()) ++firstRow;
    }
    QCOMPARE(firstRow, list.viewport()->width() / cell.width());
  }

  // A name that is not UTF-8 keeps its own bytes in its URI; a relative
  // cache home is no cache home.
  void cacheNamesFromBytes() {
    QCOMPARE(ThumbnailCache::fileUri("/p/" + fileNameFromBytes("\xd5\xd5 1.jpg")),
             QByteArray("file:///p/%D5%D5%201.jpg"));
    {
      const ScopedEnv relative("XDG_CACHE_HOME", "relative/cache");
      QCOMPARE(ThumbnailCache::defaultRoot(), QDir::homePath() + "/.cache/thumbnails");
    }
    {
      const ScopedEnv absolute("XDG_CACHE_HOME", "/some/cache");
      QCOMPARE(ThumbnailCache::defaultRoot(), QStringLiteral("/some/cache/thumbnails"));
    }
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
    QVERIFY(waitForScan(f.w()));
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
    QVERIFY(waitForScan(f.w()));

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
