#pragma once

// Mounts a tmpfs of the given size (as mount's size= takes it) for one test; unmounts it after.
// Mounting needs root: a test skips when mounted() is false.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace yyf::testing {

class SmallTmpfs {
 public:
  explicit SmallTmpfs(const QString& size) {
    QVERIFY(dir_.isValid());
    mounted_ = QProcess::execute("mount",
                                 {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir_.path()}) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) QProcess::execute("umount", {dir_.path()});
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

}  // namespace yyf::testing
