// The tool as its own process runs it, with the changes given as arguments made on its window as a
// user makes them (user_changes.h), each percent-encoded. It says "changed" on its output once they
// are made and the event loop has gone round once, then runs on until it is ended; with --close
// first, it closes its window itself and so ends as the user ends it.

#include "app/life_cycle.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_names.h"
#include "user_changes.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList changes;
  // Each argument percent-encoded, so that any file name's bytes come through.
  for (int k = 1; k < argc; ++k)
    changes << yyf::fileNameFromBytes(QByteArray::fromPercentEncoding(argv[k]));
  const bool close = !changes.isEmpty() && changes.first() == u"--close";
  if (close) changes.removeFirst();

  yyf::MainWindow* window = nullptr;
  QTimer::singleShot(0, [&] {
    if (!window || !QTest::qWaitForWindowExposed(window)) std::exit(3);
    for (const QString& change : changes) {
      if (!yyf::testing::makeUserChange(*window, change)) {
        std::fprintf(stderr, "settings_run: cannot make %s\n", change.toUtf8().constData());
        std::exit(3);
      }
    }
    // Whatever the changes queued runs first.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          std::printf("changed\n");
          std::fflush(stdout);
          if (close) window->close();
        },
        Qt::QueuedConnection);
  });
  return yyf::RunTool(
      app, [] { return std::make_unique<yyf::MainWindow>(); },
      [&](yyf::Tool& tool) { window = &tool.window; });
}
