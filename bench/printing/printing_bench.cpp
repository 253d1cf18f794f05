// Spooling camera-sized photos, one per page: the printer component (picture store, the tool's
// own PDF with each photo's bytes, streamed to CUPS) against lp handing the same JPEG files to
// CUPS' own image filter. Both
// go to the PDF queue of the tests' own scheduler (scripts/cups-test-server, started in DIR with
// its export lines in the environment); a run ends when the spooler has finished the job. Peak
// memory is the client's (the bench process's child) and the largest of the spooler's filter
// processes.
//
//   printing_bench --server DIR [--runs R] <photo.jpg>...
// With --tool the whole tool does the same from its window, on A4 portrait with automatic rotation:
// the photos' folder opened, all of them selected, stepped through with "下一张" and printed; its
// private folder's peak and the time until the spooler has the job are printed beside lp's.
//   printing_bench --server DIR --tool <photo.jpg>...

#include "app/event_table.h"
#include "app/life_cycle.h"
#include "app/services.h"
#include "browse/folder_scan.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/temp_folder.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_store.h"
#include "platform/printing/printer_object.h"

#include "support/bench_tool.h"
#include "support/picture_size.h"
#include "support/report.h"
#include "support/timing.h"

#include <cups/cups.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yyf::bench;

namespace {

const QString kQueue = QStringLiteral("YYF_PDF");

struct Result {
  double wallSeconds = 0;
  double clientSeconds = 0;
  double clientPeakMb = 0;
  double filterPeakMb = 0;
  double outputMb = 0;
  bool ok = false;
};

// The child that prints: every file on its own page, filling the printable width of A4.
int spool(const QStringList& files) {
  yyf::PictureStore store;
  std::vector<int> handles;
  for (const QString& file : files) handles.push_back(store.load(file));
  yyf::TempFolder temp;
  yyf::PrinterObject printer(store, temp, nullptr);
  if (!printer.startPrinting(false, false, 0)) return 1;
  for (int handle : handles) {
    const QSize size = store.size(handle);
    const int width = 2000;
    const int height = size.isEmpty() ? 0 : width * size.height() / size.width();
    printer.drawPictureCopies(handle, {{QRectF(0, 0, width, height), QRectF()}});
    printer.newPage();
  }
  printer.endPrinting();
  return 0;
}

// The child that prints from the tool's window; prints "print_s S folder_peak_mb M".
int printFromWindow(const QStringList& files) {
  using namespace yyf;
  BenchTool b;
  MainWindow* window = b.window.get();
  Tool& tool = b.tool;
  BindEvents(tool);
  OnWindowCreated(tool);
  window->show();
  ComboBox& printers = *window->组合框_打印机;
  if (printers.findText(kQueue) < 0) {
    std::fprintf(stderr, "no printer %s\n", qPrintable(kQueue));
    return 1;
  }
  printers.writeSelection(printers.findText(kQueue));
  window->目录框1->writeCurrentDirectory(QFileInfo(files[0]).absolutePath());
  ScanFolder(tool);
  FileListView& list = b.list;
  if (list.count() != files.size()) {
    std::fprintf(stderr, "the folder lists %d files, not %d\n", list.count(), int(files.size()));
    return 1;
  }
  // A click on the last photo, then Shift+Home: everything selected, the first photo on show.
  list.scrollTo(list.model()->index(list.count() - 1, 0));
  const QPointF at = list.visualRect(list.model()->index(list.count() - 1, 0)).center();
  const QPointF global = list.viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(list.viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
  QApplication::sendEvent(list.viewport(), &release);
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ShiftModifier);
  QApplication::sendEvent(&list, &home);
  if (tool.state.PictureFiles.count() != files.size() || tool.state.CurrentIndex != 1) {
    std::fprintf(stderr, "selected %d, on show %d\n", tool.state.PictureFiles.count(),
                 tool.state.CurrentIndex);
    return 1;
  }
  while (window->按钮_下一张->isEnabled()) window->按钮_下一张->click();

  // The private folder's size, sampled as the dialog is answered and after the job.
  const QString privateFolder = b.services.tempFolder.path();
  qint64 folderPeak = 0;
  const auto sampleFolder = [&] {
    qint64 bytes = 0;
    for (QDirIterator it(privateFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
      bytes += it.nextFileInfo().size();
    folderPeak = std::max(folderPeak, bytes);
  };
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    sampleFolder();
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  answer.start(20);
  QElapsedTimer clock;
  clock.start();
  window->按钮_打印->click();
  const double seconds = clock.elapsed() / 1000.0;
  sampleFolder();
  std::printf("print_s %.3f folder_peak_mb %.1f\n", seconds, folderPeak / 1048576.0);
  return 0;
}

int parentOf(int pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // "pid (comm) state ppid ...": comm may hold spaces, not a closing parenthesis then a space.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(") ") + 2).split(' ');
  return fields.size() > 1 ? fields[1].toInt() : -1;
}

// The largest peak of the scheduler's children (its filters) seen now.
double filterPeakMb(int cupsd) {
  long peak = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const int pid = entry.toInt(&number);
    if (number && parentOf(pid) == cupsd) peak = std::max(peak, peakRssKbOf(pid));
  }
  return peak / 1024.0;
}

// Every job the scheduler holds has finished (completed, cancelled or aborted).
bool jobsDone() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  bool done = count >= 0;
  for (int i = 0; i < count; ++i) done = done && jobs[i].state >= IPP_JSTATE_CANCELED;
  cupsFreeJobs(count, jobs);
  return done;
}

// What the queues wrote: a run's PDF of 24 MP pages is large.
void clearOutput(const QString& server) {
  const QDir out(server + QStringLiteral("/out"));
  for (const QString& name : out.entryList(QDir::Files)) QFile::remove(out.filePath(name));
}

Result run(const QString& server, const QStringList& command) {
  Result result;
  clearOutput(server);
  const QDir out(server + QStringLiteral("/out"));
  QFile pidFile(server + QStringLiteral("/cupsd.pid"));
  bool cupsdRead = false;
  const int cupsd =
      pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toInt(&cupsdRead) : 0;
  const auto sample = [&] {
    if (cupsdRead) result.filterPeakMb = std::max(result.filterPeakMb, filterPeakMb(cupsd));
  };

  QElapsedTimer clock;
  clock.start();
  const ChildResult client = runChild(command, 0, sample);
  result.clientSeconds = client.wallMs / 1000.0;
  result.clientPeakMb = client.peakKb / 1024.0;
  bool done = false;
  while (!done && clock.elapsed() < 600000) {
    sample();
    done = jobsDone();
    if (!done) usleep(10000);
  }
  result.wallSeconds = clock.elapsed() / 1000.0;
  result.outputMb = QFileInfo(out.filePath(kQueue + QStringLiteral(".pdf"))).size() / 1048576.0;
  result.ok = done && client.ok;
  return result;
}

template <typename Field>
double medianOf(const std::vector<Result>& results, Field field) {
  std::vector<double> values;
  for (const Result& r : results) values.push_back(r.*field);
  return median(values);
}

// The photos a PDF carries as their own bytes: how many of pdfimages -j's streams are one of the
// files from its first table on (metadata left out), and how many images there are.
struct Carried {
  int identical = 0;
  int images = 0;
};

Carried carriedPhotos(const QString& pdf, const QStringList& files) {
  QSet<QByteArray> bodies;
  for (const QString& file : files) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = f.readAll();
    bodies.insert(QCryptographicHash::hash(bytes.mid(bytes.indexOf(QByteArray("\xFF\xDB", 2))),
                                           QCryptographicHash::Sha256));
  }
  QTemporaryDir out;
  QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, out.filePath("im")});
  Carried carried;
  for (const QString& name : QDir(out.path()).entryList(QDir::Files)) {
    ++carried.images;
    QFile f(out.filePath(name));
    if (!name.endsWith(QLatin1String(".jpg")) || !f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = f.readAll();
    const QByteArray body = bytes.mid(bytes.indexOf(QByteArray("\xFF\xDB", 2)));
    carried.identical +=
        bodies.contains(QCryptographicHash::hash(body, QCryptographicHash::Sha256));
  }
  return carried;
}

