#pragma once

#include <QElapsedTimer>
#include <QStatusBar>
#include <QVector>

#include <optional>

class QLabel;
class QTimer;

namespace yyf {

// Status bar with fixed-width text panes; a width of 0 takes the rest.
//
// A pane holds what is written to it. Progress, which comes on its own and
// often, gives way to a notice: written while a notice is up for less than
// kNoticeMs, it waits, and the latest of it shows once the notice has been
// up that long. A notice is any other text written; a newer one replaces it
// at once, and an empty write ends it.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kNoticeMs = 5000;

  StatusBar(const QVector<int>& paneWidths, QWidget* parent);

  int paneCount() const { return panes_.size(); }
  void setPaneText(int pane, const QString& text);
  void showProgress(int pane, const QString& text);
  QString paneText(int pane) const;
  QLabel* pane(int index) const { return panes_.value(index); }

 signals:
  // Every write, as it is shown: a handler that runs without returning to
  // the event loop writes texts nobody sees painted.
  void paneTextWritten(int pane, const QString& text);

 private:
  struct Pane {
    QElapsedTimer notice;                    // since the notice up; invalid for none
    std::optional<QString> waitingProgress;  // what shows when it has been up long enough
    QTimer* release = nullptr;               // runs while progress waits
  };
  void display(int pane, const QString& text);
  void release(int pane);
  qint64 noticeLeftMs(const Pane& p) const;

  QVector<QLabel*> panes_;
  QVector<Pane> state_;
};

}  // namespace yyf
