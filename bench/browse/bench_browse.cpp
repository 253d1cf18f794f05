// Times the folder scan and the selection handlers on a folder of camera JPEGs, with the whole
// tool built as the process entry builds it, side by side with libjpeg-turbo's djpeg and
// vipsthumbnail over the same files, and prints the ratios:
//   bench_browse <folder>
// Each measurement runs in a fresh child of a small parent, so that its memory is its own:
//   bench_browse --scan <folder> <runs>    median time of ScanFolder
//   bench_browse --select <folder> <runs>  extending a 20-picture selection by one, against
//                                          one-picture work

#include "app/services.h"
#include "browse/folder_scan.h"
#include "browse/selection.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/pictures/picture_decoder.h"
#include "render/show_picture.h"

#include "support/photo_generator.h"
#include "support/report.h"
#include "support/timing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

using namespace yyf;
using namespace yyf::bench;

namespace {

struct Bench {
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
  Services services;
  Tool tool{{}, *window, services.pictures, services.tempFolder, services.printing};

  explicit Bench(const QString& folder) {
    services.attachPrinter(*window);
    window->目录框1->writeCurrentDirectory(folder);
    // Let the tree's model settle, so the timing holds the scan alone.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  void select(const QList<int>& items) {
    FileListView& list = *window->超级列表框_文件;
    list.clearSelection();
    for (int item : items) list.item(item)->setSelected(true);
    OnCurrentFileChanged(tool);
  }
};

// Wall time, and the processor time of all threads per scan, which tells the cost of working in
// parallel apart from what other load leaves free.
int scan(const QString& folder, int runs) {
  Bench b(folder);
  const double cpuBefore = processCpuMs();
  const double ms = medianMs(runs, [&] { ScanFolder(b.tool); });
  const double cpu = (processCpuMs() - cpuBefore) / runs;
  std::printf("scan_ms %.1f cpu_ms %.1f files %d threads %d\n", ms, cpu,
              b.window->超级列表框_文件->count(), QThreadPool::globalInstance()->maxThreadCount());
  return 0;
}

// A4 landscape without automatic rotation, and only landscape pictures, so no layout turns a
// picture: what is timed is the selection's own work.
int select(const QString& folder, int runs) {
  Bench b(folder);
  ToolState& s = b.tool.state;
  s.IsPortrait = false;
  s.PaperLongSide = 2970;
  s.PaperShortSide = 2100;
  s.MarginTop = s.MarginBottom = s.MarginLeft = s.MarginRight = 50.0f;
  s.AutoRotate = false;
  s.ShowBorder = true;
  b.window->画板_效果图->setGeometry(173, 232, 594, 420);
  ScanFolder(b.tool);

  const FileListView& list = *b.window->超级列表框_文件;
  QList<int> wide;
  for (int k = 0; k < list.count() && wide.size() < 21; ++k) {
    const QString path = s.CurrentFolder + list.itemTitle(k);
    if (PicturePixelWidth(path) > PicturePixelHeight(path)) wide.append(k);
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
  figure("peak memory of the scan", peakKb / 1024.0, "MB", Aim::below(200));
  figure("  the same process on an empty folder", baseKb / 1024.0, "MB", Aim::info());
  compare("extend a 20-picture selection by one", selection.value("extend_ms"),
          "select one picture not loaded yet", selection.value("single_ms"), "ms", Aim::atMost(3));
  compare("extend a 20-picture selection by one", selection.value("extend_ms"),
          "lay out one loaded picture (next, prev)", selection.value("layout_ms"), "ms",
          Aim::info());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    // The parent stays small: its resident memory is where every child's peak starts.
    QCoreApplication app(argc, argv);
    return compareAll(app.applicationFilePath(), QString::fromLocal8Bit(argv[1]));
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_browse <folder>\n");
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const int runs = std::max(1, std::atoi(argv[3]));
  if (mode == "--scan") return scan(folder, runs);
  if (mode == "--select") return select(folder, runs);
  return 2;
}
