/*
 * Draws synthetic photographs from a seed, encodes them as JPEG or PNG, and fills a directory with
 * a requested set of them. makePictures compares one stampLine per picture with the stamp file
 * left in the directory and makes just the pictures that fail that check. A thread pool runs
 * photoLike and then one writer for each of these, into a ".part" file that is renamed when
 * complete. The JPEG writers all end in the compressJpeg that takes an Encoding, with exifBlock
 * building the metadata by hand. The stamp is written last, after every picture has succeeded.
 */
#include "support/photo_generator.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include <jpeglib.h>

namespace yyf::bench {

namespace {

// Written next to the files; a change to the pixels or the encoding needs a new version here,
// so cached files are made again.
constexpr char kGenerator[] = "photo-like 1";
constexpr char kStamp[] = ".generated";

// A cached file is reused only while this line stays the same, so whatever shapes its bytes has to
// show up here. A card photo gives, for example, "photo-like 1 card_000.jpg 6000x4000 1001
// card2-96-1-422-thumbnail". The 96 in "camera96" and the 90 in "jpeg90" repeat the qualities used
// by writeCameraJpeg and writeJpeg and must change with them.
QString stampLine(const PictureFile& file) {
  return QStringLiteral("%1 %2 %3x%4 %5 %6")
      .arg(QLatin1String(kGenerator), file.name)
      .arg(file.size.width())
      .arg(file.size.height())
      .arg(file.seed)
      .arg(file.format == PictureFile::Format::Png ? QStringLiteral("png")
           : file.format == PictureFile::Format::Camera
               ? QStringLiteral("camera96-%1").arg(file.orientation)
           : file.format == PictureFile::Format::Card
               ? QStringLiteral("card2-%1-%2-%3%4%5")
                     .arg(file.quality)
                     .arg(file.orientation)
                     .arg(file.sampling422 ? "422" : "420")
                     .arg(file.progressive ? "-progressive" : "")
                     .arg(file.exifThumbnail ? "-thumbnail" : "")
               : QStringLiteral("jpeg90"));
}

// A stamp that is absent or can't be opened gives an empty set, which makes every picture count as
// missing.
QSet<QString> readStamp(const QDir& dir) {
  QFile file(dir.filePath(QLatin1String(kStamp)));
  QSet<QString> lines;
  if (file.open(QIODevice::ReadOnly))
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty()) lines.insert(QString::fromUtf8(line));
  return lines;
}

// QSaveFile replaces the old stamp only at commit(), which also reports an earlier failed write,
// so the result of write() needs no check of its own.
bool writeStamp(const QDir& dir, const QStringList& lines) {
  QSaveFile file(dir.filePath(QLatin1String(kStamp)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(lines.join(u'\n').toUtf8() + '\n');
  return file.commit();
}

}  // namespace

QSize cameraSize(int index) {
  static const QSize sizes[] = {{4000, 3000}, {4608, 3456}, {5184, 3456}, {4240, 2832},
                                {5472, 3648}, {6000, 4000}, {4000, 6000}};
  return sizes[size_t(index) % std::size(sizes)];
}

QImage photoLike(QSize size, quint32 seed) {
  QImage image(size, QImage::Format_RGB32);
  // Colours, places and sizes all draw from this one sequence: an added or removed draw shifts
  // those after it and changes the pixels for every seed.
  QRandomGenerator random(seed);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, size.width() * 0.3, size.height());
  sky.setColorAt(0, QColor::fromHsv(random.bounded(190, 230), 140, 230));
  sky.setColorAt(0.55, QColor::fromHsv(random.bounded(20, 60), 90, 240));
  sky.setColorAt(1, QColor::fromHsv(random.bounded(70, 130), 150, 110));
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  const int shortSide = std::min(size.width(), size.height());
  for (int i = 0; i < 40; ++i) {
    // The upper bound is exclusive: a short side of 4000 gives radii from 160 to 799. The short
    // side must be at least 5 pixels, or the range is empty.
    QRadialGradient light(QPointF(random.bounded(size.width()), random.bounded(size.height())),
                          random.bounded(shortSide / 25, shortSide / 5));
    const QColor colour = QColor::fromHsv(random.bounded(360), random.bounded(60, 200),
                                          random.bounded(80, 250), random.bounded(90, 200));
    light.setColorAt(0, colour);
    light.setColorAt(0.8, colour.darker(130));
    light.setColorAt(1, Qt::transparent);
    painter.setBrush(light);
    // The ellipse is flatter than its round gradient: at the sides it fades out fully, while above
    // and below it is cut at 0.7 of the radius, before the fade begins at 0.8, which leaves an
    // edge there.
    painter.drawEllipse(light.center(), light.radius(), light.radius() * 0.7);
  }
  // Painting has to end before the scan lines are changed directly.
  painter.end();
  // Fine texture and grain of a few levels per channel, as a sensor leaves them: they give the
  // file a camera's size.
  quint32 state = seed * 2654435761u + 1;
  // A xorshift step, returning -5 to 5. State 0 would stay 0 for good; the + 1 above keeps seed 0
  // away from it. The state runs on through the whole picture, so the rows can't be computed
  // independently.
  auto grain = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return int(state % 11) - 5;
  };
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      // Depends on the position alone and lies between -4 and 4: x = 100, y = 50 gives 170 + 9 =
      // 179, 179 % 9 = 8, so 4.
      const int texture = ((x * 7 + y * 3) / 5 + (x ^ y) / 9) % 9 - 4;
      const QRgb p = line[x];
      // The three channels share the texture but get their own grain, at most 9 levels together.
      // qRgb keeps just the low 8 bits, so without the clamp 250 + 9 would wrap round to 3.
      line[x] = qRgb(std::clamp(qRed(p) + texture + grain(), 0, 255),
                     std::clamp(qGreen(p) + texture + grain(), 0, 255),
                     std::clamp(qBlue(p) + texture + grain(), 0, 255));
    }
  }
  return image;
}

