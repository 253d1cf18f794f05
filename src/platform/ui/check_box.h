#pragma once

#include <QCheckBox>
#include <QFocusEvent>
#include <QRadioButton>

#include <algorithm>

namespace yyf {

// Check box: writing the mark raises no event; clicked fires only after a
// user click has changed it (QAbstractButton already behaves so).
class CheckBox : public QCheckBox {
  Q_OBJECT

 public:
  CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

  // The caption stands left of the box.
  void putCaptionLeft() { setLayoutDirection(Qt::RightToLeft); }
};

// Radio button of one group: a user click unchecks the others, but a write
// of the mark leaves them as they are. The group is one tab stop, on its
// checked button.
class RadioButton : public QRadioButton {
  Q_OBJECT

 public:
  RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    connect(this, &QAbstractButton::toggled, this, &RadioButton::tabToChecked);
  }

  void writeChecked(bool checked) {
    setAutoExclusive(false);
    setChecked(checked);
    setAutoExclusive(true);
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QRadioButton::focusInEvent(event);  // Qt gives the tab stop to the focused button
    tabToChecked();
  }

 private:
  void tabToChecked() {
    if (!parentWidget()) return;
    const auto group = parentWidget()->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly);
    const bool anyChecked =
        std::any_of(group.begin(), group.end(), [](RadioButton* b) { return b->isChecked(); });
    for (RadioButton* b : group) {
      const Qt::FocusPolicy policy = b->focusPolicy();
      if (policy == Qt::NoFocus) continue;
      b->setFocusPolicy(!anyChecked || b->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                      : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
  }
};

}  // namespace yyf
