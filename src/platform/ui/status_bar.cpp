#include "platform/ui/status_bar.h"

#include <QLabel>
#include <QTimer>

#include <utility>

namespace yyf {

StatusBar::StatusBar(const QVector<int>& paneWidths, QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  for (int width : paneWidths) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (width > 0) {
      label->setFixedWidth(width);
      addWidget(label);
    } else {
      addWidget(label, 1);
    }
    const int index = panes_.size();
    auto* releaseTimer = new QTimer(this);
    releaseTimer->setSingleShot(true);
    connect(releaseTimer, &QTimer::timeout, this, [this, index] { release(index); });
    panes_.append(label);
    state_.append(Pane{QElapsedTimer(), std::nullopt, releaseTimer});
  }
}

void StatusBar::display(int pane, const QString& text) {
  QLabel* label = panes_.at(pane);
  label->setText(text);
  // A fixed pane may cut its text; the tip shows it whole.
  label->setToolTip(text);
  emit paneTextWritten(pane, text);
}

qint64 StatusBar::noticeLeftMs(const Pane& p) const {
  return p.notice.isValid() ? kNoticeMs - p.notice.elapsed() : 0;
}

// The waiting progress takes the pane once the notice has been up long enough.
void StatusBar::release(int pane) {
  Pane& p = state_[pane];
  if (!p.waitingProgress) return;
  const qint64 left = noticeLeftMs(p);
  if (left > 0) {
    p.release->start(int(left));
    return;
  }
  display(pane, *std::exchange(p.waitingProgress, std::nullopt));
}

void StatusBar::setPaneText(int pane, const QString& text) {
  if (pane < 0 || pane >= panes_.size()) return;
  Pane& p = state_[pane];
  if (text.isEmpty()) {
    // No notice any more: the latest progress, if any waits, takes the pane.
    p.notice.invalidate();
    p.release->stop();
    display(pane, p.waitingProgress ? *std::exchange(p.waitingProgress, std::nullopt) : text);
    return;
  }
  p.notice.start();
  display(pane, text);
}

void StatusBar::showProgress(int pane, const QString& text) {
  if (pane < 0 || pane >= panes_.size()) return;
  Pane& p = state_[pane];
  const qint64 left = noticeLeftMs(p);
  if (left <= 0) {
    display(pane, text);
    return;
  }
  p.waitingProgress = text;
  if (!p.release->isActive()) p.release->start(int(left));
}

QString StatusBar::paneText(int pane) const {
  QLabel* label = panes_.value(pane);
  return label ? label->text() : QString();
}

}  // namespace yyf
