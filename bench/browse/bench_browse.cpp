// Times the folder scan and the selection handlers on a folder of camera JPEGs, with the whole
// tool built as the process entry builds it, side by side with libjpeg-turbo's djpeg and
// vipsthumbnail over the same files, and prints the ratios:
//   bench_browse <folder>
//   bench_browse --scale <with-exif> <without-exif> <many-small>
//                          the window first, EXIF thumbnails, the shared cache, memory held
// Each measurement runs in a fresh child of a small parent, so that its memory is its own:
//   bench_browse --scan <folder> <runs> [cache]  median time of a scan until its last
//                                          thumbnail; a fresh shared cache unless one is given
//   bench_browse --start <folder> <t0-ns>  process start (t0, monotonic clock) to the window
//                                          shown with the folder listed
//   bench_browse --select <folder> <runs>  extending a 20-picture selection by one, against
//                                          one-picture work
//   bench_browse --command-line <folder>   many files given on the command line, against the
//                                          folder alone given
//   bench_browse --open <folder> <count> <t0-ns>  process start (t0) to the window shown with
//                                          the first count pictures of the folder given on the
//                                          command line (0: the folder itself)
//   bench_browse --exif-check <folder>     every picture shown whose thumbnail came from its
//                                          EXIF thumbnail: how many the check against the
//                                          preview's decode replaced, and what it adds to showing

#include "app/command_line.h"
#include "app/event_table.h"
#include "app/life_cycle.h"
#include "browse/folder_scan.h"
#include "browse/thumbnail.h"
#include "platform/pictures/picture_decoder.h"
#include "render/show_picture.h"

#include "support/bench_tool.h"
#include "support/photo_generator.h"
#include "support/picture_size.h"
#include "support/report.h"
#include "support/timing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace yyf;
using namespace yyf::bench;

namespace {

struct Bench : BenchTool {
  explicit Bench(const QString& folder) {
    window->目录框1->writeCurrentDirectory(folder);
    // Let the tree's model settle, so the timing holds the scan alone.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
};

const QString kDone = QStringLiteral("读取完成！");

// This process's reads so far, from /proc/self/io: "rchar" counts every byte read, from the page
// cache too.
qint64 bytesRead() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return 0;
}

long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

double monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

struct ScanTimes {
  double namesMs = 0;    // ScanFolder returned: the names are listed
  double first50Ms = 0;  // 50 thumbnails (or all, when fewer) are in
  double doneMs = 0;     // the last thumbnail is in
  double stallMs = 0;    // the longest time the event loop did not run
};

// One scan, run to its end: a timer probe that fires every millisecond records the longest gap
// between its firings, which is the longest time the window could not have answered.
ScanTimes scanToTheEnd(Bench& b) {
  ScanTimes t;
  StatusBar& bar = *b.window->状态条;
  QElapsedTimer clock;
  QElapsedTimer sinceProbe;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    t.stallMs = std::max(t.stallMs, sinceProbe.nsecsElapsed() / 1e6);
    sinceProbe.restart();
  });
  QEventLoop loop;
  int wanted = 0;
  const auto conn =
      QObject::connect(&bar, &StatusBar::paneTextWritten, [&](int pane, const QString& text) {
        if (pane != 0) return;
        const double ms = clock.nsecsElapsed() / 1e6;
        const int done = text == kDone ? wanted : text.mid(7).toInt();
        if (t.first50Ms == 0 && done >= std::min(50, wanted) && wanted > 0) t.first50Ms = ms;
        if (text == kDone) {
          t.doneMs = ms;
          loop.quit();
        }
      });
  clock.start();
  ScanFolder(b.tool);
  t.namesMs = clock.nsecsElapsed() / 1e6;
  wanted = b.window->超级列表框_文件->count();
  if (bar.paneText(0) != kDone) {
    sinceProbe.start();
    probe.start();
    loop.exec();
  } else {
    t.doneMs = t.first50Ms = t.namesMs;
  }
  QObject::disconnect(conn);
  return t;
}

