#pragma once

// Sets an environment variable for one scope and puts back what it was before, or unsets it if
// it was unset, also when a failed check leaves the test early.

#include <QByteArray>
#include <QtGlobal>

namespace yyf::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name_, value);
  }
  ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace yyf::testing
