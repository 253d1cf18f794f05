#include "app/application_setup.h"
#include "app/command_line.h"
#include "app/life_cycle.h"
#include "core/main_window.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  // Read before the runtime starts: help, version and mistakes need no display.
  const yyf::CommandLine line = yyf::ParseCommandLine(argc, argv);
  switch (line.action) {
    case yyf::CommandLine::Action::Help:
    case yyf::CommandLine::Action::Version:
      std::fputs(line.message.toUtf8().constData(), stdout);
      return 0;
    case yyf::CommandLine::Action::Fail:
      std::fputs(line.message.toUtf8().constData(), stderr);
      return 2;
    case yyf::CommandLine::Action::Run:
      break;
  }
  // Qt sees only the program's name, so that no file name is taken for
  // one of its own options.
  int qtArgc = 1;
  yyf::ReadSystemLocaleAsChinese();
  QApplication app(qtArgc, argv);
  yyf::PrepareApplication(app);
  return yyf::RunTool(
      app, [] { return std::make_unique<yyf::MainWindow>(); },
      [&line](yyf::Tool& tool) { yyf::OpenCommandLine(tool, line); });
}
