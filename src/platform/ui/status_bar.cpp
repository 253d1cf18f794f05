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
    auto* notice = new QTimer(this);
    notice->setSingleShot(true);
    notice->setInterval(kNoticeMs);
    connect(notice, &QTimer::timeout, this, [this, index] {
      Pane& p = state_[index];
      if (!p.waitingProgress) return;
      const QString text = *std::exchange(p.waitingProgress, std::nullopt);
      show(index, text);
    });
    panes_.append(label);
    state_.append(Pane{notice, std::nullopt});
  }
}

void StatusBar::show(int pane, const QString& text) {
  QLabel* label = panes_.at(pane);
  label->setText(text);
  // A fixed pane may cut its text; the tip shows it whole.
  label->setToolTip(text);
  emit paneTextWritten(pane, text);
}

void StatusBar::setPaneText(int pane, const QString& text) {
  if (pane < 0 || pane >= panes_.size()) return;
  Pane& p = state_[pane];
  if (text.isEmpty()) {
    // No notice any more: the latest progress, if any waits, takes the pane.
    p.notice->stop();
    show(pane, p.waitingProgress ? *std::exchange(p.waitingProgress, std::nullopt) : text);
    return;
  }
  p.notice->start();
  show(pane, text);
}

void StatusBar::showProgress(int pane, const QString& text) {
  if (pane < 0 || pane >= panes_.size()) return;
  Pane& p = state_[pane];
  if (p.notice->isActive()) {
    p.waitingProgress = text;
    return;
  }
  show(pane, text);
}

QString StatusBar::paneText(int pane) const {
  QLabel* label = panes_.value(pane);
  return label ? label->text() : QString();
}

}  // namespace yyf
