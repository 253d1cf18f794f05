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
  Tool tool{
      {}, *window, services.pictures, services.tempFolder, services.printing, services.remembered};
  FileListView& list = *window->超级列表框_文件;

  BenchTool() { services.attachPrinter(*window); }

  // An A4 page with 5 mm margins and the border shown, the preview at the size the window gives
  // it for that orientation.
  void setA4(bool portrait, bool autoRotate) {
    ToolState& s = tool.state;
    s.Page.IsPortrait = portrait;
    s.Page.PaperLongSide = 2970;
    s.Page.PaperShortSide = 2100;
    s.Page.MarginTop = s.Page.MarginBottom = s.Page.MarginLeft = s.Page.MarginRight = 50.0f;
    s.Page.AutoRotate = autoRotate;
    s.ShowBorder = true;
    if (portrait)
      window->画板_效果图->setGeometry(322, 232, 296, 420);
    else
      window->画板_效果图->setGeometry(173, 232, 594, 420);
  }

  // The items selected, the last one current, as one input leaves them: the
  // list would rebuild at each item selected here, so the handler sees the
  // finished selection once.
  void select(const QList<int>& items) {
    {
      const QSignalBlocker quiet(list);
      list.clearSelection();
      for (int item : items)
        list.selectionModel()->select(list.model()->index(item, 0), QItemSelectionModel::Select);
      if (!items.isEmpty())
        list.selectionModel()->setCurrentIndex(list.model()->index(items.last(), 0),
                                               QItemSelectionModel::NoUpdate);
    }
    OnCurrentFileChanged(tool);
  }
};

}  // namespace yyf::bench
