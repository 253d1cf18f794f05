#pragma once

// The whole tool on real widgets and services, as the process entry builds
// it, for the benchmarks that drive its handlers.

#include "app/services.h"
#include "browse/selection.h"
#include "core/main_window.h"
#include "core/tool.h"

#include <QList>
#include <QSignalBlocker>

#include <memory>

namespace yyf::bench {

struct BenchTool {
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
  Services services;
  Tool tool{{}, *window, services.pictures, services.tempFolder, services.printing};
  FileListView& list = *window->超级列表框_文件;

  BenchTool() { services.attachPrinter(*window); }

  // The items selected, the last one current, as one input leaves them: the
  // list would rebuild at each item selected here, so the handler sees the
  // finished selection once.
  void select(const QList<int>& items) {
    {
      const QSignalBlocker quiet(list);
      list.clearSelection();
      for (int item : items) list.item(item)->setSelected(true);
      if (!items.isEmpty()) list.setCurrentRow(items.last(), QItemSelectionModel::NoUpdate);
    }
    OnCurrentFileChanged(tool);
  }
};

}  // namespace yyf::bench
