#include "app/life_cycle.h"
#include "app/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return yyf::RunTool(app, [] { return std::make_unique<yyf::MainWindow>(); });
}
