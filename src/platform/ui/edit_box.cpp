/*
 * A right-aligned line edit that filters what is typed and can carry two arrow buttons. Key
 * presses and input method commits both pass through typedPart, but a key press with a refused
 * character is swallowed whole, while a commit loses only its refused characters. Pasting takes
 * neither path. User edits and writeText both end in contentChanged; the arrows only raise spin
 * and leave the reaction to the owner.
 */
#include "platform/ui/edit_box.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace yyf {

namespace {
constexpr int kSpinnerWidth = 14;
}

EditBox::EditBox(InputFilter filter, QWidget* parent) : QLineEdit(parent), filter_(filter) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // White and black while usable; a disabled box keeps the greyed look.
  QPalette colours = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    colours.setColor(group, QPalette::Base, Qt::white);
    colours.setColor(group, QPalette::Text, Qt::black);
  }
  setPalette(colours);
  // Every user change (keystroke, deletion, paste, undo) counts.
  connect(this, &QLineEdit::textEdited, this, [this] { emit contentChanged(); });
}

void EditBox::writeText(const QString& text) {
  setText(text);
  // setText does not raise textEdited, so this is the one signal a write gives.
  emit contentChanged();
}

bool EditBox::accepts(InputFilter filter, QChar c) {
  switch (filter) {
    case InputFilter::Any:
      return true;
    case InputFilter::Integer:
      // Each character is judged alone, without its position: "1-2" passes, so readers of the text
      // must cope with it.
      return (c >= u'0' && c <= u'9') || c == u'-';
    case InputFilter::Decimal:
      return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
  }
  return true;
}

QString EditBox::typedPart(const QString& typed) const {
  QString kept;
  for (QChar c : typed) {
    // Control characters (backspace, clipboard shortcuts) always pass.
    if (!c.isPrint() || accepts(filter_, c)) kept += c;
  }
  return kept;
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  // Ctrl combinations go straight to QLineEdit, so shortcuts work under every filter.
  if (!event->text().isEmpty() && !(event->modifiers() & Qt::ControlModifier) &&
      typedPart(event->text()) != event->text()) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  // Characters composed by an input method count as typed ones.
  const QString kept = typedPart(event->commitString());
  if (kept == event->commitString()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  // The replacement range is carried over, so the commit still replaces the text the input method
  // meant. Under Integer, "12a3" commits "123".
  filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
}

void EditBox::attachSpinner() {
  if (up_) return;
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {up_, down_}) {
    // A click on an arrow leaves the keyboard focus where it was.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRaise(false);
    arrow->setCursor(Qt::ArrowCursor);
  }
  // The names derive from the box's own, so that must be set before this call.
  up_->setObjectName(objectName() + QStringLiteral("_up"));
  down_->setObjectName(objectName() + QStringLiteral("_down"));
  connect(up_, &QToolButton::clicked, this, [this] { emit spin(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { emit spin(-1); });
  setTextMargins(0, 0, kSpinnerWidth, 0);
  placeSpinner();
}

void EditBox::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  placeSpinner();
}

void EditBox::placeSpinner() {
  if (!up_) return;
  // At height 25, half is 12: the upper arrow covers rows 1 to 11, the lower 12 to 23, leaving one
  // row free at each edge.
  const int half = height() / 2;
  up_->setGeometry(width() - kSpinnerWidth - 1, 1, kSpinnerWidth, half - 1);
  down_->setGeometry(width() - kSpinnerWidth - 1, half, kSpinnerWidth, height() - half - 1);
}

}  // namespace yyf