// Wall time until the last thumbnail, and the processor time of all threads per scan, which
// tells the cost of working in parallel apart from what other load leaves free. Each run starts
// from an empty shared cache unless a cache is given.
int scan(const QString& folder, int runs, const QString& cacheHome) {
  QTemporaryDir fresh;
  Bench b(folder);
  std::vector<double> done, names, first50;
  double stall = 0;
  const double cpuBefore = processCpuMs();
  const qint64 readBefore = bytesRead();
  for (int i = 0; i < runs; ++i) {
    QTemporaryDir run(fresh.filePath(QStringLiteral("cache-XXXXXX")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.isEmpty() ? run.path() : cacheHome));
    const ScanTimes t = scanToTheEnd(b);
    done.push_back(t.doneMs);
    names.push_back(t.namesMs);
    first50.push_back(t.first50Ms);
    stall = std::max(stall, t.stallMs);
  }
  const double cpu = (processCpuMs() - cpuBefore) / runs;
  const double read = double(bytesRead() - readBefore) / runs;
  std::printf(
      "scan_ms %.1f names_ms %.1f first50_ms %.1f stall_ms %.1f cpu_ms %.1f read_bytes %.0f "
      "held_kb %ld files %d threads %d\n",
      median(done), median(names), median(first50), stall, cpu, read, residentKb(),
      b.window->超级列表框_文件->count(), b.tool.state.Scan.Workers.threads());
  return 0;
}

// Shows the window and runs events until it is on screen or the time (ms) is up: whether it is.
bool showWithin(BenchTool& b, int milliseconds) {
  const auto exposed = [&] {
    return b.window->windowHandle() && b.window->windowHandle()->isExposed();
  };
  b.window->show();
  QElapsedTimer limit;
  limit.start();
  while (!exposed() && limit.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return exposed();
}

// As the process entry does it, then the folder opened: the time from the parent's t0, taken
// just before it started this process, to the window on screen with the names listed.
int start(const QString& folder, double t0Ns) {
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
  BenchTool b;
  BindEvents(b.tool);
  OnWindowCreated(b.tool);
  b.window->目录框1->writeCurrentDirectory(folder);
  ScanFolder(b.tool);
  const bool shown = showWithin(b, 10000);
  const double shownMs = (monotonicNs() - t0Ns) / 1e6;
  std::printf("shown_ms %.1f files %d\n", shownMs, b.window->超级列表框_文件->count());
  return shown ? 0 : 1;
}

// As the process entry does it with a command line of the first count pictures of the folder
// (or, for 0, the folder): from the parent's t0 to the window on screen with them selected.
int openGiven(const QString& folder, int count, double t0Ns) {
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
  QList<QByteArray> arguments{"yinyingfang"};
  if (count == 0) {
    arguments << QFile::encodeName(folder);
  } else {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name).mid(0, count))
      arguments << QFile::encodeName(dir.filePath(name));
  }
  std::vector<const char*> argv;
  for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
  const CommandLine line = ParseCommandLine(int(argv.size()), argv.data());
  BenchTool b;
  BindEvents(b.tool);
  OnWindowCreated(b.tool);
  OpenCommandLine(b.tool, line);
  const bool shown = showWithin(b, 120000);
  const double shownMs = (monotonicNs() - t0Ns) / 1e6;
  std::printf("shown_ms %.1f selected %d\n", shownMs, b.tool.state.PictureFiles.count());
  return shown ? 0 : 1;
}

// A4 landscape without automatic rotation, and only landscape pictures, so no layout turns a
// picture: what is timed is the selection's own work.
int select(const QString& folder, int runs) {
  Bench b(folder);
  b.setA4(false, false);
  ToolState& s = b.tool.state;
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
  scanToTheEnd(b);

  const FileListView& list = *b.window->超级列表框_文件;
  QList<int> wide;
  for (int k = 0; k < list.count() && wide.size() < 21; ++k) {
    const QString path = s.CurrentFolder + list.itemFileName(k);
    const QSize size = PicturePixelSize(path);
    if (size.width() > size.height()) wide.append(k);
  }
  if (wide.size() < 21) {
    std::fprintf(stderr, "need 21 landscape pictures\n");
    return 1;
  }
  const QList<int> twenty = wide.mid(0, 20);
  const QList<int> extended = wide.mid(0, 21);

  const double extend = medianMs(
      runs, [&] { b.select(twenty); }, [&] { b.select(extended); });
  // One click on the same picture, not loaded yet: one load and one layout.
  const double single = medianMs(
      runs, [&] { b.select(twenty); }, [&] { b.select({wide[20]}); });
  // What next and previous do: lay out one loaded entry and draw it.
  const double layout = medianMs(runs * 5, [&] { ShowPicture(b.tool); });
  std::printf("extend_ms %.2f single_ms %.2f layout_ms %.2f\n", extend, single, layout);
  return 0;
}

