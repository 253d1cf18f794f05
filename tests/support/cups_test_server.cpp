/*
 * Runs a private CUPS scheduler through a script and reads back what its queues print. start()
 * copies the environment the script prints into this process, so the libcups calls and child
 * programs that follow reach that scheduler. A test then clears old output, prints, waits for the
 * jobs and asks for the queue's output file, which PdfFile examines with command-line PDF tools.
 * The free functions at the end find coloured areas on a rendered page and compare them with
 * expected positions.
 */
#include "support/cups_test_server.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtGlobal>

#include <cstdlib>

namespace yyf::testing {

namespace {

const QString kScript = QStringLiteral(YYF_SOURCE_DIR "/scripts/cups-test-server");

// Gives an empty string when the program cannot be started, which the callers' patterns then fail
// to match.
QString output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The host in the job's URI only names the job; the connection goes to the server libcups
// currently uses. Without a response the map is empty, and of attributes sharing a name the last
// one stays.
QMap<QByteArray, QByteArray> attributesOfJob(int id) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  // cupsDoRequest frees the request itself, so only the response is deleted here.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  QMap<QByteArray, QByteArray> attributes;
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    // Separators between attribute groups have no name.
    if (!ippGetName(a)) continue;
    // Longer values are cut to fit this buffer.
    char value[1024];
    ippAttributeString(a, value, sizeof value);
    attributes.insert(ippGetName(a), value);
  }
  ippDelete(response);
  return attributes;
}

// A job without a numeric "copies" attribute counts as one copy.
int jobCopies(int id) {
  bool ok = false;
  const int copies = attributesOfJob(id).value("copies").toInt(&ok);
  return ok ? copies : 1;
}

}  // namespace

bool CupsTestServer::start() {
  if (!dir_.isValid()) return false;
  QProcess script;
  // The scheduler stops by itself should this process end without stopping it. The script
  // tries twice and says why it failed, with the logs, which go with the folder.
  script.start(kScript, {QStringLiteral("start"), dir_.path(),
                         QString::number(QCoreApplication::applicationPid())});
  // Also false when the script could not be started at all, not only after three minutes.
  const bool finished = script.waitForFinished(180000);
  if (!finished || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
    if (!finished) {
      script.kill();
      script.waitForFinished();
    }
    qWarning("cups-test-server start failed:\n%s", script.readAllStandardError().constData());
    // Whatever it had started, should it have been cut short.
    QProcess::execute(kScript, {QStringLiteral("stop"), dir_.path()});
    return false;
  }
  // Set only after success, since a failed start has already run the script's stop and stop() then
  // has nothing left to do.
  started_ = true;
  // For example, export HOME='/tmp/x' sets HOME to /tmp/x, without the quotes.
  static const QRegularExpression exportLine(QStringLiteral("^export (\\w+)='(.*)'$"));
  for (const QString& line : QString::fromUtf8(script.readAllStandardOutput()).split(u'\n')) {
    if (const QRegularExpressionMatch match = exportLine.match(line); match.hasMatch()) {
      // Child processes started later inherit these variables as well.
      qputenv(match.captured(1).toLatin1(), match.captured(2).toLocal8Bit());
    } else if (line.startsWith(QLatin1String("unset "))) {
      for (const QString& name : line.mid(6).split(u' ', Qt::SkipEmptyParts))
        qunsetenv(name.toLatin1());
    }
  }
  return true;
}

// The flag falls before the script runs, so the destructor does nothing after an explicit stop.
// The environment set by start() is not restored.
void CupsTestServer::stop() {
  if (!started_) return;
  started_ = false;
  QProcess::execute(kScript, {QStringLiteral("stop"), dir_.path()});
}

// The folder's existence decides the layout: YYF_IPP with a folder out/ipp/YYF_IPP gives the
// newest PDF in it, while YYF_PDF without one gives out/YYF_PDF.pdf.
QString CupsTestServer::outputOf(const QString& queue) const {
  const QDir driverless(dir_.filePath(QStringLiteral("out/ipp/") + queue));
  if (driverless.exists()) {
    // A driverless printer keeps each document it received, named by its job.
    const QFileInfoList kept =
        driverless.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    // QDir::Time sorts newest first. With nothing received, the path still points into the
    // printer's folder instead of being empty.
    return kept.isEmpty() ? driverless.filePath(QStringLiteral("none.pdf"))
                          : kept.first().filePath();
  }
  return dir_.filePath(queue == QLatin1String("YYF_File")
                           ? QStringLiteral("out/YYF_File.prn")
                           : QStringLiteral("out/%1.pdf").arg(queue));
}

