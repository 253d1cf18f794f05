#pragma once

#include <QComboBox>

namespace yyf {

// Drop-down list. A selection write is limited to -1 … count - 1 and raises
// no event; itemChosen fires only when the user picks an item.
class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ComboBox(QWidget* parent);

  int addItemWithData(const QString& text, int data);
  QString itemTextAt(int index) const;  // empty outside 0 … count - 1
  int selection() const { return currentIndex(); }
  void writeSelection(int index);
  // Picks the item as the user does: selects it and raises itemChosen. An index outside the
  // list picks nothing.
  void choose(int index);
  QString displayedText() const { return currentIndex() < 0 ? QString() : currentText(); }

 signals:
  void itemChosen();
};

}  // namespace yyf
