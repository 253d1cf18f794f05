// Times the folder scan and the selection handlers on a real folder, with the
// whole tool built as the process entry builds it.
//   bench_browse scan <folder> <runs>    median time of ScanFolder
//   bench_browse select <folder> <runs>  extending a 20-picture selection by
//                                        one, against one-picture work

#include "app/main_window.h"
#include "app/services.h"
#include "app/tool.h"
#include "browse/folder_scan.h"
#include "browse/selection.h"
#include "platform/pictures/picture_decoder.h"
#include "render/show_picture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace yyf;

namespace {

template <typename Prepare, typename Work>
double medianMs(int runs, Prepare prepare, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    prepare();
    QElapsedTimer clock;
    clock.start();
    work();
    times.push_back(clock.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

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

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time, and the processor time of all threads per scan, which tells the
// cost of working in parallel apart from what other load leaves free.
int scan(const QString& folder, int runs) {
  Bench b(folder);
  const double cpuBefore = processCpuMs();
  const double ms = medianMs(
      runs, [] {}, [&] { ScanFolder(b.tool); });
  const double cpu = (processCpuMs() - cpuBefore) / runs;
  std::printf("scan_ms %.1f cpu_ms %.1f files %d threads %d\n", ms, cpu,
              b.window->超级列表框_文件->count(), QThreadPool::globalInstance()->maxThreadCount());
  return 0;
}

// A4 landscape without automatic rotation, and only landscape pictures, so
// no layout turns a picture: what is timed is the selection's own work.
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
  const double layout = medianMs(
      runs * 5, [] {}, [&] { ShowPicture(b.tool); });
  std::printf("extend_ms %.2f single_ms %.2f layout_ms %.2f\n", extend, single, layout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_browse scan|select <folder> <runs>\n");
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const int runs = std::max(1, std::atoi(argv[3]));
  if (mode == "scan") return scan(folder, runs);
  if (mode == "select") return select(folder, runs);
  return 2;
}