// Meant for comparing two snapshots: the exists/absent mark keeps an empty file distinct from a
// missing one.
QByteArray CupsTestServer::userSettings() const {
  QByteArray settings;
  for (const QString& path : {dir_.filePath(QStringLiteral("home/.cups/lpoptions")),
                              dir_.filePath(QStringLiteral("client/lpoptions"))}) {
    QFile file(path);
    settings += path.toUtf8() + (file.open(QIODevice::ReadOnly) ? " exists\n" + file.readAll()
                                                                : QByteArray(" absent\n"));
  }
  return settings;
}

// Empty when the server names no default. The name is copied before the response that owns it is
// deleted.
QString CupsTestServer::serverDefault() const {
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  QString name;
  if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-name", IPP_TAG_NAME))
    name = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
  ippDelete(response);
  return name;
}

// Removes files but keeps the folders, because outputOf() recognises a driverless printer by its
// folder.
void CupsTestServer::clearOutput() const {
  QStringList folders{QStringLiteral("out")};
  const QDir driverless(dir_.filePath(QStringLiteral("out/ipp")));
  for (const QString& printer : driverless.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    folders << QStringLiteral("out/ipp/") + printer;
  for (const QString& folder : folders) {
    QDir out(dir_.filePath(folder));
    for (const QString& name : out.entryList(QDir::Files)) out.remove(name);
  }
}

bool CupsTestServer::run(const QString& program, const QStringList& arguments) const {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Asks for the jobs of all users, finished ones included. cups_job_t has no copies field, so each
// job costs one more request.
QList<Job> CupsTestServer::jobs() const {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  QList<Job> result;
  for (int i = 0; i < count; ++i)
    result << Job{jobs[i].id, QString::fromUtf8(jobs[i].dest), QString::fromUtf8(jobs[i].title),
                  jobs[i].state, jobCopies(jobs[i].id)};
  cupsFreeJobs(count, jobs);
  return result;
}

QMap<QByteArray, QByteArray> CupsTestServer::jobAttributes(int id) const {
  return attributesOfJob(id);
}

// Cancelled and aborted jobs rank at or above IPP_JSTATE_CANCELED too, so true means ended, not
// printed. An empty job list is done at once, so submit the job before calling this.
bool CupsTestServer::waitForJobs() const {
  const QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    bool done = true;
    for (const Job& job : jobs()) done = done && job.state >= IPP_JSTATE_CANCELED;
    if (done) return true;
    QThread::msleep(50);
  }
  return false;
}

// Gives -1 when pdfinfo reports no page count.
int PdfFile::pages() const {
  static const QRegularExpression line(QStringLiteral("^Pages:\\s+(\\d+)"),
                                       QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(output(QStringLiteral("pdfinfo"), {path}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Given a page range, pdfinfo writes lines such as "Page    1 size: 595.276 x 841.89 pts", whose
// padding varies; hence \s+. Without a match the size is invalid.
QSizeF PdfFile::pageSize(int page) const {
  const QString number = QString::number(page);
  const QRegularExpression line(
      QStringLiteral("^Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+)").arg(number),
      QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match =
      line.match(output(QStringLiteral("pdfinfo"),
                        {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path}));
  return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                          : QSizeF();
}

QList<QStringList> PdfFile::imageListing() const {
  QProcess list;
  list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
  if (!list.waitForFinished(60000)) return {};
  // Two header lines, then a row per showing.
  QList<QStringList> rows;
  const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n');
  for (qsizetype i = 2; i < lines.size(); ++i)
    rows << lines[i].simplified().split(u' ', Qt::SkipEmptyParts);
  return rows;
}

namespace {

// The listing's rows of images themselves, without their masks.
QList<QStringList> imageRows(const PdfFile& pdf) {
  QList<QStringList> rows;
  // The count keeps columns 3 and 4, width and height, within range, and drops the empty row left
  // by the listing's final newline.
  for (const QStringList& columns : pdf.imageListing())
    if (columns.size() > 4 && columns[2] == QLatin1String("image")) rows << columns;
  return rows;
}

}  // namespace

QList<int> PdfFile::imagePages() const {
  QList<int> pages;
  for (const QStringList& row : imageRows(*this)) pages << row[0].toInt();
  return pages;
}

// Sizes in the images' own pixels, not as placed on the page, in the same order as imagePages().
QList<QSize> PdfFile::imageSizes() const {
  QList<QSize> sizes;
  for (const QStringList& row : imageRows(*this)) sizes << QSize(row[3].toInt(), row[4].toInt());
  return sizes;
}

// -singlefile leaves the page number out of the file name, so the result is exactly prefix.ppm.
// The image is loaded before the temporary folder goes; if rendering fails it is null.
QImage PdfFile::render(int page) const {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  const QString number = QString::number(page);
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"), number,
                     QStringLiteral("-l"), number, QStringLiteral("-singlefile"), path, prefix});
  return QImage(prefix + QStringLiteral(".ppm"));
}

// qpdf exits with non-zero for warnings too, so these also fail the check. Its messages go to the
// test's stderr.
bool PdfFile::qpdfCheckPasses() const {
  QProcess check;
  check.setStandardOutputFile(QProcess::nullDevice());
  check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
  return check.waitForFinished(60000) && check.exitStatus() == QProcess::NormalExit &&
         check.exitCode() == 0;
}

QRect boundsOf(const QImage& page, QRgb colour) {
  // For red, (255,127,127) still matches but (255,128,128) does not, so an edge pixel blended half
  // with white is left out.
  const auto near = [colour](QRgb pixel) {
    return std::abs(qRed(pixel) - qRed(colour)) < 128 &&
           std::abs(qGreen(pixel) - qGreen(colour)) < 128 &&
           std::abs(qBlue(pixel) - qBlue(colour)) < 128;
  };
  QRect bounds;
  // RGB32 lets each scan line be read as an array of QRgb.
  const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    int first = -1, last = -1;
    for (int x = 0; x < rgb.width(); ++x)
      if (near(line[x])) {
        if (first < 0) first = x;
        last = x;
      }
    // A row matching from x = 10 to 19 adds a span 10 wide, with any gaps inside it. Uniting with
    // the initial null rectangle yields the span itself; no match at all leaves the result null.
    if (first >= 0) bounds |= QRect(first, y, last - first + 1, 1);
  }
  return bounds;
}

// Compares edges, not sizes: (10,10 100x50) against (11,10 99x50) differs by 1 at the left and by
// 0 at the right.
bool near(const QRect& actual, const QRect& expected, int tolerance) {
  return qAbs(actual.left() - expected.left()) <= tolerance &&
         qAbs(actual.top() - expected.top()) <= tolerance &&
         qAbs(actual.right() - expected.right()) <= tolerance &&
         qAbs(actual.bottom() - expected.bottom()) <= tolerance;
}

QByteArray describe(const QRect& rect) {
  return QStringLiteral("(%1,%2 %3x%4)")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height())
      .toUtf8();
}

// Orientation counts: 595 x 842 does not equal 842 x 595.
bool sameSheet(QSizeF actual, QSizeF expected) {
  return qAbs(actual.width() - expected.width()) < 1.0 &&
         qAbs(actual.height() - expected.height()) < 1.0;
}

QByteArray describe(QSizeF sheet) {
  return QStringLiteral("%1 x %2").arg(sheet.width()).arg(sheet.height()).toUtf8();
}

// x on the landscape page runs up the sheet, and y becomes the distance from its left edge. On A4,
// 841.89 points make a long side of 2970, so (100,200 300x400) lands at (200,2570 400x300), since
// 2970 - 100 - 300 = 2570.
QRect onPortraitSheet(const QRect& rect, QSizeF sheetPoints) {
  const int longSide = qRound(sheetPoints.height() * 254.0 / 72.0);
  return QRect(rect.y(), longSide - rect.x() - rect.width(), rect.height(), rect.width());
}

}  // namespace yyf::testing
