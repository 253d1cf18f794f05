/*
 * Sets the application's name, version, icon and Qt translation. The icon prefers the desktop
 * theme and falls back to the files compiled in under :/icons.
 */
#include "app/application_setup.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace yyf {

QIcon ToolIcon() {
  QIcon compiledIn;
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& name : sizes.entryList(QDir::Files)) compiledIn.addFile(sizes.filePath(name));
  return QIcon::fromTheme(QStringLiteral(YYF_APP_ID), compiledIn);
}

void PrepareApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("yinyingfang"));
  QApplication::setApplicationVersion(QStringLiteral(YYF_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(YYF_APP_ID));
  QApplication::setWindowIcon(ToolIcon());
  // Owned by the application, as an installed translator has to outlive its use. It is installed
  // only if the Chinese catalogue loads.
  auto* systemDialogs = new QTranslator(&app);
  if (systemDialogs->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(systemDialogs);
}

}  // namespace yyf
