#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

namespace yyf {

// Status bar with fixed-width text panes; a width of 0 takes the rest.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  StatusBar(const QVector<int>& paneWidths, QWidget* parent);

  int paneCount() const { return panes_.size(); }
  void setPaneText(int pane, const QString& text);
  QString paneText(int pane) const;
  QLabel* pane(int index) const { return panes_.value(index); }

 signals:
  // Every write, as it happens: a handler that runs without returning to
  // the event loop writes texts nobody sees painted.
  void paneTextWritten(int pane, const QString& text);

 private:
  QVector<QLabel*> panes_;
};

}  // namespace yyf
