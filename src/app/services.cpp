/*
 * Creates the printer component, which Services owns and the window merely points to.
 */
#include "app/services.h"

#include "core/main_window.h"

namespace yyf {

void Services::attachPrinter(MainWindow& window) {
  printer = std::make_unique<PrinterObject>(pictures, tempFolder, &window);
  window.打印机1 = printer.get();
}

}  // namespace yyf
