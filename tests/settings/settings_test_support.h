#pragma once

// Helpers for driving the settings controls of the whole tool as a user does.

#include "support/tool_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

#include <limits>

namespace yyf::testing {

// Mouse clicks and key presses need a shown window.
inline bool showWindow(ToolFixture& f) {
  f.w().show();
  return QTest::qWaitForWindowExposed(&f.w());
}

// Each character as a key press carrying it, so the box's input filter sees
// exactly what a keyboard would send.
inline void type(QWidget* widget, const QString& text) {
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void selectAll(QLineEdit* box) {
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
}

// Replaces the box's whole text by the clipboard's, as Ctrl+A, Ctrl+V does.
inline void pasteOver(QLineEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  selectAll(box);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

inline void clearByKeyboard(QLineEdit* box) {
  selectAll(box);
  QTest::keyClick(box, Qt::Key_Backspace);
}

// One picture entry in the working list; on show when onShow is true.
inline void putPictureInList(ToolFixture& f, const QString& path, bool onShow = true) {
  PictureEntry entry;
  entry.Path = path;
  entry.Picture = f.tool.pictures.load(path);
  f.state().PictureFiles.replace({entry});
  f.state().CurrentIndex = onShow ? 1 : 0;
}

// ShowPicture always writes the preview scale of the entry it lays out, so
// a value it never writes tells whether a layout ran since arm().
class LayoutProbe {
 public:
  explicit LayoutProbe(ToolState& state) : state_(state) {}

  void arm() { entry().Placement.PreviewScale = kUnset; }
  bool ran() { return entry().Placement.PreviewScale != kUnset; }
  // Whether a layout ran since the last call; arms again.
  bool takeRun() {
    const bool r = ran();
    arm();
    return r;
  }

 private:
  static constexpr float kUnset = -std::numeric_limits<float>::max();
  PictureEntry& entry() { return state_.PictureFiles.at(1); }
  ToolState& state_;
};

}  // namespace yyf::testing
