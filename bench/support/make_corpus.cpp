// Makes the pictures the benchmarks run on; files already there are kept.
//   make_corpus pictures <dir>             8 camera JPEGs of 12 to 24 megapixels, 3 PNG scans
//   make_corpus photos <dir> <count> [WxH] count camera JPEGs, of the given size or of camera
//                                          sizes of 12 to 24 megapixels in turn
//   make_corpus camera <dir> <count>       count 24 MP JPEGs as cameras write them (EXIF, GPS,
//                                          8 to 12 MB); two in three stored across and tagged
//                                          to stand upright, the others across
//   make_corpus cards <dir> <count> [baseline|progressive]
//                                          count 24 MP photos as a memory card holds them: 8 to
//                                          12 MB, an EXIF block (make, model, date, GPS) tagged
//                                          1, 6 or 8, 4:2:2 and 4:2:0 in turn; a third
//                                          progressive and half with an EXIF thumbnail, or, when
//                                          told, all baseline or all progressive and none with
//                                          a thumbnail (so that every one is decoded)

#include "support/photo_generator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace yyf::bench;

namespace {

QList<PictureFile> pictureSet() {
  const QSize sizes[] = {{4000, 3000}, {4608, 3456}, {5184, 3456}, {5472, 3648},
                         {6000, 4000}, {4000, 6000}, {4240, 2832}, {6000, 4000}};
  QList<PictureFile> files;
  quint32 seed = 1;
  for (const QSize& size : sizes) {
    files << PictureFile{QStringLiteral("photo_%1_%2x%3.jpg")
                             .arg(seed, 2, 10, QChar(u'0'))
                             .arg(size.width())
                             .arg(size.height()),
                         size, seed, PictureFile::Format::Jpeg};
    ++seed;
  }
  for (int i = 1; i <= 3; ++i)
    files << PictureFile{QStringLiteral("scan_%1_3000x2000.png").arg(i), QSize(3000, 2000), seed++,
                         PictureFile::Format::Png};
  return files;
}

QList<PictureFile> photos(int count, QSize size) {
  QList<PictureFile> files;
  for (int i = 0; i < count; ++i)
    files << PictureFile{QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QChar(u'0')),
                         size.isEmpty() ? cameraSize(i) : size, quint32(i) + 1,
                         PictureFile::Format::Jpeg};
  return files;
}

QList<PictureFile> cameraPhotos(int count) {
  QList<PictureFile> files;
  for (int i = 0; i < count; ++i)
    files << PictureFile{QStringLiteral("camera_%1.jpg").arg(i, 3, 10, QChar(u'0')),
                         QSize(6000, 4000), quint32(i) + 1, PictureFile::Format::Camera,
                         i % 3 == 0 ? 1 : 6};
  return files;
}

// The mix of a card: orientation 1 three times in five, then 6 and 8.
QList<PictureFile> cardPhotos(int count, const QString& only) {
  QList<PictureFile> files;
  for (int i = 0; i < count; ++i) {
    PictureFile file{QStringLiteral("card_%1.jpg").arg(i, 3, 10, QChar(u'0')), QSize(6000, 4000),
                     quint32(i) + 1001, PictureFile::Format::Card};
    constexpr int kOrientations[] = {1, 1, 1, 6, 8};
    file.orientation = kOrientations[i % 5];
    file.sampling422 = i % 2 == 0;
    file.quality = file.sampling422 ? 96 : 97;
    file.progressive = only.isEmpty() ? i % 3 == 2 : only == QLatin1String("progressive");
    file.exifThumbnail = only.isEmpty() && (i / 2) % 2 == 0;
    files << file;
  }
  return files;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: make_corpus pictures <dir> | photos <dir> <count> [WxH] | camera <dir> <count> | "
      "cards <dir> <count> [baseline|progressive]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == QLatin1String("pictures"))
    return makePictures(args[1], pictureSet()) ? 0 : 1;
  if (args.size() == 3 && args[0] == QLatin1String("camera") && args[2].toInt() > 0)
    return makePictures(args[1], cameraPhotos(args[2].toInt())) ? 0 : 1;
  if ((args.size() == 3 || args.size() == 4) && args[0] == QLatin1String("cards") &&
      args[2].toInt() > 0) {
    const QString only = args.value(3);
    if (!only.isEmpty() && only != QLatin1String("baseline") &&
        only != QLatin1String("progressive"))
      return usage();
    return makePictures(args[1], cardPhotos(args[2].toInt(), only)) ? 0 : 1;
  }
  if ((args.size() == 3 || args.size() == 4) && args[0] == QLatin1String("photos")) {
    const int count = args[2].toInt();
    QSize size;
    if (args.size() == 4) {
      const QStringList wh = args[3].split(u'x');
      size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
      if (size.isEmpty()) return usage();
    }
    if (count <= 0) return usage();
    return makePictures(args[1], photos(count, size)) ? 0 : 1;
  }
  return usage();
}
