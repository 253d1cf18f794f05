#pragma once

#include "core/tool_state.h"

class QSettings;

namespace yyf {

class MainWindow;
class PictureStore;
class TempFolder;
class PrintingServices;

// What every handler works with: the shared state, the window and the
// platform services. Handlers are free functions taking it.
struct Tool {
  ToolState state;
  MainWindow& window;
  PictureStore& pictures;
  TempFolder& tempFolder;
  PrintingServices& printing;
  QSettings& remembered;  // what the next run starts with
};

}  // namespace yyf
