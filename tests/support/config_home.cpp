// Linked into every test: before main, the test process and every program it starts keep their
// settings in an empty folder of the process's own, never in the machine's.

#include <QFile>
#include <QTemporaryDir>

namespace {

struct ProcessConfigHome {
  QTemporaryDir folder;
  ProcessConfigHome() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path())); }
};

const ProcessConfigHome processConfigHome;

}  // namespace
