#include "app/life_cycle.h"
#include "core/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The system's dialogs (print, save) speak the desktop's language.
  QTranslator systemDialogs;
  if (systemDialogs.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&systemDialogs);
  return yyf::RunTool(app, [] { return std::make_unique<yyf::MainWindow>(); });
}
