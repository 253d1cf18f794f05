#pragma once

#include "platform/printing/printing_services.h"
#include "platform/printing/progress_window.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QString>

#include <functional>

class QWidget;

namespace yyf {

// The non-visual printer component: one spooled document at a time, with pages, drawn in tenths
// of a millimetre from the corner of the printable area.
//
// A document holds each page once; copies are left to the spooler. After newPage() no page is
// open: the next drawing opens one, so ending the document then adds no blank page.
class PrinterObject : public QObject {
  Q_OBJECT

 public:
  // The full-resolution picture of a handle; a null image for an invalid one.
  using PictureSource = std::function<QImage(int handle)>;

  PrinterObject(PictureSource fullPicture, QWidget* dialogParent);
  ~PrinterObject() override;

  // An empty name goes to the spooler as "未命名打印作业".
  void setDocumentName(const QString& name);
  QString documentName() const;

  // Kept within -1 ... 65535.
  void setCopies(int copies);
  int copies() const;

  // Opens a document on the current printer, page 1 open. orientation 1 is landscape, anything
  // else portrait. False when a document is already open, the dialog (or the print-to-file
  // dialog after it) is cancelled, or the spooler does not take the document.
  bool startPrinting(bool showPrintDialog, bool showProgressWindow, int orientation);

  // Stretches the picture into the rectangle (0.1 mm), opening a page when none is open. Handles
  // pending events first, which is when the progress window's abort button takes effect.
  // rasterOperation: 1 copy, 2 inverted copy; any other draws as a copy.
  void drawPicture(int handle, int x, int y, int width, int height, int rasterOperation = 1);

  // Closes the open page, or emits an empty one when none is open. False without a document.
  bool newPage();

  // Closes the open page, if any, and sends the document.
  void endPrinting();

  bool documentOpen() const { return documentOpen_; }
  bool pageOpen() const { return pageOpen_; }
  ProgressWindow* progressWindow() const { return progress_; }

 private:
  bool choosePrinter(int orientation, bool showPrintDialog);
  void usePrinter(const QString& name);
  void rememberPrinter();
  bool choosePrintFile();
  void fitPageToPrintableArea(QPageLayout::Orientation orientation);
  QString destination() const;
  bool openPage();
  void finishDocument();

  PictureSource fullPicture_;
  // The window may go first: its children, the progress window among them, go with it.
  QPointer<QWidget> dialogParent_;
  QPointer<ProgressWindow> progress_;
  PrintingServices services_;
  QPrinter printer_{QPrinter::HighResolution};
  QPainter painter_;

  QString documentName_;
  int copies_ = 1;
  // The printer the next dialog opens on; empty: whichever is the default then.
  QString currentPrinter_;
  bool documentOpen_ = false;
  bool pageOpen_ = false;
  int pageNumber_ = 0;
};

}  // namespace yyf