// The whole tool once against lp once.
int compareWholeTool(const QString& server, const QStringList& files) {
  const QStringList ours = {QCoreApplication::applicationFilePath(), QStringLiteral("--window")};
  const QStringList lp = QStringList{QStringLiteral("lp"), QStringLiteral("-d"), kQueue,
                                     QStringLiteral("-o"), QStringLiteral("fit-to-page")} +
                         files;
  clearOutput(server);
  QElapsedTimer clock;
  clock.start();
  const ChildResult tool = runChild(ours + files, kCaptureOutput);
  QHash<QByteArray, double> values;
  const QList<QByteArray> words = tool.output.simplified().split(' ');
  for (int i = 0; i + 1 < words.size(); i += 2) values.insert(words[i], words[i + 1].toDouble());
  const double exited = clock.elapsed() / 1000.0;
  while (!jobsDone() && clock.elapsed() < 1800000) usleep(10000);
  // From the click on the print button until the spooler is done.
  const double done = values.value("print_s") + clock.elapsed() / 1000.0 - exited;
  const QString document = server + QStringLiteral("/out/") + kQueue + QStringLiteral(".pdf");
  const double documentMb = QFileInfo(document).size() / 1048576.0;
  const Carried carried = carriedPhotos(document, files);
  qint64 corpusBytes = 0;
  for (const QString& file : files) corpusBytes += QFileInfo(file).size();
  const Result cups = run(server, lp);
  clearOutput(server);

  section(QStringLiteral("printing: the whole tool, A4 portrait with automatic rotation"));
  note(QStringLiteral("%1 camera photos selected, stepped through with next, printed to %2")
           .arg(files.size())
           .arg(kQueue));
  const QString against = QStringLiteral("lp -o fit-to-page (until the spooler has the job)");
  compare("until the spooler has the job", values.value("print_s"), against, cups.clientSeconds,
          "s", Aim::atMost(2));
  compare("until the spooler is done", done, "lp -o fit-to-page (until the spooler is done)",
          cups.wallSeconds, "s", Aim::atMost(0.5));
  figure("peak size of the private folder", values.value("folder_peak_mb"), "MB", Aim::atMost(64));
  figure("client peak memory (start-up, selection, stepping, printing)", tool.peakKb / 1024.0, "MB",
         Aim::below(150));
  compare("document the spooler received", documentMb, "the JPEG files it carries",
          corpusBytes / 1048576.0, "MB", Aim::atMost(1.05));
  figure("pages carrying their photo's own bytes (pdfimages -j)", carried.identical, "",
         Aim::atLeast(files.size()));
  figure("  images in the document", carried.images, "", Aim::info());
  if (!tool.ok || !cups.ok || !values.contains("print_s")) {
    note(QStringLiteral("FAILED: tool %1, lp %2").arg(tool.ok).arg(cups.ok));
    return 1;
  }
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: printing_bench --server DIR [--runs R] <photo.jpg>...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && QByteArray(argv[1]) == "--spool") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return spool(app.arguments().mid(2));
  }
  if (argc >= 2 && QByteArray(argv[1]) == "--window") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return printFromWindow(app.arguments().mid(2));
  }
  // The parent stays small: a child's peak memory starts at what its parent holds.
  QCoreApplication app(argc, argv);
  QStringList arguments = app.arguments().mid(1);
  QString server;
  int runs = 1;
  bool wholeTool = false;
  while (arguments.size() >= 2 && arguments[0].startsWith(QLatin1String("--"))) {
    if (arguments[0] == QLatin1String("--tool")) {
      wholeTool = true;
      arguments.removeFirst();
      continue;
    }
    if (arguments[0] == QLatin1String("--server"))
      server = arguments[1];
    else if (arguments[0] == QLatin1String("--runs"))
      runs = std::max(1, arguments[1].toInt());
    else
      return usage();
    arguments = arguments.mid(2);
  }
  const QStringList files = arguments;
  if (server.isEmpty() || files.isEmpty()) return usage();
  if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
    std::fprintf(stderr,
                 "CUPS_SERVER is not set: eval the export lines of "
                 "scripts/cups-test-server start DIR first\n");
    return 2;
  }
  qint64 corpusBytes = 0;
  for (const QString& file : files) corpusBytes += QFileInfo(file).size();

  if (wholeTool) return compareWholeTool(server, files);
  const QStringList ours =
      QStringList{app.applicationFilePath(), QStringLiteral("--spool")} + files;
  const QStringList lp = QStringList{QStringLiteral("lp"), QStringLiteral("-d"), kQueue,
                                     QStringLiteral("-o"), QStringLiteral("fit-to-page")} +
                         files;
  std::vector<Result> component, cups;
  for (int i = 0; i < runs; ++i) {
    component.push_back(run(server, ours));
    cups.push_back(run(server, lp));
  }
  clearOutput(server);

  section(QStringLiteral("printing: spooling photos, one per page"));
  const QSize photo = yyf::bench::PicturePixelSize(files[0]);
  note(QStringLiteral("%1 pages of %2x%3 JPEG photos (%4 MB of files) to %5, median of %6 run(s)")
           .arg(files.size())
           .arg(photo.width())
           .arg(photo.height())
           .arg(corpusBytes / 1048576.0, 0, 'f', 1)
           .arg(kQueue)
           .arg(runs));
  const QString against = QStringLiteral("lp -o fit-to-page (CUPS imagetopdf)");
  compare("wall time until the spooler is done", medianOf(component, &Result::wallSeconds), against,
          medianOf(cups, &Result::wallSeconds), "s", Aim::info());
  compare("client time", medianOf(component, &Result::clientSeconds), against,
          medianOf(cups, &Result::clientSeconds), "s", Aim::info());
  compare("client peak memory", medianOf(component, &Result::clientPeakMb), against,
          medianOf(cups, &Result::clientPeakMb), "MB", Aim::info());
  compare("largest filter peak memory", medianOf(component, &Result::filterPeakMb), against,
          medianOf(cups, &Result::filterPeakMb), "MB", Aim::info());
  compare("PDF written by the queue", medianOf(component, &Result::outputMb), against,
          medianOf(cups, &Result::outputMb), "MB", Aim::info());
  const auto failed = [](const std::vector<Result>& results) {
    return std::count_if(results.begin(), results.end(), [](const Result& r) { return !r.ok; });
  };
  if (failed(component) || failed(cups)) {
    note(QStringLiteral("FAILED runs: printer component %1, lp %2 (see %3/log)")
             .arg(failed(component))
             .arg(failed(cups))
             .arg(server));
    return 1;
  }
  return 0;
}