// Each picture whose list thumbnail is its EXIF thumbnail, shown as a click shows it: the check
// of that thumbnail against the preview's decode runs once. Then the same picture shown again,
// alternately with the check and without, which tells what the check adds to showing it. At most
// this many pictures, which covers a card corpus's distinct files:
constexpr int kMostChecked = 300;
int exifCheck(const QString& folder) {
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
  Bench b(folder);
  b.setA4(true, true);
  scanToTheEnd(b);
  FolderScanState& scan = b.tool.state.Scan;
  const FileListView& list = *b.window->超级列表框_文件;
  int checked = 0;
  int replaced = 0;
  std::vector<double> with, without;
  for (int k = 0;
       k < list.count() && k < int(scan.FromExifThumbnail.size()) && checked < kMostChecked; ++k) {
    if (!scan.FromExifThumbnail[size_t(k)]) continue;
    const QImage before = list.iconList().at(k);
    b.select({k});
    ++checked;
    if (list.iconList().at(k) != before) ++replaced;
    for (int run = 0; run < 3; ++run) {
      with.push_back(medianMs(
          1, [&] { scan.FromExifThumbnail[size_t(k)] = true; }, [&] { ShowPicture(b.tool); }));
      without.push_back(medianMs(1, [&] { ShowPicture(b.tool); }));
    }
  }
  std::printf("checked %d replaced %d with_ms %.3f without_ms %.3f\n", checked, replaced,
              median(with), median(without));
  return 0;
}

// "key value key value ..." as a child prints it.
QHash<QByteArray, double> fields(const QByteArray& output) {
  QHash<QByteArray, double> values;
  const QList<QByteArray> words = output.simplified().split(' ');
  for (qsizetype i = 0; i + 1 < words.size(); i += 2)
    values.insert(words[i], words[i + 1].toDouble());
  return values;
}

