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

 private:
  QVector<QLabel*> panes_;
};

}  // namespace yyf
