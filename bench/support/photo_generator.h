#pragma once

// Pictures that code like camera photographs: a sky gradient, soft translucent shapes, fine
// texture and mild sensor grain. The same seed and size give the same pixels.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace yyf::bench {

// Camera frames of 12 to 24 megapixels, landscape and portrait, in turn by index.
QSize cameraSize(int index);

QImage photoLike(QSize size, quint32 seed);

// Baseline JPEG, 4:2:0, as cameras write them.
bool writeJpeg(const QString& path, const QImage& image, int quality = 90);
// Progressive, 4:2:0, as many phones and editors save them.
bool writeProgressiveJpeg(const QString& path, const QImage& image, int quality = 90);
bool writePng(const QString& path, const QImage& image);

// As a camera writes it: quality 96, 4:2:2, an EXIF block (make, model, date, GPS position, the
// orientation, a maker note of 24 KB): about 8 to 12 MB for 24 megapixels.
bool writeCameraJpeg(const QString& path, const QImage& image, int orientation);

struct PictureFile {
  enum class Format { Jpeg, Png, Camera, Card };
  QString name;
  QSize size;  // as stored
  quint32 seed = 1;
  Format format = Format::Jpeg;
  int orientation = 1;  // EXIF, for Camera and Card
  // Card: as a memory card holds them, an EXIF block (make, model, date, GPS, the orientation)
  // always, the rest as given.
  int quality = 92;
  bool sampling422 = false;  // else 4:2:0
  bool progressive = false;
  bool exifThumbnail = false;  // 160 x 120, in the EXIF block's IFD1
};

// A card's photo, as PictureFile describes it.
bool writeCardJpeg(const QString& path, const QImage& image, const PictureFile& file);

// Writes the files that dir lacks, or that an older generator made, on a few cores. A file
// appears whole or not at all, so an interrupted run leaves nothing half-written to reuse.
bool makePictures(const QString& dir, const QList<PictureFile>& files);

}  // namespace yyf::bench
