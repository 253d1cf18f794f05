#include "platform/printing/print_dialog.h"

#include "platform/files/temp_folder.h"
#include "platform/printing/printer_papers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace yyf {

PrintDialog::PrintDialog(QPrinter* printer, QWidget* parent, const QString& privateFolder)
    : QPrintDialog(printer, parent), shown_(printer->pageLayout()) {
  // Print to file is one of the printers; the copies may be collated; the properties hold the
  // paper and orientation. Nothing else: no page range, selection or current page.
  setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
             QAbstractPrintDialog::PrintShowPageSize);
  if (!privateFolder.isEmpty())
    scratch_.emplace(privateFolder + QLatin1String(TempFolder::kScratchPrefix) + "XXXXXX");
  // The properties are a dialog Qt makes when it needs them.
  qApp->installEventFilter(this);
}

void PrintDialog::setVisible(bool visible) {
  QPrintDialog::setVisible(visible);
  if (!visible) return;
  followProperties();
  // No option hides it: without PrintPageRange Qt on CUPS still shows the range group.
  if (QWidget* ranges = findChild<QWidget*>(QStringLiteral("gbPrintRange"))) ranges->hide();
  // PrintToFile brings Qt's file field with the file printer; no option parts the two.
  for (const char* name : {"lOutput", "filename", "fileBrowser"}) {
    if (QWidget* widget = findChild<QWidget*>(QLatin1String(name))) widget->hide();
  }
  // QPrinter's output file would choose the file printer as well; only the field names one alone.
  if (auto* file = findChild<QLineEdit*>(QStringLiteral("filename"));
      file && scratch_ && scratch_->isValid())
    file->setText(scratch_->filePath(QStringLiteral("print.pdf")));
}

// Once the properties close, Return prints rather than opening them again.
void PrintDialog::followProperties() {
  if (propertiesFollowed_) return;
  // No signal says the properties closed; only Qt's own button that opens them tells.
  auto* properties = findChild<QPushButton*>(QStringLiteral("properties"));
  if (!properties) return;
  propertiesFollowed_ = true;
  // After the window system has given the focus back to the button that opened them.
  connect(properties, &QPushButton::clicked, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (auto* buttons = findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
          ok->setFocus(Qt::OtherFocusReason);
    });
  });
}

// Qt's properties show the printer's first paper, not the one set, and take it on OK: they are
// set to the printer's paper and orientation as each opens.
bool PrintDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched != this && isVisible()) {
    // The properties are a private dialog: only their paper list tells them from others.
    auto* properties = qobject_cast<QDialog*>(watched);
    if (properties && properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
      showShown(properties);
  }
  return QPrintDialog::eventFilter(watched, event);
}

void PrintDialog::showShown(QDialog* properties) {
  propertiesOpened_ = true;
  // The properties ignore the printer's page layout; only their own widgets take the one set.
  if (auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
    const QSize wanted = paperSizeOf(shown_.pageSize());
    for (int i = 0; i < sizes->count(); ++i) {
      if (nearPaper(paperSizeOf(sizes->itemData(i).value<QPageSize>()), wanted, kSamePaper)) {
        sizes->setCurrentIndex(i);
        break;
      }
    }
  }
  const char* way = shown_.orientation() == QPageLayout::Landscape ? "landscape" : "portrait";
  if (auto* button = properties->findChild<QRadioButton*>(QLatin1String(way)))
    button->setChecked(true);
}

}  // namespace yyf