int compareAll(const QString& self, const QString& folder) {
  const QDir dir(folder);
  QStringList files;
  qint64 bytes = 0;
  for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    files << dir.filePath(name);
    bytes += QFileInfo(files.last()).size();
  }
  if (files.isEmpty()) {
    std::fprintf(stderr, "no JPEGs in %s (make_corpus photos makes them)\n", qPrintable(folder));
    return 1;
  }
  // Every contender reads from the page cache.
  for (const QString& file : files) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
      while (!f.read(1 << 20).isEmpty()) {
      }
  }
  const int cores = QThread::idealThreadCount();
  QTemporaryDir work(QCoreApplication::applicationDirPath() + QStringLiteral("/work-XXXXXX"));
  bool failed = false;
  const auto child = [&](const QStringList& command, unsigned flags = 0) {
    const ChildResult result = runChild(command, flags);
    if (!result.ok) {
      std::fprintf(stderr, "failed: %s\n", qPrintable(command.mid(0, 4).join(u' ')));
      failed = true;
    }
    return result;
  };
  const auto scanChild = [&](const QString& what, int runs, bool oneCore) {
    return child({self, QStringLiteral("--scan"), what, QString::number(runs)},
                 kCaptureOutput | (oneCore ? kFirstCoreOnly : 0u));
  };

  // One core: the scan against djpeg's 1/8 decode of each file, less what starting djpeg costs
  // (measured on an 8 x 8 picture).
  const ChildResult one = scanChild(folder, 1, true);
  const double scanOne = fields(one.output).value("scan_ms");
  double djpegMs = 0;
  for (const QString& file : files)
    djpegMs += child({"djpeg", "-scale", "1/8", file}, kFirstCoreOnly).wallMs;
  const QString tiny = work.filePath(QStringLiteral("tiny.jpg"));
  QImage gray(8, 8, QImage::Format_RGB32);
  gray.fill(QColor(128, 128, 128));
  writeJpeg(tiny, gray);
  double spawnMs = 0;
  for (qsizetype i = 0; i < files.size(); ++i)
    spawnMs += child({"djpeg", "-scale", "1/8", tiny}, kFirstCoreOnly).wallMs;
  const double floorMs = djpegMs - spawnMs;

  // All cores: the scan, and vipsthumbnail over the same files in one call.
  const QHash<QByteArray, double> all = fields(scanChild(folder, 3, false).output);
  const double scanAll = all.value("scan_ms");
  QDir(work.path()).mkdir(QStringLiteral("vips"));
  const double vipsMs =
      child(QStringList{"vipsthumbnail", "-s", "80", "-o", work.filePath("vips/%s.jpg")} + files)
          .wallMs;

  // Peak resident memory of a whole scan, and of the same process scanning an empty folder.
  QDir(work.path()).mkdir(QStringLiteral("empty"));
  const long peakKb = scanChild(folder, 1, false).peakKb;
  const long baseKb = scanChild(work.filePath(QStringLiteral("empty")), 1, false).peakKb;

  const QHash<QByteArray, double> selection =
      fields(child({self, QStringLiteral("--select"), folder, QStringLiteral("7")}, kCaptureOutput)
                 .output);
  if (failed) return 1;

  section(QStringLiteral("browse: folder scan and selection"));
  note(QStringLiteral("folder: %1 JPEGs, %2 GB; %3 cores; scan threads %4 (one core: %5)")
           .arg(files.size())
           .arg(bytes / 1e9, 0, 'f', 2)
           .arg(cores)
           .arg(all.value("threads"))
           .arg(fields(one.output).value("threads")));
  compare("scan, one core", scanOne, "djpeg -scale 1/8, one core, less start-up", floorMs, "ms",
          Aim::atMost(1.1));
  speedUp("scan, all cores", scanAll, "scan, one core", scanOne, "ms", Aim::atLeast(0.8 * cores));
  compare("processor time of all threads", all.value("cpu_ms"), "scan, one core", scanOne, "ms",
          Aim::info("1.0 = no cost of its own"));
  compare("scan, all cores", scanAll, "vipsthumbnail -s 80, one call", vipsMs, "ms",
          Aim::atMost(0.3));
  // The floor of the first 50: every core busy from the start, each file at the one-core scan's
  // time per file.
  const int first = int(std::min<qsizetype>(50, files.size()));
  const double perFileMs = scanOne / double(files.size());
  compare(QStringLiteral("first %1 thumbnails, all cores").arg(first), all.value("first50_ms"),
          QStringLiteral("ceil(%1 / %2) x one-core time per file").arg(first).arg(cores),
          double((first + cores - 1) / cores) * perFileMs, "ms", Aim::atMost(1.3));
  figure("peak memory of the scan", peakKb / 1024.0, "MB", Aim::below(200));
  figure("  the same process on an empty folder", baseKb / 1024.0, "MB", Aim::info());
  compare("extend a 20-picture selection by one", selection.value("extend_ms"),
          "select one picture not loaded yet", selection.value("single_ms"), "ms", Aim::atMost(3));
  compare("extend a 20-picture selection by one", selection.value("extend_ms"),
          "lay out one loaded picture (next, prev)", selection.value("layout_ms"), "ms",
          Aim::info());
  return 0;
}

qint64 folderBytes(const QString& folder, int* count) {
  const QDir dir(folder);
  qint64 bytes = 0;
  *count = 0;
  for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files)) {
    bytes += file.size();
    ++*count;
  }
  return bytes;
}

