#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace yyf {

// The modeless window a print job shows while it runs, with its "中止打印" button. Closing the
// window stops the job as the button does.
class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  // Fills the lines for a new job, at page 1.
  void setJob(const QString& jobName, const QString& destination);
  void setPageNumber(int page);

  QString jobName() const;
  QString destination() const;
  QString copiesPrinted() const;
  int pageNumber() const;
  QPushButton* abortButton() const { return abortButton_; }

 signals:
  void abortRequested();

 protected:
  void reject() override;

 private:
  QLabel* jobName_;
  QLabel* destination_;
  QLabel* copiesPrinted_;
  QLabel* pageNumber_;
  QPushButton* abortButton_;
};

}  // namespace yyf
