// Files that claim far more than they hold, through the thumbnail path the scan uses, against
// as many honest small photos; the peak memory of the thumbnails of a folder of progressive
// camera JPEGs under the thumbnail budget; and what converting a 24 MP Adobe RGB photo's preview
// decode to sRGB costs:
//   bench_decoding [--runs N] [--photos N] <corpus-dir>
// Every time is the median of N runs (3 unless told).

#include "browse/thumbnail.h"
#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/colour_profile.h"
#include "platform/pictures/picture_decoder.h"

#include "picture_fixtures.h"
#include "support/photo_generator.h"
#include "support/report.h"
#include "support/timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <chrono>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include <gif_lib.h>

using namespace yyf;
using namespace yyf::bench;

namespace {

constexpr int kEach = 64;
const QSize kPanel(80, 80);
// A preview panel of about a third of a screen: a 6000 x 4000 photo decodes at 1/4.
const QSize kPreview(1000, 667);
constexpr int kColourRuns = 15;

// The thumbnails of the files as the scan makes them, on all cores, from an empty shared cache
// (so that no run finds what an earlier one stored).
void makeThumbnails(const QStringList& files) {
  QTemporaryDir cache;
  QtConcurrent::blockingMap(files, [&](const QString& path) {
    makeThumbnail(ThumbnailRequest{path, kPanel, Qt::white, 1, cache.path()});
  });
}

int appendTo(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

// A GIF as an encoder writes it: a logical screen of the given size holding one frame of one
// colour at its top-left corner, which LZW packs into a few hundred bytes.
QByteArray gifOfScreen(QSize screen, QSize frame) {
  QByteArray out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendTo, &error);
  if (!gif) return {};
  GifColorType colours[2] = {{200, 40, 40}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  bool ok = EGifPutScreenDesc(gif, screen.width(), screen.height(), 1, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, frame.width(), frame.height(), false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(size_t(frame.width()), 0);
  for (int y = 0; ok && y < frame.height(); ++y)
    ok = EGifPutLine(gif, line.data(), frame.width()) == GIF_OK;
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok ? out : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList writeCopies(const QDir& dir, const QString& stem, const QByteArray& bytes) {
  QStringList paths;
  for (int i = 0; i < kEach; ++i) {
    const QString path = dir.filePath(QStringLiteral("%1_%2").arg(stem).arg(i, 2, 10, QChar('0')));
    if (!writeBytes(path, bytes)) return {};
    paths << path;
  }
  return paths;
}

// Child mode: the thumbnails of every file, as the scan makes them; prints the peak RSS of
// this program's own memory (/proc's high-water mark, which starts anew at exec, where
// getrusage's keeps what the parent held).
int memoryRun(const QStringList& files) {
  makeThumbnails(files);
  std::printf("%ld\n", peakRssKbOf(int(getpid())));
  return 0;
}

// Progressive camera frames of 12 to 24 MP, made once.
QStringList progressivePhotos(const QString& corpus, int count) {
  const QDir dir(corpus + QStringLiteral("/progressive"));
  dir.mkpath(QStringLiteral("."));
  QList<int> indexes;
  for (int i = 0; i < count; ++i) indexes << i;
  const QList<QString> paths = QtConcurrent::blockingMapped(indexes, [&](int i) {
    const QString path = dir.filePath(QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QChar('0')));
    if (QFile::exists(path)) return path;
    const QString part = path + QStringLiteral(".part");
    if (!writeProgressiveJpeg(part, photoLike(cameraSize(i), quint32(i + 1))) ||
        !QFile::rename(part, path))
      return QString();
    return path;
  });
  return paths.contains(QString()) ? QStringList() : QStringList(paths);
}

// The preview-size decode of one camera photo, 24 MP with an EXIF block, tagged in turn: Adobe
// RGB against the same file untagged, and the untagged one against libjpeg's own decode at the
// same scale, to show that an untagged file pays nothing for colour.
bool colourFigures(int runs) {
  const QImage photo = photoLike(QSize(6000, 4000), 24);
  // Quality 96 and 4:2:2, as cameras write their finest JPEGs, with an EXIF block.
  testing::JpegOptions camera{testing::JpegKind::Colour, 96};
  camera.lumaSampling = QSize(2, 1);
  camera.orientation = 1;
  const QByteArray untagged = testing::jpegBytes(photo, camera);
  camera.iccProfile = adobeRgbProfile();
  const QByteArray adobe = testing::jpegBytes(photo, camera);
  camera.iccProfile = srgbProfile();
  const QByteArray srgb = testing::jpegBytes(photo, camera);
  if (untagged.isEmpty() || adobe.isEmpty() || srgb.isEmpty()) return false;
  const QImage tagged = decodePicture(adobe, kPreview);
  const QImage plain = decodePicture(untagged, kPreview);
  if (tagged.isNull() || tagged.size() != plain.size() || tagged == plain) return false;

  section(QStringLiteral("decoding: colour conversion of a preview-size decode"));
  note(QStringLiteral("6000 x 4000 photo-like JPEG, quality 96, 4:2:2, EXIF block, %1 MB; preview "
                      "%2 x %3 decodes at %4 x %5; median of %6 runs, alternated")
           .arg(adobe.size() / 1e6, 0, 'f', 1)
           .arg(kPreview.width())
           .arg(kPreview.height())
           .arg(tagged.width())
           .arg(tagged.height())
           .arg(runs));
  // Alternated, so that a change in the machine's load falls on both alike.
  std::vector<double> adobeMs, untaggedMs, srgbMs, libjpegMs, adobeCpuMs, untaggedCpuMs;
  const auto time = [](std::vector<double>& times, std::vector<double>* cpu, auto&& work) {
    const double cpuStart = processCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (cpu) cpu->push_back(processCpuMs() - cpuStart);
  };
  for (int i = 0; i < runs; ++i) {
    time(adobeMs, &adobeCpuMs, [&] { decodePicture(adobe, kPreview); });
    time(untaggedMs, &untaggedCpuMs, [&] { decodePicture(untagged, kPreview); });
    time(srgbMs, nullptr, [&] { decodePicture(srgb, kPreview); });
    time(libjpegMs, nullptr, [&] { testing::libjpegDecode(untagged, 2); });
  }
  const double adobeTime = median(adobeMs), untaggedTime = median(untaggedMs);
  compare(QStringLiteral("Adobe RGB-tagged, converted to sRGB"), adobeTime,
          QStringLiteral("the same photo untagged"), untaggedTime, "ms", Aim::atMost(1.1));
  compare(QStringLiteral("  its processor time, all threads"), median(adobeCpuMs),
          QStringLiteral("the same photo untagged"), median(untaggedCpuMs), "ms",
          Aim::info("the conversion runs beside the decode"));
  compare(QStringLiteral("sRGB-tagged"), median(srgbMs), QStringLiteral("the same photo untagged"),
          untaggedTime, "ms", Aim::info("1.0 = no cost"));
  compare(QStringLiteral("untagged"), untaggedTime,
          QStringLiteral("libjpeg's own decode at 1/4, no colour"), median(libjpegMs), "ms",
          Aim::info("1.0 = no cost"));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() >= 2 && args[0] == QLatin1String("--memory")) return memoryRun(args.mid(1));
  int runs = 3;
  int photos = 48;
  while (args.size() >= 3 && args[0].startsWith(QLatin1String("--"))) {
    (args[0] == QLatin1String("--runs") ? runs : photos) = std::max(1, args[1].toInt());
    args = args.mid(2);
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: bench_decoding [--runs N] [--photos N] <corpus-dir>\n");
    return 2;
  }

  QTemporaryDir work(QCoreApplication::applicationDirPath() + QStringLiteral("/work-XXXXXX"));
  const QDir dir(work.path());
  QStringList honestFiles;
  for (int i = 0; i < kEach; ++i) {
    const QString path = dir.filePath(QStringLiteral("honest_%1.jpg").arg(i, 2, 10, QChar('0')));
    if (!writeJpeg(path, photoLike(QSize(640, 480), quint32(i + 1)))) return 1;
    honestFiles << path;
  }
  struct Crafted {
    QString what;
    QStringList files;
  };
  const QList<Crafted> crafted = {
      {QStringLiteral("61-byte PNGs, a text chunk claiming 2 GB"),
       writeCopies(dir, QStringLiteral("lying.png"), testing::lyingPngChunk())},
      {QStringLiteral("35-byte GIFs, a 65535 x 16384 screen"),
       writeCopies(dir, QStringLiteral("screen.gif"), testing::gifWithScreen(65535, 16384))},
      {QStringLiteral("JPEGs of 10,000 progressive scans, 2048 x 1536"),
       writeCopies(dir, QStringLiteral("scans.jpg"),
                   testing::progressiveWithScans(10'000, QSize(2048, 1536)))},
  };

  section(QStringLiteral(
      "decoding: files that claim more than they hold, memory of progressive photos"));
  note(QStringLiteral("%1 of each through the scan's makeThumbnail (%2 x %3), on all cores; median "
                      "of %4 run(s)")
           .arg(kEach)
           .arg(kPanel.width())
           .arg(kPanel.height())
           .arg(runs));
  const auto scan = [&](const QStringList& files) {
    return medianMs(runs, [&] { makeThumbnails(files); }) / 1000;
  };
  const double honest = scan(honestFiles);
  double manyScans = 0;
  for (const Crafted& c : crafted) {
    if (c.files.isEmpty()) return 1;
    const double t = scan(c.files);
    manyScans = t;
    compare(QString::number(kEach) + " " + c.what, t,
            QStringLiteral("%1 honest 640 x 480 JPEGs").arg(kEach), honest, "s", Aim::atMost(3));
  }
  // GIFs whose logical screen is far larger than their one frame, with the lying PNGs, against
  // as many honest small photos; and the peak memory of their thumbnails.
  QStringList honest128 = honestFiles;
  for (int i = kEach; i < 2 * kEach; ++i) {
    const QString path = dir.filePath(QStringLiteral("honest_%1.jpg").arg(i, 3, 10, QChar('0')));
    if (!writeJpeg(path, photoLike(QSize(640, 480), quint32(i + 1)))) return 1;
    honest128 << path;
  }
  const QByteArray bandGif = gifOfScreen(QSize(12000, 16000), QSize(12000, 200));
  if (bandGif.isEmpty()) return 1;
  const QStringList screenGifs = writeCopies(dir, QStringLiteral("band.gif"), bandGif);
  if (screenGifs.isEmpty()) return 1;
  const QStringList lying = screenGifs + crafted[0].files;
  compare(QStringLiteral("%1 GIFs of a 12,000 x 16,000 screen, one 12,000 x 200 frame (%2 bytes), "
                         "and %1 lying PNGs")
              .arg(kEach)
              .arg(bandGif.size()),
          scan(lying), QStringLiteral("%1 honest 640 x 480 JPEGs").arg(2 * kEach), scan(honest128),
          "s", Aim::atMost(3));
  const ChildResult lyingMemory = runChild(
      QStringList{app.applicationFilePath(), QStringLiteral("--memory")} + lying, kCaptureOutput);
  if (!lyingMemory.ok) return 1;
  figure("  peak RSS of their thumbnails", lyingMemory.output.trimmed().toLong() / 1024.0, "MB",
         Aim::below(200));

  // The last of them against honest progressive files of the size it claims.
  const QStringList sameSize = writeCopies(
      dir, QStringLiteral("honest_progressive.jpg"),
      testing::jpegBytes(photoLike(QSize(2048, 1536), 7), {testing::JpegKind::Progressive}));
  if (sameSize.isEmpty()) return 1;
  compare(QStringLiteral("  the 10,000-scan JPEGs"), manyScans,
          QStringLiteral("%1 honest progressive 2048 x 1536").arg(kEach), scan(sameSize), "s",
          Aim::info("same claimed size"));

  const QStringList progressive = progressivePhotos(args[0], photos);
  if (progressive.isEmpty()) {
    std::fprintf(stderr, "could not write the progressive photos in %s\n", qPrintable(args[0]));
    return 1;
  }
  const ChildResult memory =
      runChild(QStringList{app.applicationFilePath(), QStringLiteral("--memory")} + progressive,
               kCaptureOutput);
  const long peakKb = memory.output.trimmed().toLong();
  if (!memory.ok || peakKb == 0) {
    std::fprintf(stderr, "the memory run failed\n");
    return 1;
  }
  note(QStringLiteral("%1 progressive JPEGs of 12 to 24 MP, %2 cores, thumbnails in %3 s")
           .arg(progressive.size())
           .arg(QThread::idealThreadCount())
           .arg(memory.wallMs / 1000, 0, 'f', 1));
  figure("peak RSS, thumbnails of the progressive photos", peakKb / 1024.0, "MB", Aim::below(200));
  if (!colourFigures(std::max(runs, kColourRuns))) {
    std::fprintf(stderr, "the colour decodes failed\n");
    return 1;
  }
  return 0;
}