namespace {

// A little-endian TIFF structure of IFD0 (make, model, date, orientation, pointers to the EXIF
// and GPS IFDs), an EXIF IFD with a maker note and a GPS IFD with a position.
QByteArray exifBlock(int orientation, const QByteArray& thumbnail = {}) {
  // Byte order mark, the number 42 and the offset of IFD0. The explicit length keeps the zero
  // bytes.
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto u32 = [&](QByteArray& b, quint32 v) {
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
  };
  // A count of 0 stands for the size of data, which is right only for types with one-byte elements
  // (2 and 7); the others must give their count, as the three rationals of 24 bytes do.
  struct Entry {
    quint16 tag, type;
    quint32 count;
    QByteArray data;  // inline when 4 bytes or fewer
  };
  QByteArray tail;  // out-of-line values, placed after all three IFDs
  QList<QByteArray> ifds;
  QList<QList<Entry>> tables(3);
  auto ascii = [](const char* text) { return QByteArray(text, int(std::strlen(text)) + 1); };
  auto rational = [&](quint32 n, quint32 d) {
    QByteArray b;
    u32(b, n);
    u32(b, d);
    return b;
  };
  QByteArray note(24 * 1024, '\0');
  for (int i = 0; i < note.size(); ++i) note[i] = char((i * 131 + 7) & 0xFF);
  // A 16-bit value fills the first half of the 4-byte value field, the rest is zero.
  QByteArray orient;
  u16(orient, quint16(orientation));
  u16(orient, 0);
  // TIFF wants the tags in ascending order. The two pointers must also stay at positions 4 and 5,
  // where their offsets are filled in below.
  tables[0] = {{0x010F, 2, 0, ascii("YYF Camera Works")},
               {0x0110, 2, 0, ascii("Model 24")},
               {0x0112, 3, 1, orient},
               {0x0132, 2, 0, ascii("2026:05:01 10:20:30")},
               {0x8769, 4, 1, {}},
               {0x8825, 4, 1, {}}};
  tables[1] = {{0x9003, 2, 0, ascii("2026:05:01 10:20:30")}, {0x927C, 7, 0, note}};
  // Degrees, minutes and seconds: 39, 54 and 2712 / 100 = 27.12.
  QByteArray lat = rational(39, 1) + rational(54, 1) + rational(2712, 100);
  tables[2] = {{0x0001, 2, 0, ascii("N")}, {0x0002, 5, 3, lat}};
  // Offsets: IFD0 at 8, then the EXIF IFD, then the GPS IFD, then the values.
  QList<quint32> at(3);
  quint32 offset = 8;
  for (int t = 0; t < 3; ++t) {
    at[t] = offset;
    // An IFD is a 2-byte entry count, 12 bytes per entry and a 4-byte link to the next. With 6, 2
    // and 2 entries they start at 8, 86 and 116, and the values at 146, or at 176 when IFD1 comes
    // between.
    offset += 2 + 12 * quint32(tables[t].size()) + 4;
  }
  // IFD1, the thumbnail's: its offset and length, the JPEG after all values.
  const quint32 ifd1At = offset;
  if (!thumbnail.isEmpty()) offset += 2 + 12 * 2 + 4;
  const quint32 valuesAt = offset;
  tables[0][4].data.clear();
  u32(tables[0][4].data, at[1]);
  tables[0][5].data.clear();
  u32(tables[0][5].data, at[2]);
  for (int t = 0; t < 3; ++t) {
    QByteArray ifd;
    u16(ifd, quint16(tables[t].size()));
    for (Entry& e : tables[t]) {
      const quint32 count = e.count ? e.count : quint32(e.data.size());
      u16(ifd, e.tag);
      u16(ifd, e.type);
      u32(ifd, count);
      if (e.data.size() <= 4) {
        ifd.append(e.data.leftJustified(4, '\0'));
      } else {
        // Offsets count from the start of the TIFF header. Values begin at even offsets, hence the
        // padding: the 17 bytes of the make at 146 put the model at 164.
        u32(ifd, valuesAt + quint32(tail.size()));
        tail.append(e.data);
        if (tail.size() % 2) tail.append('\0');
      }
    }
    u32(ifd, t == 0 && !thumbnail.isEmpty() ? ifd1At : 0);
    tiff.append(ifd);
  }
  if (!thumbnail.isEmpty()) {
    QByteArray ifd1;
    u16(ifd1, 2);
    // Known only now that the tail has its final length.
    const quint32 thumbnailAt = valuesAt + quint32(tail.size());
    for (const auto& [tag, value] :
         {std::pair<quint16, quint32>{0x0201, thumbnailAt},
          std::pair<quint16, quint32>{0x0202, quint32(thumbnail.size())}}) {
      u16(ifd1, tag);
      u16(ifd1, 4);
      u32(ifd1, 1);
      u32(ifd1, value);
    }
    u32(ifd1, 0);
    tiff.append(ifd1);
  }
  // The order of these appends must match the offsets computed above: three IFDs, IFD1, values,
  // thumbnail.
  tiff.append(tail);
  tiff.append(thumbnail);
  // This prefix marks the APP1 segment as EXIF and is not counted in the offsets.
  return QByteArray("Exif\0\0", 6) + tiff;
}

// Callers fill this by position, so the order of the fields matters.
struct Encoding {
  int quality = 90;
  bool progressive = false;
  bool sampling422 = false;  // else 4:2:0
  QByteArray exif;           // APP1 payload; empty = none
};

bool compressJpeg(const QString& path, const QImage& image, const Encoding& encoding);

// compressJpeg writes only to a path, so this goes through a temporary file, which keeps its name
// after close() and is deleted on return. A failure to open or read gives an empty array.
QByteArray jpegInMemory(const QImage& image, int quality) {
  QTemporaryFile file;
  if (!file.open()) return {};
  file.close();
  if (!compressJpeg(file.fileName(), image, {quality})) return {};
  QFile read(file.fileName());
  return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
}

// An orientation above 0 switches on both the EXIF block and 4:2:2; 0 means neither.
bool compressJpeg(const QString& path, const QImage& image, int quality, bool progressive,
                  int orientation = 0) {
  Encoding encoding{quality, progressive, orientation > 0};
  if (orientation > 0) encoding.exif = exifBlock(orientation);
  return compressJpeg(path, image, encoding);
}

bool compressJpeg(const QString& path, const QImage& image, const Encoding& encoding) {
  const int quality = encoding.quality;
  const bool progressive = encoding.progressive;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!file) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);  // exits on a write error: fine for a generator
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = JDIMENSION(rgb.width());
  cinfo.image_height = JDIMENSION(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs the input colour space set, and resets the other parameters, so quality, progression and
  // sampling must follow it. Its default sampling is 4:2:0.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  if (encoding.sampling422) {
    cinfo.comp_info[0].h_samp_factor = 2;  // 4:2:2, as many cameras write
    cinfo.comp_info[0].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  if (!encoding.exif.isEmpty()) {
    const QByteArray& exif = encoding.exif;
    // Markers go after jpeg_start_compress and before the first scan line. One segment holds at
    // most 65533 bytes, which the maker note and the thumbnail share.
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                      unsigned(exif.size()));
  }
  std::vector<JSAMPLE> row(size_t(rgb.width()) * 3);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(int(cinfo.next_scanline)));
    for (int x = 0; x < rgb.width(); ++x) {
      row[size_t(x) * 3] = JSAMPLE(qRed(line[x]));
      row[size_t(x) * 3 + 1] = JSAMPLE(qGreen(line[x]));
      row[size_t(x) * 3 + 2] = JSAMPLE(qBlue(line[x]));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Closing flushes the stdio buffer, so a full disk may show up only here.
  return std::fclose(file) == 0;
}

}  // namespace

