#pragma once

// Answers the modal dialogs a test opens: each answer is used once, on the next dialog that
// becomes the active modal widget, in the order given.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

namespace yyf::testing {

class ModalAnswers : public QObject {
 public:
  using Answer = std::function<void(QDialog*)>;

  ModalAnswers() {
    connect(&poll_, &QTimer::timeout, this, &ModalAnswers::poll);
    poll_.start(20);
  }

  // The next dialog must be a T; answered by fn.
  template <typename T>
  void add(std::function<void(T*)> fn) {
    answers_.append([this, fn](QDialog* dialog) {
      if (auto* typed = qobject_cast<T*>(dialog)) {
        fn(typed);
      } else {
        wrongDialog_ = true;
        dialog->reject();
      }
    });
  }

  // Dialogs answered so far; and whether one was not of the kind expected or was left unanswered
  // (rejected after half a minute so that no test hangs).
  qsizetype answered() const { return answered_; }
  bool failed() const { return wrongDialog_ || unanswered_; }

 private:
  void poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      waiting_.setRemainingTime(kPatience);
    } else if (dialog != last_ && answered_ < answers_.size()) {
      last_ = dialog;
      waiting_.setRemainingTime(kPatience);
      // Queued, so that a dialog the answer opens is answered too: a timer does not fire while
      // its own handler runs.
      QMetaObject::invokeMethod(
          this,
          [this, dialog = QPointer<QDialog>(dialog), answer = answers_[answered_++]] {
            if (dialog) answer(dialog);
          },
          Qt::QueuedConnection);
    } else if (waiting_.hasExpired()) {
      unanswered_ = true;
      dialog->reject();
    }
  }

  // Long enough for a sanitized build on a loaded machine to build a printer's properties.
  static constexpr int kPatience = 30000;
  QTimer poll_;
  QList<Answer> answers_;
  qsizetype answered_ = 0;
  QPointer<QDialog> last_;
  QDeadlineTimer waiting_{kPatience};
  bool wrongDialog_ = false;
  bool unanswered_ = false;
};

}  // namespace yyf::testing
