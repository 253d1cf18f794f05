#pragma once

#include <QLineEdit>

class QToolButton;

namespace yyf {

// Single-line edit box. Writing its text always raises contentChanged once,
// synchronously, even when the text does not change; typed characters
// outside the box's filter are dropped while pasted text is kept as it is.
class EditBox : public QLineEdit {
  Q_OBJECT

 public:
  enum class InputFilter { Any, Integer, Decimal };

  EditBox(InputFilter filter, QWidget* parent);

  void writeText(const QString& text);

  // An up-down spinner in manual mode: its arrows raise spin(+1 / -1) and
  // leave the text alone.
  void attachSpinner();
  QToolButton* spinnerUp() const { return up_; }
  QToolButton* spinnerDown() const { return down_; }

  static bool accepts(InputFilter filter, QChar c);

 signals:
  void contentChanged();
  void spin(int direction);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString typedPart(const QString& typed) const;  // the characters the filter lets through
  void placeSpinner();

  InputFilter filter_;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
};

}  // namespace yyf
