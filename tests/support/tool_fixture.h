#pragma once

// The whole tool on real widgets and services, as the process entry builds
// it, for tests that drive handlers.

#include "app/event_table.h"
#include "app/life_cycle.h"
#include "app/services.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "support/config_home.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace yyf::testing {

// Scans write to the desktop's shared thumbnail cache: tests keep theirs in
// a folder of the test process's own.
inline void useOwnThumbnailCache() {
  static QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
}

struct ToolFixture {
  // Each run keeps its settings in a fresh folder unless it is given the one of a run before.
  ConfigHome config;
  // The window outlives the services: the printer component's windows hang
  // below it.
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
  Services services;
  Tool tool{
      {}, *window, services.pictures, services.tempFolder, services.printing, services.remembered};

  // start = false leaves the window as defined, before start-up has run.
  explicit ToolFixture(bool start = true) { startUp(start); }
  // A run on the settings an earlier run kept in configHome.
  explicit ToolFixture(const QString& configHome, bool start = true) : config(configHome) {
    startUp(start);
  }

  ToolState& state() { return tool.state; }
  MainWindow& w() { return *window; }

 private:
  void startUp(bool start) {
    useOwnThumbnailCache();
    services.attachPrinter(*window);
    BindEvents(tool);
    if (start) OnWindowCreated(tool);
  }
};

// A scan lists the names at once and makes the thumbnails afterwards: this
// runs the event loop until pane 0 says the scan is complete.
inline bool waitForScan(MainWindow& w, int timeoutMs = 120000) {
  return QTest::qWaitFor([&] { return w.状态条->paneText(0) == QStringLiteral("读取完成！"); },
                         timeoutMs);
}

// A picture of the given size, a gradient so that corners differ, written
// in the format its suffix names.
inline QString writePicture(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / qMax(1, width - 1), y * 255 / qMax(1, height - 1), 96));
  image.save(path, nullptr, 95);
  return path;
}

// A picture of one colour, written in the format its suffix names.
inline QString solidPicture(const QString& path, int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  image.save(path);
  return path;
}

}  // namespace yyf::testing