bool writeJpeg(const QString& path, const QImage& image, int quality) {
  return compressJpeg(path, image, quality, false);
}

bool writeProgressiveJpeg(const QString& path, const QImage& image, int quality) {
  return compressJpeg(path, image, quality, true);
}

bool writeCameraJpeg(const QString& path, const QImage& image, int orientation) {
  // Without the max, an orientation of 0 would drop the EXIF block and 4:2:2.
  return compressJpeg(path, image, 96, false, std::max(1, orientation));
}

bool writeCardJpeg(const QString& path, const QImage& image, const PictureFile& file) {
  // A camera's thumbnail: 160 pixels on the long side, of the picture's shape, stored as the
  // picture is, quality 80.
  const QByteArray thumbnail =
      file.exifThumbnail
          ? jpegInMemory(image.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation), 80)
          : QByteArray();
  // An empty thumbnail here is a failure; going on would write a file without the thumbnail its
  // stamp line promises.
  if (file.exifThumbnail && thumbnail.isEmpty()) return false;
  return compressJpeg(path, image,
                      {file.quality, file.progressive, file.sampling422,
                       exifBlock(std::max(1, file.orientation), thumbnail)});
}

bool writePng(const QString& path, const QImage& image) {
  // The format is named because the path ends in ".part", which tells Qt nothing.
  return image.convertToFormat(QImage::Format_RGB888).save(path, "PNG");
}

