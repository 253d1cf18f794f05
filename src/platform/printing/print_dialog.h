#pragma once

#include <QPageLayout>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <optional>

class QPrinter;
class QWidget;

namespace yyf {

// Qt's print dialog as the tool shows it: every page of a job goes, so the page ranges go; the
// output file is asked for once, afterwards, so Qt's own file field goes too; the properties
// open on the paper and orientation the tool set, and Return prints once they close.
class PrintDialog : public QPrintDialog {
 public:
  // Qt still checks its file field on OK by creating and removing the file it names, so it names
  // one in a scratch folder inside the tool's private folder; without one, none.
  PrintDialog(QPrinter* printer, QWidget* parent, const QString& privateFolder);

  // Whether the user saw the properties, where paper and orientation are chosen.
  bool propertiesOpened() const { return propertiesOpened_; }

  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followProperties();
  void showShown(QDialog* properties);

  std::optional<QTemporaryDir> scratch_;
  bool propertiesFollowed_ = false;
  bool propertiesOpened_ = false;
  // What the tool set: the properties open on it.
  QPageLayout shown_;
};

}  // namespace yyf
