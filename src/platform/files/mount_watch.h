#pragma once

#include <QObject>

class QSocketNotifier;

namespace yyf {

// Says when a volume is mounted or unmounted in this process's mount
// namespace, a card put in or taken out. The kernel marks the open mount
// table with a priority event at every change (a poll resets the mark), so
// nothing is read or polled on a timer.
class MountWatch : public QObject {
  Q_OBJECT

 public:
  explicit MountWatch(QObject* parent = nullptr);
  ~MountWatch() override;
  MountWatch(const MountWatch&) = delete;
  MountWatch& operator=(const MountWatch&) = delete;

 signals:
  void mountsChanged();

 private:
  int table_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace yyf
