/*
 * Lays out one sunken label per given width; the order of the widths sets the index by which text
 * is written and read.
 */
#include "platform/ui/status_bar.h"

#include <QLabel>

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
    panes_.append(label);
  }
}

void StatusBar::setPaneText(int pane, const QString& text) {
  // Null for an index out of range: the write is then dropped and nothing is signalled.
  QLabel* label = panes_.value(pane);
  if (!label) return;
  label->setText(text);
  // A fixed pane may cut its text; the tip shows it whole.
  label->setToolTip(text);
  // Comes last, so a handler that reads the pane back gets the new text.
  emit paneTextWritten(pane, text);
}

QString StatusBar::paneText(int pane) const {
  QLabel* label = panes_.value(pane);
  return label ? label->text() : QString();
}

}  // namespace yyf
