#pragma once

// Steps through Qt's print dialog as a user does, for the tests that answer it.

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>

namespace yyf::testing {

inline QPushButton* dialogButton(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox*>()->button(which);
}

// OK, on whatever the dialog shows.
inline void acceptPrintDialog(QPrintDialog* dialog) {
  dialogButton(dialog, QDialogButtonBox::Ok)->click();
}

inline QComboBox* printerList(QPrintDialog* dialog) {
  return dialog->findChild<QComboBox*>(QStringLiteral("printers"));
}

// Picks the dialog's "Print to File (PDF)", the last printer, and OK. Qt's own file name field
// is not shown: the file is asked for afterwards.
inline void acceptPrintToFile(QPrintDialog* dialog, bool* fileFieldShown = nullptr) {
  QComboBox* printers = printerList(dialog);
  printers->setCurrentIndex(printers->count() - 1);
  if (fileFieldShown)
    *fileFieldShown = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->isVisible();
  acceptPrintDialog(dialog);
}

}  // namespace yyf::testing