// The window first, the cheapest thumbnail, the shared cache and memory, on folders of camera
// JPEGs with and without EXIF thumbnails (the same pictures) and a folder of many small ones.
int compareScale(const QString& self, const QString& withExif, const QString& without,
                 const QString& many) {
  int exifCount = 0, plainCount = 0, manyCount = 0;
  const qint64 exifBytes = folderBytes(withExif, &exifCount);
  const qint64 plainBytes = folderBytes(without, &plainCount);
  folderBytes(many, &manyCount);
  if (exifCount == 0 || plainCount == 0 || manyCount == 0) {
    std::fprintf(stderr, "empty corpus folder\n");
    return 1;
  }
  // Every contender reads from the page cache.
  for (const QString& folder : {withExif, without})
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
      QFile f(file.filePath());
      if (f.open(QIODevice::ReadOnly))
        while (!f.read(1 << 20).isEmpty()) {
        }
    }
  bool failed = false;
  const auto child = [&](const QStringList& command) {
    const ChildResult result = runChild(command, kCaptureOutput);
    if (!result.ok) {
      std::fprintf(stderr, "failed: %s\n", qPrintable(command.join(u' ')));
      failed = true;
    }
    return result;
  };
  const auto scanChild = [&](const QString& folder, const QString& cache = {}) {
    QStringList command{self, QStringLiteral("--scan"), folder, QStringLiteral("1")};
    if (!cache.isEmpty()) command << cache;
    return child(command);
  };

  std::vector<double> shown;
  for (int i = 0; i < 3; ++i)
    shown.push_back(fields(child({self, QStringLiteral("--start"), withExif,
                                  QString::number(monotonicNs(), 'f', 0)})
                               .output)
                        .value("shown_ms"));
  const ChildResult exifRun = scanChild(withExif);
  const QHash<QByteArray, double> exif = fields(exifRun.output);
  const ChildResult plainRun = scanChild(without);
  const QHash<QByteArray, double> plain = fields(plainRun.output);
  QTemporaryDir cache;
  const QHash<QByteArray, double> first = fields(scanChild(without, cache.path()).output);
  const QHash<QByteArray, double> warm = fields(scanChild(without, cache.path()).output);
  const QHash<QByteArray, double> check =
      fields(child({self, QStringLiteral("--exif-check"), withExif}).output);
  const ChildResult manyRun = scanChild(many);
  const QHash<QByteArray, double> held = fields(manyRun.output);
  if (failed) return 1;

  section(QStringLiteral("browse at scale: the window first, the cheapest thumbnail, memory"));
  note(QStringLiteral("with EXIF thumbnails: %1 JPEGs, %2 GB; without: %3 JPEGs, %4 GB; many: %5 "
                      "small JPEGs; %6 scan threads")
           .arg(exifCount)
           .arg(exifBytes / 1e9, 0, 'f', 2)
           .arg(plainCount)
           .arg(plainBytes / 1e9, 0, 'f', 2)
           .arg(manyCount)
           .arg(exif.value("threads")));
  figure(QStringLiteral("process start to window shown, %1 files").arg(exifCount), median(shown),
         "ms", Aim::atMost(300));
  figure("to the first 50 thumbnails (EXIF)", exif.value("first50_ms"), "ms", Aim::atMost(300));
  figure("to the first 50 thumbnails (decoded)", plain.value("first50_ms"), "ms", Aim::atMost(300));
  compare("whole folder with EXIF thumbnails", exif.value("scan_ms"),
          "scaled decode of the same pictures", plain.value("scan_ms"), "ms", Aim::atMost(0.1));
  compare("bytes read, folder with EXIF thumbnails", exif.value("read_bytes"), "the folder's bytes",
          double(exifBytes), "B", Aim::atMost(0.05));
  compare("repeat visit, shared cache warm", warm.value("scan_ms"), "first visit",
          first.value("scan_ms"), "ms", Aim::atMost(0.1));
  figure("longest event-loop stall, EXIF scan", exif.value("stall_ms"), "ms", Aim::atMost(50));
  figure("longest event-loop stall, decoding scan", plain.value("stall_ms"), "ms", Aim::atMost(50));
  figure("peak memory, decoding scan", plainRun.peakKb / 1024.0, "MB", Aim::below(200));
  figure("peak memory, EXIF scan", exifRun.peakKb / 1024.0, "MB", Aim::below(200));
  figure(QStringLiteral("EXIF thumbnails replaced when shown, of %1 checked")
             .arg(check.value("checked")),
         check.value("replaced"), "", Aim::atMost(0));
  figure("showing a picture: what the EXIF thumbnail check adds",
         check.value("with_ms") - check.value("without_ms"), "ms", Aim::atMost(1));
  compare("  showing it with the check", check.value("with_ms"), "without",
          check.value("without_ms"), "ms", Aim::info());
  figure(QStringLiteral("held after scanning %1 files").arg(manyCount),
         held.value("held_kb") / 1024.0, "MB", Aim::below(150));
  return 0;
}

