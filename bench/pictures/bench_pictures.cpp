// Measures the picture layer on the corpus of make_corpus, side by side with
// the best tools for the same work, and prints ratios:
//   bench_pictures <corpus-dir>
// Every figure is the best of three runs over all files.

#include "platform/files/file_io.h"
#include "platform/files/temp_folder.h"
#include "platform/pictures/bitmap_object.h"
#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_store.h"
#include "render/picture_loading.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <functional>

using namespace yyf;

namespace {

constexpr int kRuns = 3;

double bestSeconds(const std::function<void()>& work) {
  double best = 1e99;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer timer;
    timer.start();
    work();
    best = std::min(best, timer.nsecsElapsed() / 1e9);
  }
  return best;
}

bool run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);
  return process.waitForFinished(-1) && process.exitCode() == 0;
}

double eachFile(const QStringList& files, const std::function<void(const QString&)>& work) {
  return bestSeconds([&] {
    for (const QString& f : files) work(f);
  });
}

void line(const char* what, double ours, double theirs, const char* against, const char* aim) {
  std::printf("%-44s %8.3f s  %-28s %8.3f s  ratio %6.2f  (aim %s)\n", what, ours, against, theirs,
              ours / theirs, aim);
}

// VmHWM, not getrusage: Linux hands a child its parent's maximum RSS.
long peakRssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Child mode: load, draw and release 100 pictures one after another.
int memoryRun(const QStringList& files) {
  const long before = peakRssKb();
  PictureStore store;
  for (int i = 0; i < 100; ++i) {
    const int handle = store.load(files[i % files.size()]);
    store.image(handle, QSize(594, 420));
    store.release(handle);
  }
  std::printf("%ld %ld\n", before, peakRssKb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 3 && args[1] == "--memory") return memoryRun(args.mid(2));
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: bench_pictures <corpus-dir>\n");
    return 2;
  }
  const QDir dir(args[1]);
  QStringList jpegs, all;
  for (const QString& name : dir.entryList({"*.jpg"}, QDir::Files, QDir::Name))
    jpegs << dir.filePath(name);
  all = jpegs;
  for (const QString& name : dir.entryList({"*.png"}, QDir::Files, QDir::Name))
    all << dir.filePath(name);
  if (jpegs.isEmpty()) {
    std::fprintf(stderr, "no corpus in %s (run make_corpus first)\n", qPrintable(args[1]));
    return 1;
  }
  qint64 megapixels = 0;
  for (const QString& f : jpegs) megapixels += qint64(PicturePixelWidth(f)) * PicturePixelHeight(f);
  std::printf("corpus: %lld JPEGs, %.0f megapixels in all, %lld PNGs\n\n", qlonglong(jpegs.size()),
              megapixels / 1e6, qlonglong(all.size() - jpegs.size()));

  // Thumbnails: read the file, decode covering 80 x 80.
  const double thumbs =
      eachFile(jpegs, [](const QString& f) { decodePicture(readWholeFile(f), QSize(80, 80)); });
  const double djpeg = eachFile(jpegs, [](const QString& f) {
    run("djpeg", {"-scale", "1/8", f});
  });
  const double djpegFast = eachFile(jpegs, [](const QString& f) {
    run("djpeg", {"-scale", "1/8", "-dct", "fast", "-nosmooth", f});
  });
  const QString vipsOut = QDir::tempPath() + "/yyf-bench-thumb.jpg";
  const double vips = eachFile(jpegs, [&](const QString& f) {
    run("vipsthumbnail", {f, "-s", "80", "-o", vipsOut});
  });
  QFile::remove(vipsOut);
  line("thumbnail decode (80 px)", thumbs, djpeg, "djpeg -scale 1/8", "<= 1.15");
  line("thumbnail decode (80 px)", thumbs, vips, "vipsthumbnail -s 80", "< 1");
  line("djpeg 1/8 fast DCT, no fancy upsampling", djpegFast, djpeg, "djpeg -scale 1/8", "measure");

  // Header reads against full decodes of the same files.
  const double headers = eachFile(all, [](const QString& f) {
    PicturePixelWidth(f);
    PicturePixelHeight(f);
  });
  const double full = eachFile(all, [](const QString& f) { decodePicture(readWholeFile(f)); });
  std::printf("%-44s %8.4f s  %-28s %8.3f s  speed-up %6.0f x  (aim >= 50 x)\n",
              "header size read (width + height)", headers, "full decode", full, full / headers);

  // One turn against one full decode written as BMP (what ConvertToBmp does).
  TempFolder temp;
  const QString bmp = temp.path() + "bench.bmp";
  temp.recordWritten(bmp);
  const double convert = eachFile(jpegs, [&](const QString& f) { ConvertToBmp(f, bmp); });
  const double turn = eachFile(jpegs, [&](const QString& f) {
    BitmapObject work;
    ConvertToBmp(f, bmp);
    work.loadBmp(bmp);
    work.rotateClockwise();
    writeFile(bmp, work.data());
  });
  PictureStore store;
  const double rotateEntry = eachFile(jpegs, [&](const QString& f) {
    PictureEntry entry;
    entry.Path = f;
    entry.Picture = store.load(f);
    BitmapObject work;
    RotateEntryClockwise(entry, store, temp, work);
    store.release(entry.Picture);
    deleteFile(entry.Path);
  });
  const double load = eachFile(jpegs, [&](const QString& f) { store.release(store.load(f)); });
  line("one turn (decode, turn, write BMP)", turn, convert, "full decode + BMP write", "<= 1.3");
  line("RotateEntryClockwise incl. both loads", rotateEntry, convert + load,
       "decode+BMP write+load", "info");

  // Peak memory in a fresh process.
  QProcess child;
  child.start(app.applicationFilePath(), QStringList{"--memory"} + jpegs);
  child.waitForFinished(-1);
  const QList<QByteArray> rss = child.readAllStandardOutput().trimmed().split(' ');
  if (rss.size() == 2)
    std::printf("%-44s %8.0f MB  (process at start %.0f MB; aim < 300 MB)\n",
                "peak RSS, 100 pictures loaded + released", rss[1].toDouble() / 1024,
                rss[0].toDouble() / 1024);
  return 0;
}
