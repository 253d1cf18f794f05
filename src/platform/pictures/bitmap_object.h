#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace yyf {

// The working bitmap of one turn: loads a BMP file, turns it, hands back a
// complete 24-bit BMP file image.
class BitmapObject {
 public:
  // On failure the object holds nothing.
  bool loadBmp(const QString& path);
  // Pixel (x, y) of an H-row bitmap lands at column H - 1 - y, row x.
  void rotateClockwise();
  // Empty when nothing is loaded.
  QByteArray data() const;

 private:
  QImage bitmap_;
};

}  // namespace yyf
