#include "app/services.h"

#include "core/main_window.h"
#include "render/picture_loading.h"

namespace yyf {

void Services::attachPrinter(MainWindow& window) {
  // A page of a turned picture goes through its temporary bitmap; when that
  // finds no room the page still gets its pixels, and pane 0 says so.
  StatusBar* status = window.状态条;
  printer = std::make_unique<PrinterObject>(
      [this, status](int handle) {
        PagePicture page = MakePagePicture(pictures, tempFolder, handle);
        if (page.folderFull) status->setPaneText(0, TempFolderFullText());
        return page.image;
      },
      &window);
  window.打印机1 = printer.get();
}

}  // namespace yyf
