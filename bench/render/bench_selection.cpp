// Times the selection on a folder of camera photos on A4 portrait with automatic rotation, the
// whole tool wired as the process entry wires it, input sent to the real file list:
//   bench_selection <folder>
// Shift+End from the first photo to the last until the preview shows, then Shift+Up; and
// extending selections of 20 up to the whole folder by one photo, against selecting one photo.

#include "app/event_table.h"
#include "browse/folder_scan.h"
#include "support/bench_tool.h"

#include "support/report.h"
#include "support/timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>

using namespace yyf;
using namespace yyf::bench;

namespace {

struct Bench : BenchTool {
  explicit Bench(const QString& folder) {
    BindEvents(tool);
    setA4(true, true);
    window->show();
    window->目录框1->writeCurrentDirectory(folder);
    ScanFolder(tool);
    settle();
  }

  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // Milliseconds the input takes, handlers included.
  double key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&list, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&list, &release);
    return clock.nsecsElapsed() / 1e6;
  }

  double click(int item) {
    list.scrollTo(list.model()->index(item, 0));
    const QPointF at = list.visualRect(list.model()->index(item, 0)).center();
    QElapsedTimer clock;
    clock.start();
    QMouseEvent press(QEvent::MouseButtonPress, at, list.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list.viewport()->mapToGlobal(at),
                        Qt::LeftButton, {}, {});
    QApplication::sendEvent(list.viewport(), &release);
    return clock.nsecsElapsed() / 1e6;
  }

  // The first count items selected, the last one current, as a Shift+click leaves them.
  void selectRun(int first, int count) {
    QList<int> items;
    for (int k = first; k < first + count; ++k) items.append(k);
    select(items);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_selection <folder>\n");
    return 2;
  }
  Bench b(QString::fromLocal8Bit(argv[1]));
  const int n = b.list.count();
  if (n < 22) {
    std::fprintf(stderr, "need at least 22 photos\n");
    return 1;
  }

  b.click(0);
  const double shiftEnd = b.key(Qt::Key_End, Qt::ShiftModifier);
  const int selectedAfterEnd = b.tool.state.PictureFiles.count();
  const double shiftUp = b.key(Qt::Key_Up, Qt::ShiftModifier);
  // Up moves to the photo above in the grid of icons.
  const int selectedAfterUp = int(b.list.selectedItemIndexes().size());
  const bool ok = selectedAfterEnd == n && b.tool.state.PictureFiles.count() == selectedAfterUp &&
                  selectedAfterUp < n;

  // Extending by one photo not loaded yet, at selections of growing size.
  const int runs = 7;
  const auto extend = [&](int size) {
    return medianMs(
        runs, [&] { b.selectRun(0, size); }, [&] { b.selectRun(0, size + 1); });
  };
  const double single = medianMs(
      runs, [&] { b.selectRun(0, 20); }, [&] { b.selectRun(20, 1); });
  const double extend20 = extend(20);
  const int big = n - 1;
  const double extendBig = extend(big);

  section(QStringLiteral("render: selection on A4 portrait with automatic rotation"));
  note(QStringLiteral("%1 camera photos of 12 to 24 MP, every other one turned").arg(n));
  figure(QStringLiteral("Shift+End over %1 photos until the preview shows").arg(n), shiftEnd / 1000,
         "s", Aim::atMost(1));
  figure("then Shift+Up", shiftUp / 1000, "s", Aim::atMost(0.1));
  compare("extend a selection of 20 by one", extend20, "select one photo", single, "ms",
          Aim::atMost(1.5));
  compare(QStringLiteral("extend a selection of %1 by one").arg(big), extendBig,
          "extend a selection of 20 by one", extend20, "ms", Aim::atMost(1.5));
  compare(QStringLiteral("extend a selection of %1 by one").arg(big), extendBig, "select one photo",
          single, "ms", Aim::atMost(1.5));
  if (!ok) {
    note(QStringLiteral("FAILED: the keys selected %1, then %2 of %3")
             .arg(selectedAfterEnd)
             .arg(b.tool.state.PictureFiles.count())
             .arg(n));
    return 1;
  }
  return 0;
}
