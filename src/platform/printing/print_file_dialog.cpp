/*
 * Runs a modal save dialog and turns its outcome into an optional path, empty both for a cancel
 * and for an accepted dialog without a file.
 */
#include "platform/printing/print_file_dialog.h"

#include <QDir>
#include <QFileDialog>

namespace yyf {

namespace {

const QString kPrintFileTitle = QStringLiteral("打印到文件");
// Print to file writes PDF, and the name says so.
const QString kPrintFileFilter = QStringLiteral("PDF 文件 (*.pdf);;所有文件 (*.*)");
const QString kPrintFileName = QStringLiteral("Output.pdf");

}  // namespace

std::optional<QString> askPrintFile(QWidget* parent) {
  QFileDialog dialog(parent, kPrintFileTitle, QDir::homePath(), kPrintFileFilter);
  // In save mode Qt asks before an existing file is taken.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectFile(kPrintFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace yyf
