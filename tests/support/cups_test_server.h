#pragma once

// The tests' own CUPS scheduler (scripts/cups-test-server), the jobs it holds and the PDF files
// its queues write, read with poppler-utils.

#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace yyf::testing {

// A queue of the test server and its printable area in points from the sheet's edges, as
// scripts/cups-test-server declares it.
struct TestQueue {
  QString name;
  double left, top, right, bottom;
};
inline const TestQueue kPdfQueue{QStringLiteral("YYF_PDF"), 6, 4, 8, 14};
inline const TestQueue kFileQueue{QStringLiteral("YYF_File"), 20, 28, 16, 12};
inline const TestQueue kEdgeQueue{QStringLiteral("YYF_Edge"), 0, 0, 0, 0};
inline const TestQueue kBorderQueue{QStringLiteral("YYF_Border"), 11.906, 11.906, 11.906, 11.906};
// The driverless printer (ippeveprinter behind an IPP Everywhere queue): 4.23 mm margins.
inline const TestQueue kIppQueue{QStringLiteral("YYF_IPP"), 11.99, 11.99, 11.99, 11.99};
// Driverless too: 4 x 6 in paper only, borderless; A4 and Letter only.
inline const TestQueue kPhotoQueue{QStringLiteral("YYF_Photo"), 0, 0, 0, 0};
inline const TestQueue kOfficeQueue{QStringLiteral("YYF_Office"), 11.99, 11.99, 11.99, 11.99};

struct Job {
  int id = 0;
  QString printer;
  QString name;
  int state = 0;  // ipp_jstate_t
  int copies = 1;
};

class CupsTestServer {
 public:
  // Starts the scheduler and points this process's libcups (and so Qt) at it: CUPS_SERVER,
  // CUPS_SERVERROOT and HOME change for the rest of the process.
  bool start();
  void stop();
  ~CupsTestServer() { stop(); }

  QString dir() const { return dir_.path(); }
  // Where the queue writes what it prints; removed before each job by clearOutput().
  QString outputOf(const QString& queue) const;
  void clearOutput() const;
  // Runs a CUPS command-line tool against the server; true when it exits with 0.
  bool run(const QString& program, const QStringList& arguments) const;

  // What the user's own printer settings files hold (~/.cups/lpoptions, and the one libcups
  // keeps under CUPS_SERVERROOT as root), byte for byte, with whether each exists.
  QByteArray userSettings() const;
  // The scheduler's own default printer, as it answers for it.
  QString serverDefault() const;

  QList<Job> jobs() const;
  // Every attribute the scheduler keeps of the job, its values as IPP text.
  QMap<QByteArray, QByteArray> jobAttributes(int id) const;
  // Waits until every job has finished; false on timeout.
  bool waitForJobs() const;

 private:
  QTemporaryDir dir_;
  bool started_ = false;
};

// What poppler-utils read from a PDF file.
struct PdfFile {
  explicit PdfFile(const QString& path) : path(path) {}

  int pages() const;
  QSizeF pageSize(int page) const;  // points
  // Every row pdfimages -list gives, split into its columns ("page num type width height color
  // comp bpc enc interp object ID ..."): one per showing of an image, soft mask or mask. None
  // when pdfimages does not finish.
  QList<QStringList> imageListing() const;
  // Pages (1-based) of the images it holds, one entry per image (masks left out).
  QList<int> imagePages() const;
  QList<QSize> imageSizes() const;
  // The page at 254 dpi: one pixel is 0.1 mm.
  QImage render(int page) const;
  // Whether qpdf --check finds the document sound.
  bool qpdfCheckPasses() const;

  QString path;
};

// The colours the printing tests paint and look for on the rendered pages.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

// The bounding box of the pixels near the colour, in the rendered page's pixels.
QRect boundsOf(const QImage& page, QRgb colour);

// Every edge within tolerance pixels.
bool near(const QRect& actual, const QRect& expected, int tolerance = 1);
QByteArray describe(const QRect& rect);

// Where a rectangle (0.1 mm) of a landscape page lands on the portrait sheet the printer gets:
// the page lies turned a quarter counter-clockwise, its top edge along the sheet's left edge.
QRect onPortraitSheet(const QRect& rect, QSizeF sheetPoints);

// Sheet sizes in points, the same within a point either way.
bool sameSheet(QSizeF actual, QSizeF expected);
// "W x H", for the message of a sheet size check.
QByteArray describe(QSizeF sheet);

}  // namespace yyf::testing