// Files given on the command line, a growing number of them: each against the same folder
// given alone, which lists as many names, and the largest against the smallest, which is their
// ratio of counts where the work grows linearly.
int compareCommandLine(const QString& self, const QString& folder) {
  int available = 0;
  folderBytes(folder, &available);
  const QList<int> counts{2500, 5000, 10000, 20000};
  if (available < counts.last()) {
    std::fprintf(stderr, "%s holds %d JPEGs, %d wanted\n", qPrintable(folder), available,
                 counts.last());
    return 1;
  }
  bool failed = false;
  const auto shownMs = [&](int count) {
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
      const ChildResult result =
          runChild({self, QStringLiteral("--open"), folder, QString::number(count),
                    QString::number(monotonicNs(), 'f', 0)},
                   kCaptureOutput);
      const QHash<QByteArray, double> values = fields(result.output);
      if (!result.ok || (count > 0 && values.value("selected") != count)) {
        std::fprintf(stderr, "failed: --open %d\n", count);
        failed = true;
      }
      times.push_back(values.value("shown_ms"));
    }
    return median(times);
  };
  const double folderMs = shownMs(0);
  QList<double> filesMs;
  for (int count : counts) filesMs << shownMs(count);
  if (failed) return 1;

  section(QStringLiteral("command line: files given, to the window shown"));
  note(QStringLiteral("folder: %1 small JPEGs").arg(available));
  for (qsizetype i = 0; i < counts.size(); ++i)
    compare(QStringLiteral("%1 files given").arg(counts[i]), filesMs[i],
            QStringLiteral("the folder given alone"), folderMs, "ms", Aim::info());
  compare(QStringLiteral("%1 files given").arg(counts.last()), filesMs.last(),
          QStringLiteral("%1 files given").arg(counts.first()), filesMs.first(), "ms",
          Aim::atMost(double(counts.last()) / counts.first()));
  figure(QStringLiteral("%1 files given, start to window").arg(counts.last()), filesMs.last(), "ms",
         Aim::atMost(1500));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    // The parent stays small: its resident memory is where every child's peak starts.
    QCoreApplication app(argc, argv);
    return compareAll(app.applicationFilePath(), QString::fromLocal8Bit(argv[1]));
  }
  if (argc == 5 && QByteArray(argv[1]) == "--scale") {
    QCoreApplication app(argc, argv);
    return compareScale(app.applicationFilePath(), QString::fromLocal8Bit(argv[2]),
                        QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
  }
  if (argc == 3 && QByteArray(argv[1]) == "--command-line") {
    QCoreApplication app(argc, argv);
    return compareCommandLine(app.applicationFilePath(), QString::fromLocal8Bit(argv[2]));
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 5 && QByteArray(argv[1]) == "--open")
    return openGiven(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
  if (argc == 3 && QByteArray(argv[1]) == "--exif-check")
    return exifCheck(QString::fromLocal8Bit(argv[2]));
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: bench_browse <folder> | --scale <with-exif> <without> <many>\n");
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const int runs = std::max(1, std::atoi(argv[3]));
  if (mode == "--scan") return scan(folder, runs, argc == 5 ? QString::fromLocal8Bit(argv[4]) : "");
  if (mode == "--start") return start(folder, std::atof(argv[3]));
  if (mode == "--select") return select(folder, runs);
  return 2;
}
