#pragma once

#include <QCheckBox>
#include <QRadioButton>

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
// of the mark leaves them as they are.
class RadioButton : public QRadioButton {
  Q_OBJECT

 public:
  RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

  void writeChecked(bool checked) {
    setAutoExclusive(false);
    setChecked(checked);
    setAutoExclusive(true);
  }
};

}  // namespace yyf
