#pragma once

// Changes to the settings made on the window as a user makes them, each written NAME=VALUE:
//   click=COMPONENT          a mouse click on a button, check box or radio button
//   choose=COMPONENT:ITEM    the item picked with the arrow keys on the closed list
//   type=COMPONENT:TEXT      the box's whole text typed over, key by key
//   open=FOLDER              the folder opened in the folder tree with Enter
// The tests and the program they start (settings_run) make them alike.

#include "core/main_window.h"

#include <QAbstractButton>
#include <QTest>

namespace yyf::testing {

// False when the change names no component of the window or cannot be made.
inline bool makeUserChange(MainWindow& w, const QString& change) {
  const qsizetype equals = change.indexOf(u'=');
  const QString what = change.left(equals);
  const QString value = change.mid(equals + 1);
  const QString component = value.section(u':', 0, 0);
  const QString argument = value.section(u':', 1);
  if (what == u"open") {
    w.目录框1->writeCurrentDirectory(value);
    QTest::keyClick(w.目录框1, Qt::Key_Return);
    return true;
  }
  if (what == u"click") {
    auto* button = w.findChild<QAbstractButton*>(component);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
  }
  if (what == u"choose") {
    auto* list = w.findChild<ComboBox*>(component);
    const int item = list ? list->findText(argument) : -1;
    if (item < 0) return false;
    while (list->selection() < item) QTest::keyClick(list, Qt::Key_Down);
    while (list->selection() > item) QTest::keyClick(list, Qt::Key_Up);
    return true;
  }
  if (what == u"type") {
    auto* box = w.findChild<EditBox*>(component);
    if (!box || !box->isEnabled()) return false;
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    for (const QChar c : argument)
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    return box->text() == argument;
  }
  return false;
}

}  // namespace yyf::testing
