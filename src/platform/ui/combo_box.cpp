/*
 * Forwards QComboBox's activated signal as itemChosen, which setCurrentIndex alone does not
 * trigger.
 */
#include "platform/ui/combo_box.h"

#include <algorithm>

namespace yyf {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  connect(this, &QComboBox::activated, this, [this] { emit itemChosen(); });
}

int ComboBox::addItemWithData(const QString& text, int data) {
  addItem(text, data);
  return count() - 1;
}

QString ComboBox::itemTextAt(int index) const {
  return index >= 0 && index < count() ? itemText(index) : QString();
}

void ComboBox::writeSelection(int index) {
  // With an empty list both bounds are -1, so any index selects nothing.
  setCurrentIndex(std::clamp(index, -1, count() - 1));
}

void ComboBox::choose(int index) {
  if (index < 0 || index >= count()) return;
  setCurrentIndex(index);
  // Emitted even when the index was already current; the constructor's connection turns it into
  // itemChosen.
  emit activated(index);
}

}  // namespace yyf
