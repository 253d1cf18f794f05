// Spooling camera-sized photos, one per page: the printer component (picture store, full decode,
// Qt's PDF through CUPS) against lp handing the same JPEG files to CUPS' own image filter. Both
// go to the PDF queue of the tests' own scheduler; a run ends when the spooler has finished the
// job. Peak memory is the client's (the bench process's child) and the largest of the spooler's
// filter processes.
//
//   printing_bench [--pages N] [--size WxH] [--runs R]

#include "platform/pictures/picture_store.h"
#include "platform/printing/printer_object.h"

#include "cups_test_server.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Options {
  int pages = 20;
  QSize size{6000, 4000};  // 24 megapixels
  int runs = 1;
};

struct Result {
  double wallSeconds = 0;
  double clientSeconds = 0;
  double clientPeakMb = 0;
  double filterPeakMb = 0;
  double outputMb = 0;
  bool ok = false;
};

// A photo-like picture: smooth colour fields with grain, so that it compresses like one.
void writePhoto(const QString& path, QSize size, quint32 seed) {
  QImage image(size, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  const int cx = random.bounded(size.width()), cy = random.bounded(size.height());
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int grain = int(random.bounded(24u)) - 12;
      const int d = (std::abs(x - cx) + std::abs(y - cy)) / 24;
      line[x] = qRgb(std::clamp((x * 255 / size.width()) + grain, 0, 255),
                     std::clamp((d % 256) + grain, 0, 255),
                     std::clamp((y * 255 / size.height()) + grain, 0, 255));
    }
  }
  image.save(path, "JPEG", 90);
}

QStringList corpus(const Options& options) {
  const QString dir = QStringLiteral("%1/corpus-%2x%3")
                          .arg(QCoreApplication::applicationDirPath())
                          .arg(options.size.width())
                          .arg(options.size.height());
  QDir().mkpath(dir);
  QStringList files;
  for (int i = 1; i <= options.pages; ++i) {
    const QString path = QStringLiteral("%1/photo-%2.jpg").arg(dir).arg(i, 2, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(path)) writePhoto(path, options.size, quint32(i));
    files << path;
  }
  return files;
}

// The child that prints: every file on its own page, filling the printable width of A4.
int spool(const QStringList& files) {
  yyf::PictureStore store;
  std::vector<int> handles;
  for (const QString& file : files) handles.push_back(store.load(file));
  yyf::PrinterObject printer([&store](int handle) { return store.fullImage(handle); }, nullptr);
  if (!printer.startPrinting(false, false, 0)) return 1;
  for (int handle : handles) {
    const QSize size = store.size(handle);
    const int width = 2000;
    const int height = size.isEmpty() ? 0 : width * size.height() / size.width();
    printer.drawPicture(handle, 0, 0, width, height);
    printer.newPage();
  }
  printer.endPrinting();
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

double peakRssMb(int pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
  return 0;
}

// The largest peak of the scheduler's children (its filters) seen so far.
double filterPeakMb(int cupsd) {
  double peak = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const int pid = entry.toInt(&number);
    if (number && parentOf(pid) == cupsd) peak = std::max(peak, peakRssMb(pid));
  }
  return peak;
}

Result run(const yyf::testing::CupsTestServer& server, const QStringList& command) {
  Result result;
  server.clearOutput();
  bool cupsdRead = false;
  const int cupsd = [&] {
    QFile file(server.dir() + QStringLiteral("/cupsd.pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt(&cupsdRead) : 0;
  }();

  QElapsedTimer clock;
  clock.start();
  const pid_t child = fork();
  if (child == 0) {
    std::vector<QByteArray> arguments;
    for (const QString& argument : command) arguments.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // lp tells the request id; the table is all the bench prints.
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (cupsdRead) result.filterPeakMb = std::max(result.filterPeakMb, filterPeakMb(cupsd));
    usleep(10000);
  }
  result.clientSeconds = clock.elapsed() / 1000.0;
  result.clientPeakMb = usage.ru_maxrss / 1024.0;
  QElapsedTimer spooler;
  spooler.start();
  bool done = false;
  while (!done && spooler.elapsed() < 600000) {
    if (cupsdRead) result.filterPeakMb = std::max(result.filterPeakMb, filterPeakMb(cupsd));
    done = true;
    for (const yyf::testing::Job& job : server.jobs()) done = done && job.state >= 7;
    if (!done) usleep(10000);
  }
  result.wallSeconds = clock.elapsed() / 1000.0;
  result.outputMb = QFileInfo(server.outputOf(QStringLiteral("YYF_PDF"))).size() / 1048576.0;
  result.ok = done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

void print(QTextStream& out, const QString& name, const Result& r) {
  out << QStringLiteral("%1 %2 %3 %4 %5 %6%7\n")
             .arg(name, -24)
             .arg(r.wallSeconds, 9, 'f', 2)
             .arg(r.clientSeconds, 12, 'f', 2)
             .arg(r.clientPeakMb, 12, 'f', 0)
             .arg(r.filterPeakMb, 12, 'f', 0)
             .arg(r.outputMb, 10, 'f', 1)
             .arg(r.ok ? QString() : QStringLiteral("  (failed)"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList arguments = app.arguments().mid(1);
  if (arguments.value(0) == QLatin1String("--spool")) return spool(arguments.mid(1));

  Options options;
  for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--pages")) options.pages = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--runs")) options.runs = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--size")) {
      const QStringList wh = arguments[i + 1].split(u'x');
      options.size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    }
  }

  QTextStream out(stdout);
  const QStringList files = corpus(options);
  qint64 corpusBytes = 0;
  for (const QString& file : files) corpusBytes += QFileInfo(file).size();

  yyf::testing::CupsTestServer server;
  if (!server.start()) {
    out << "could not start the test scheduler\n";
    return 1;
  }
  out << QStringLiteral("%1 pages of %2x%3 JPEG photos (%4 MB of files) to YYF_PDF, %5 run(s)\n\n")
             .arg(options.pages)
             .arg(options.size.width())
             .arg(options.size.height())
             .arg(corpusBytes / 1048576.0, 0, 'f', 1)
             .arg(options.runs);
  out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
             .arg(QString(), -24)
             .arg(QStringLiteral("wall s"), 9)
             .arg(QStringLiteral("client s"), 12)
             .arg(QStringLiteral("client MB"), 12)
             .arg(QStringLiteral("filter MB"), 12)
             .arg(QStringLiteral("output MB"), 10);
  out.flush();

  const QStringList ours =
      QStringList{app.applicationFilePath(), QStringLiteral("--spool")} + files;
  const QStringList lp =
      QStringList{QStringLiteral("lp"), QStringLiteral("-d"), QStringLiteral("YYF_PDF"),
                  QStringLiteral("-o"), QStringLiteral("fit-to-page")} +
      files;
  Result best[2];
  for (int i = 0; i < options.runs; ++i) {
    const Result a = run(server, ours);
    const Result b = run(server, lp);
    print(out, QStringLiteral("printer component"), a);
    print(out, QStringLiteral("lp (CUPS imagetopdf)"), b);
    out.flush();
    if (i == 0 || a.wallSeconds < best[0].wallSeconds) best[0] = a;
    if (i == 0 || b.wallSeconds < best[1].wallSeconds) best[1] = b;
  }
  out << QStringLiteral("\nbest wall time, printer component / lp: %1\n")
             .arg(best[0].wallSeconds / best[1].wallSeconds, 0, 'f', 2);
  return 0;
}
