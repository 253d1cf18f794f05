#pragma once

// The tool keeps its settings under $XDG_CONFIG_HOME. Every test process starts on an empty
// folder of its own, set before main (config_home.cpp is linked into every test), so that neither
// the tool inside it nor a program it starts ever reads or writes the machine's settings; every
// fixture, and every program a test starts, takes a fresh folder on top, so that no test sees
// what another one set.

#include "support/scoped_env.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace yyf::testing {

// Where the tool keeps its settings in a configuration folder.
inline QString settingsFileIn(const QString& configHome) {
  return configHome + QStringLiteral("/yinyingfang/yinyingfang.conf");
}

// XDG_CONFIG_HOME of this process, while the object lives.
class ConfigHome {
 public:
  // A fresh, empty folder.
  ConfigHome() : own_(std::make_unique<QTemporaryDir>()), path_(own_->path()) {}
  // A folder another run kept its settings in, to start again on them.
  explicit ConfigHome(const QString& path) : path_(path) {}

  QString path() const { return path_; }

 private:
  std::unique_ptr<QTemporaryDir> own_;
  QString path_;
  ScopedEnv env_{"XDG_CONFIG_HOME", QFile::encodeName(path_)};
};

// A fresh, empty configuration folder for a program the test starts with env; it is removed when
// the returned folder goes.
inline std::unique_ptr<QTemporaryDir> giveOwnConfigHome(QProcessEnvironment& env) {
  auto folder = std::make_unique<QTemporaryDir>();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder->path());
  return folder;
}

}  // namespace yyf::testing
