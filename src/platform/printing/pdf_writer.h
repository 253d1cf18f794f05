#pragma once

#include "platform/pictures/jpeg_stream.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace yyf {

// Where a document's bytes go as they are written.
class PdfOutput {
 public:
  virtual ~PdfOutput() = default;
  // False when the bytes did not get there; the output keeps why.
  virtual bool write(const char* data, std::size_t size) = 0;
};

// A picture as a page carries it: a JPEG file as its own bytes, or pixels.
struct PdfImage {
  QByteArray jpeg;  // the whole file, of which stream says what is embedded
  JpegStream stream;
  QImage pixels;          // used when jpeg is empty; drawn as they are
  QByteArray iccProfile;  // the samples' colour space; empty: DeviceRGB or DeviceGray
};

// One showing of an image on a page: the matrix that takes its image space (the unit square,
// first row on top) onto the sheet in points, and the rectangle on the sheet it is cut to (in
// points; empty for none).
struct PdfImageUse {
  QTransform placement;
  QRectF clip;
};

// Writes a PDF page by page: each picture goes out as it is drawn and each page as it closes,
// and the page tree comes last, so a document can end after any page with exactly the pages
// closed by then. Objects, strings, matrices and compression are qpdf's; the writer lays them
// out in the order they are made. After a failed write nothing more is written.
class PdfWriter {
 public:
  explicit PdfWriter(PdfOutput& output);

  bool begin();
  // Draws the image on the open page through the matrix that takes its image space (the unit
  // square, first row on top) onto the sheet, in points.
  bool drawImage(const PdfImage& image, const QTransform& placement);
  // Embeds the image once and shows it as each use says.
  bool drawImage(const PdfImage& image, const QList<PdfImageUse>& uses);
  // Straight lines on the open page, in points, width points wide, in an RGB colour.
  bool drawLines(const QList<QLineF>& lines, double width, QColor colour);
  // Closes the open page, blank when nothing was drawn on it; rotate is the page's /Rotate.
  bool endPage(QSizeF sheetPoints, int rotate = 0);
  // Adds another page showing what the closed page n (from 0) shows, embedding nothing again.
  bool repeatPage(int n);
  int pages() const { return int(pages_.size()); }
  // Writes the page tree of the pages closed so far and the end of the file.
  bool finish(const QString& title);
  bool failed() const { return failed_; }

 private:
  struct Page {
    QPDFObjectHandle contents;
    QPDFObjectHandle resources;
    QSizeF sheet;
    int rotate;
  };
  QPDFObjectHandle reserve();
  bool put(const std::string& text);
  void startObject(QPDFObjectHandle ref);
  bool writeObject(QPDFObjectHandle ref, QPDFObjectHandle value);
  template <typename Produce>
  bool writeStream(QPDFObjectHandle ref, QPDFObjectHandle dict, bool deflate, Produce&& produce);
  QPDFObjectHandle colourSpace(const QByteArray& profile, int components);
  QPDFObjectHandle embed(const PdfImage& image);
  bool writePage(const Page& page);

  PdfOutput& output_;
  QPDF pdf_;
  long long offset_ = 0;
  bool failed_ = false;
  std::vector<long long> offsets_;  // by object number; -1 where none was written
  std::vector<Page> pages_;
  std::vector<QPDFObjectHandle> pageRefs_;
  std::map<QByteArray, QPDFObjectHandle> profiles_;
  // The open page.
  std::string content_;
  QPDFObjectHandle xobjects_;
  int images_ = 0;
};

}  // namespace yyf
