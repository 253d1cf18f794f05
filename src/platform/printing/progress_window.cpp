/*
 * Builds the progress dialog and keeps its job data in the labels themselves, so the getters read
 * back the displayed text. The abort button and the dialog's own reject() both end in
 * abortRequested(), and neither hides the window: PrinterObject, connected to that signal, ends
 * the job and hides it.
 */
#include "platform/printing/progress_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yyf {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent),
      jobName_(new QLabel(this)),
      destination_(new QLabel(this)),
      copiesPrinted_(new QLabel(this)),
      pageNumber_(new QLabel(this)),
      abortButton_(new QPushButton(QStringLiteral("中止打印"), this)) {
  setWindowTitle(QStringLiteral("正在进行打印，请稍候 ......"));
  setModal(false);

  auto* lines = new QFormLayout;
  lines->addRow(QStringLiteral("打印作业名："), jobName_);
  lines->addRow(QStringLiteral("打印目的："), destination_);
  lines->addRow(QStringLiteral("已打印份数："), copiesPrinted_);
  lines->addRow(QStringLiteral("当前页号："), pageNumber_);
  // These two show text from outside, which QLabel would otherwise render as rich text if it
  // looked like markup.
  for (QLabel* value : {jobName_, destination_}) value->setTextFormat(Qt::PlainText);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(abortButton_);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lines);
  layout->addLayout(buttons);

  // Keeps Enter from triggering the abort as the dialog's automatic default button.
  abortButton_->setAutoDefault(false);
  connect(abortButton_, &QPushButton::clicked, this, &ProgressWindow::abortRequested);
}

void ProgressWindow::setJob(const QString& jobName, const QString& destination) {
  jobName_->setText(jobName);
  destination_->setText(destination);
  copiesPrinted_->setText(QStringLiteral("1"));
  setPageNumber(1);
}

void ProgressWindow::setPageNumber(int page) {
  pageNumber_->setNum(page);
}

QString ProgressWindow::jobName() const {
  return jobName_->text();
}

QString ProgressWindow::destination() const {
  return destination_->text();
}

QString ProgressWindow::copiesPrinted() const {
  return copiesPrinted_->text();
}

int ProgressWindow::pageNumber() const {
  return pageNumber_->text().toInt();
}

// Escape and the title bar's close button arrive here. QDialog::reject() is not called, so the
// window stays up until the receiver hides it.
void ProgressWindow::reject() {
  emit abortRequested();
}

}  // namespace yyf
