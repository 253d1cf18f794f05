#pragma once

#include "platform/files/temp_folder.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/printer_object.h"
#include "platform/printing/printing_services.h"
#include "settings/remembered_settings.h"

#include <QSettings>

#include <memory>

namespace yyf {

class MainWindow;

// The platform services one run of the tool owns.
struct Services {
  PictureStore pictures;
  TempFolder tempFolder;
  PrintingServices printing;
  std::unique_ptr<PrinterObject> printer;
  QSettings remembered{RememberedSettingsFile(), QSettings::IniFormat};

  // The printer component prints from the picture store and opens its
  // dialogs over the window.
  void attachPrinter(MainWindow& window);
};

}  // namespace yyf
