#pragma once

#include <QString>
#include <QStringList>

namespace yyf {

struct Tool;

// What the command line asks for. It is read before the user-interface
// runtime starts, so --help, --version and mistakes need no display.
struct CommandLine {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  QString folder;     // absolute; empty: the last run's folder, else the start-up one
  QStringList files;  // names inside folder to select, in the order given
  QString message;    // Help and Version: for stdout; Fail: for stderr
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// After start-up: opens the folder given, else the one the last run showed, and selects the
// files given as the working list with the first of them on show.
void OpenCommandLine(Tool& tool, const CommandLine& line);

}  // namespace yyf
