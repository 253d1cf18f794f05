// Measures the picture layer on the corpus of `make_corpus pictures`, side by side with the best
// tools for the same work, and prints ratios:
//   bench_pictures [--runs N] <corpus-dir>
// Every time is the median of N runs (3 unless told) over all files.

#include "platform/files/file_io.h"
#include "platform/pictures/picture_decoder.h"
#include "platform/pictures/picture_store.h"

#include "support/picture_size.h"
#include "support/report.h"
#include "support/timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace yyf;
using namespace yyf::bench;

namespace {

// Shared by the timing helpers below. main may replace it, but only before the first timing, so
// every figure of one invocation uses the same count.
int runs = 3;
// Stays true once any child command fails in any run. main reads it after the last external tool,
// because a command that dies early would otherwise count as a fast one.
bool toolFailed = false;

// Seconds for one pass over the files.
double eachFile(const QStringList& files, const std::function<void(const QString&)>& work) {
  // medianMs times whole passes, so the result is seconds for all files together, not per file: a
  // median of 2500 ms returns 2.5.
  return medianMs(runs,
                  [&] {
                    for (const QString& f : files) work(f);
                  }) /
         1000;
}

double eachRun(const QStringList& files,
               const std::function<QStringList(const QString&)>& command) {
  return eachFile(files, [&](const QString& f) {
    // A process is started for each file, and that start-up is part of the measured time.
    if (!runChild(command(f)).ok) toolFailed = true;
  });
}

// Child mode: load, draw and release 100 pictures one after another.
int memoryRun(const QStringList& files) {
  // A peak never falls, so the starting value has to be read before the store does any work.
  const long before = peakRssKb();
  PictureStore store;
  for (int i = 0; i < 100; ++i) {
    // Wraps round a short corpus: with 30 files, i = 30 loads file 0 again. The list must not be
    // empty, which both the argument check and the parent's corpus check ensure.
    const int handle = store.load(files[i % files.size()]);
    store.image(handle, QSize(594, 420));
    store.release(handle);
  }
  // The parent splits this on a single space and expects exactly two fields, so nothing else may
  // go to standard output in this mode.
  std::printf("%ld %ld\n", before, peakRssKb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // Tested first because the child receives a list of files, which the folder check below would
  // reject.
  if (args.size() >= 2 && args[0] == QLatin1String("--memory")) return memoryRun(args.mid(1));
  if (args.size() == 3 && args[0] == QLatin1String("--runs")) {
    // toInt gives 0 for text that is not a number, so "abc", 0 and negative values all mean one
    // run.
    runs = std::max(1, args[1].toInt());
    args = args.mid(2);
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: bench_pictures [--runs N] <corpus-dir>\n");
    return 2;
  }
  const QDir dir(args[0]);
  QStringList jpegs, all;
  for (const QString& name : dir.entryList({"*.jpg"}, QDir::Files, QDir::Name))
    jpegs << dir.filePath(name);
  all = jpegs;
  for (const QString& name : dir.entryList({"*.png"}, QDir::Files, QDir::Name))
    all << dir.filePath(name);
  if (jpegs.isEmpty()) {
    std::fprintf(stderr, "no corpus in %s (make_corpus pictures makes it)\n", qPrintable(args[0]));
    return 1;
  }
  qint64 megapixels = 0;
  for (const QString& f : jpegs) {
    const QSize size = PicturePixelSize(f);
    // Widened before multiplying so that large pictures cannot overflow int. The sum is in pixels
    // and is divided by 1e6 only when printed: 6000 x 4000 adds 24000000, shown as 24.
    megapixels += qint64(size.width()) * size.height();
  }
  section(QStringLiteral("pictures: decoders, header reads, turns, memory"));
  note(QStringLiteral("corpus: %1 JPEGs, %2 megapixels in all, %3 PNGs; median of %4 run(s)")
           .arg(jpegs.size())
           .arg(megapixels / 1e6, 0, 'f', 0)
           .arg(all.size() - jpegs.size())
           .arg(runs));

  // Peak memory in a fresh process, first: a child starts with what its parent holds.
  const ChildResult memory = runChild(
      QStringList{app.applicationFilePath(), QStringLiteral("--memory")} + jpegs, kCaptureOutput);
  // Trimming drops the newline, so "51200 204800" gives two fields. The count is checked only
  // before the memory figures, so the timings are still printed if the child failed.
  const QList<QByteArray> rss = memory.output.trimmed().split(' ');

  // Thumbnails: read the file, decode covering 80 x 80.
  const double thumbs =
      eachFile(jpegs, [](const QString& f) { decodePicture(readWholeFile(f), QSize(80, 80)); });
  const double djpeg = eachRun(jpegs, [](const QString& f) {
    return QStringList{"djpeg", "-scale", "1/8", f};
  });
  const double djpegFast = eachRun(jpegs, [](const QString& f) {
    return QStringList{"djpeg", "-scale", "1/8", "-dct", "fast", "-nosmooth", f};
  });
  // The folder and the thumbnail in it are deleted when main returns.
  QTemporaryDir work(QCoreApplication::applicationDirPath() + QStringLiteral("/work-XXXXXX"));
  const QString vipsOut = work.filePath(QStringLiteral("thumb.jpg"));
  const double vips = eachRun(jpegs, [&](const QString& f) {
    return QStringList{"vipsthumbnail", f, "-s", "80", "-o", vipsOut};
  });
  if (toolFailed) {
    std::fprintf(stderr, "djpeg or vipsthumbnail failed (scripts/setup installs them)\n");
    return 1;
  }
  compare("thumbnail decode (80 px)", thumbs, "djpeg -scale 1/8", djpeg, "s", Aim::atMost(1.15));
  compare("thumbnail decode (80 px)", thumbs, "vipsthumbnail -s 80", vips, "s", Aim::below(1));
  compare("djpeg 1/8 fast DCT, no fancy upsampling", djpegFast, "djpeg -scale 1/8", djpeg, "s",
          Aim::info("measure"));

  // Header reads against full decodes of the same files.
  const double headers = eachFile(all, [](const QString& f) { PicturePixelSize(f); });
  const double full = eachFile(all, [](const QString& f) { decodePicture(readWholeFile(f)); });
  speedUp("header size read (both sides, one read)", headers, "full decode", full, "s",
          Aim::atLeast(50));

  if (!memory.ok || rss.size() != 2) {
    std::fprintf(stderr, "the memory run failed\n");
    return 1;
  }
  // Kilobytes to megabytes: 204800 becomes 200, within the limit of 300.
  figure("peak RSS, 100 pictures loaded + released", rss[1].toDouble() / 1024, "MB",
         Aim::below(300));
  figure("  the same process at start", rss[0].toDouble() / 1024, "MB", Aim::info());
  return 0;
}
