#pragma once

#include "platform/printing/job_follower.h"
#include "platform/printing/paper_handover.h"
#include "platform/printing/printing_services.h"
#include "platform/printing/progress_window.h"

#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <QColor>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QRectF>

#include <memory>

class QWidget;

namespace yyf {

class PictureStore;
class TempFolder;

// The non-visual printer component: one document at a time, with pages, drawn in tenths of a
// millimetre from the sheet's top-left corner, whatever the printer's printable area.
//
// The tool writes the PDF itself: a JPEG goes onto its page as the file's own bytes, other
// pictures as their pixels, losslessly, and each page goes to the spooler (or into the file) as
// soon as it is complete. A document for a printer holds each page once and the spooler makes
// the copies; a file holds them all. After newPage() no page is open: the next drawing opens
// one, so ending the document then adds no blank page.
class PrinterObject : public QObject {
  Q_OBJECT

 public:
  // Pictures come from the store by handle; whatever the print dialog needs to write goes into
  // the tool's private temporary folder.
  PrinterObject(const PictureStore& pictures, TempFolder& temp, QWidget* dialogParent);
  ~PrinterObject() override;

  // An empty name goes to the spooler as "未命名打印作业".
  void setDocumentName(const QString& name);
  QString documentName() const;

  // The paper's name as the tool shows it, for the messages.
  void setPaperName(const QString& name);
  // The page's margins as laid out, in 0.1 mm: a printer's borderless variant of the paper is
  // asked for when every margin is narrower than its border.
  void setMargins(const QMarginsF& margins);
  // The papers the tool lays out for, short side first, in 0.1 mm: a paper the user chooses in
  // the print dialog within 3 mm of one of them is followed, any other refused.
  void setKnownPapers(const QList<QSize>& papers);
  // The paper and orientation of the document begun last: as asked, or as the dialog changed
  // them.
  QSize paper() const { return paper_; }
  bool landscape() const { return landscape_; }

  // Kept within -1 ... 65535.
  void setCopies(int copies);
  int copies() const;

  // The printer the next document goes to and the print dialog opens on; an empty or unknown
  // name stands for the user's default printer. The user's settings are never written.
  void setPrinterName(const QString& name);

  // Opens a document, page 1 open. orientation 1 is landscape, anything else portrait; paper is
  // the sheet in 0.1 mm, short side first, and an empty size leaves the printer's own. False
  // when a document is already open, the dialog (or the print-to-file dialog after it) is
  // cancelled, or the document cannot be started; failure() then says why, empty for a cancel.
  bool startPrinting(bool showPrintDialog, bool showProgressWindow, int orientation,
                     QSize paper = {});

  // One showing of a picture on the page, in 0.1 mm: the picture, turned as its handle stands
  // for, stretched into `picture` and cut to `clip` (not cut when clip is empty).
  struct PictureCopy {
    QRectF picture;
    QRectF clip;
  };
  // Carries the picture once on the page, opening one when none is open, and shows it as each
  // copy. Handles pending events first, which is when the progress window's abort button takes
  // effect. rasterOperation: 1 copy, 2 inverted copy (drawn from its pixels); any other draws as
  // a copy. False when the picture cannot be had from the store (unknown handle, file changed or
  // gone, pixels that do not decode): the page holds nothing of it. True otherwise, also when
  // nothing is drawn for another reason: no document, copies off the page, a failed write
  // (failure()).
  bool drawPictureCopies(int handle, const QList<PictureCopy>& copies, int rasterOperation = 1);
  // Straight lines on the page, opening one when none is open, in 0.1 mm, width wide.
  void drawLines(const QList<QLineF>& lines, double width, QColor colour);

  // Closes the open page, or emits an empty one when none is open. False without a document.
  bool newPage();

  // Closes the open page, if any, and completes the document.
  void endPrinting();

  bool documentOpen() const { return documentOpen_; }
  bool pageOpen() const { return pageOpen_; }
  ProgressWindow* progressWindow() const { return progress_; }

  // What became of the last document: the printer (or file) it went to, the pages it took
  // there, and why it did not get there (empty when it did, or when the user cancelled).
  QString destinationName() const { return destinationName_; }
  int pagesSent() const { return pagesSent_; }
  QString failure() const { return failure_; }

 signals:
  // What became of a job the spooler took, as it goes, until its end.
  void jobProgressed(const JobProgress& progress);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Document;
  bool choosePrinter(int orientation, bool showPrintDialog, QSize& paper);
  void usePrinter(const QString& name);
  void setSheet(QPageLayout::Orientation orientation, QSize paper);
  QString destination() const;
  bool closePage();
  bool failed();
  void finishDocument();

  const PictureStore& pictures_;
  TempFolder& temp_;
  // The window may go first: its children, the progress window among them, go with it.
  QPointer<QWidget> dialogParent_;
  QPointer<ProgressWindow> progress_;
  PrintingServices services_;
  QPrinter printer_{QPrinter::HighResolution};
  std::unique_ptr<Document> document_;
  JobFollower follower_;

  QString documentName_;
  PaperHandOver handOver_;
  QSize paper_;
  bool landscape_ = false;
  int copies_ = 1;
  QString printerName_;
  bool documentOpen_ = false;
  bool pageOpen_ = false;
  int pageNumber_ = 0;
  int pagesDone_ = 0;

  QString destinationName_;
  int pagesSent_ = 0;
  QString failure_;
};

}  // namespace yyf
