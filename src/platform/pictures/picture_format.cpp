/*
 * Tells a picture's format by comparing the leading bytes with known signatures; input shorter
 * than a signature cannot match it.
 */
#include "platform/pictures/picture_format.h"

namespace yyf {

PictureFormat detectPictureFormat(QByteArrayView head) {
  if (head.startsWith("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return PictureFormat::Gif;
  if (head.startsWith("BM")) return PictureFormat::Bmp;
  return PictureFormat::Unknown;
}

}  // namespace yyf
