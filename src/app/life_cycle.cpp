#include "app/life_cycle.h"

#include "app/event_table.h"
#include "app/exit_signals.h"
#include "app/services.h"
#include "browse/folder_scan.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/thumbnails/thumbnail_cache.h"
#include "settings/margin_settings.h"
#include "settings/paper_settings.h"
#include "settings/remembered_settings.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace yyf {

void OnWindowCreated(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  w.驱动器框1->writeCurrentDrive(kStartUpDrive);
  w.单选框_纵向->writeChecked(true);
  w.组合框_纸张->writeSelection(0);
  w.组合框_打印方案->writeSelection(0);
  OnDriveSelected(tool);
  s.CurrentIndex = 0;
  s.Page.AutoRotate = true;
  s.Page.IsPortrait = true;
  s.ShowBorder = true;
  OnPaperSelected(tool);
  FillPrinterList(tool);
  ApplyUniformMargin(tool);
  const int asked = s.PrinterPapersAsked;
  RememberSettings(tool);
  // A remembered printer was asked for its papers as it was chosen; the spooler is asked once.
  if (s.PrinterPapersAsked == asked) OnPrinterSelected(tool);
}

int RunTool(QApplication& app, const WindowFactory& makeWindow, const StartUpHook& afterStartUp) {
  Services services;
  std::unique_ptr<MainWindow> window;
  try {
    window = makeWindow();
  } catch (const std::exception&) {
    window.reset();
  }
  if (!window) {
    const QString message = QString::fromUtf8("载入启动窗口失败");
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    QMessageBox::critical(nullptr, QString::fromUtf8("印影坊2022"), message);
    return 1;
  }
  // A signal to end ends the run as closing the window does, and the
  // temporary folder goes at once, whatever is still running. It is heard
  // before the folder exists, so that no signal can leave it behind.
  ExitSignals exitSignals([&] {
    services.tempFolder.removeAll();
    if (window) window->close();
    QCoreApplication::exit(0);
  });
  // Folders of earlier runs that were killed go; this run's folder, with the
  // marker of its run, is there from the start.
  TempFolder::removeFoldersOfEndedRuns();
  ThumbnailCache(ThumbnailCache::defaultRoot()).removeLeftovers();
  services.tempFolder.path();
  RemoveAtExit(&services.tempFolder);
  services.attachPrinter(*window);
  Tool tool{
      {}, *window, services.pictures, services.tempFolder, services.printing, services.remembered};
  BindEvents(tool);
  OnWindowCreated(tool);
  if (afterStartUp) afterStartUp(tool);
  window->show();
  const int code = app.exec();
  // Clean-up: the printer component and the window go first, then the
  // state and whatever the run left in its private temporary folder.
  services.printer.reset();
  window.reset();
  services.tempFolder.removeAll();
  RemoveAtExit(nullptr);
  return code;
}

}  // namespace yyf
