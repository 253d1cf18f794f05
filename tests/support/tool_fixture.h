#pragma once

// The whole tool on real widgets and services, as the process entry builds
// it, for tests that drive handlers.

#include "app/event_table.h"
#include "app/life_cycle.h"
#include "app/services.h"
#include "core/main_window.h"
#include "core/tool.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <memory>

namespace yyf::testing {

struct ToolFixture {
  // The window outlives the services: the printer component's windows hang
  // below it.
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
  Services services;
  Tool tool{{}, *window, services.pictures, services.tempFolder, services.printing};

  // start = false leaves the window as defined, before start-up has run.
  explicit ToolFixture(bool start = true) {
    services.attachPrinter(*window);
    BindEvents(tool);
    if (start) OnWindowCreated(tool);
  }

  ToolState& state() { return tool.state; }
  MainWindow& w() { return *window; }
};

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

}  // namespace yyf::testing