bool makePictures(const QString& path, const QList<PictureFile>& files) {
  QDir dir(path);
  if (!dir.mkpath(QStringLiteral("."))) return false;
  // Leftovers of an interrupted run; no other run may be working in this directory meanwhile.
  for (const QString& part : dir.entryList({QStringLiteral("*.part")}, QDir::Files))
    dir.remove(part);
  const QSet<QString> made = readStamp(dir);
  QList<PictureFile> missing;
  QStringList lines;
  for (const PictureFile& file : files) {
    // Both tests are needed: the stamp notices changed settings, the directory a deleted file.
    if (!made.contains(stampLine(file)) || !dir.exists(file.name)) missing << file;
    lines << stampLine(file);
  }
  if (missing.isEmpty()) return true;
  std::fprintf(stderr, "making %lld pictures in %s (kept for the next run)\n",
               qlonglong(missing.size()), qPrintable(dir.absolutePath()));
  // A few cores: the machine is shared, and each picture in work holds up to 100 MB.
  QThreadPool pool;
  pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 6));
  const QString root = dir.absolutePath();
  const QList<bool> written =
      QtConcurrent::blockingMapped<QList<bool>>(&pool, missing, [root](const PictureFile& file) {
        const QString target = root + u'/' + file.name;
        const QString part = target + QStringLiteral(".part");
        const QImage image = photoLike(file.size, file.seed);
        const bool ok = file.format == PictureFile::Format::Png ? writePng(part, image)
                        : file.format == PictureFile::Format::Camera
                            ? writeCameraJpeg(part, image, file.orientation)
                        : file.format == PictureFile::Format::Card
                            ? writeCardJpeg(part, image, file)
                            : writeJpeg(part, image);
        // QFile::rename does not overwrite, so the old file goes first. It goes even when encoding
        // failed, so the next run finds it missing.
        QFile::remove(target);
        return ok && QFile::rename(part, target);
      });
  // Without a new stamp, pictures whose lines the old one lacks are made again next time, even
  // those that succeeded.
  if (written.contains(false)) return false;
  return writeStamp(dir, lines);
}

}  // namespace yyf::bench
