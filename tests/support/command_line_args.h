#pragma once

// The command line as the process entry gets it, for tests that start the tool on files.

#include "app/command_line.h"
#include "platform/files/file_names.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

namespace yyf::testing {

// The program's name, then each argument as the bytes of the file name it holds: a name that
// is not UTF-8 reaches the parser as the bytes it came from.
inline CommandLine parseArguments(const QStringList& arguments) {
  QList<QByteArray> bytes{"yinyingfang"};
  for (const QString& a : arguments) bytes.append(fileNameToBytes(a));
  std::vector<const char*> argv;
  for (const QByteArray& b : bytes) argv.push_back(b.constData());
  return ParseCommandLine(int(argv.size()), argv.data());
}

}  // namespace yyf::testing
