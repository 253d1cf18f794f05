#pragma once

// JPEG files with an EXIF block made by libexif: an embedded thumbnail and
// an orientation.

#include <QByteArray>
#include <QImage>

#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-utils.h>

#include <cstdlib>
#include <cstring>

namespace yyf::testing {

// The JPEG with an APP1 EXIF block right after its start marker, holding
// the thumbnail (JPEG bytes, may be empty) and the orientation (0 = none).
inline QByteArray withExif(const QByteArray& jpeg, const QByteArray& thumbnail, int orientation) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
  if (orientation > 0) {
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
    exif_entry_unref(entry);
  }
  if (!thumbnail.isEmpty()) {
    data->data = static_cast<unsigned char*>(malloc(size_t(thumbnail.size())));
    std::memcpy(data->data, thumbnail.constData(), size_t(thumbnail.size()));
    data->size = unsigned(thumbnail.size());
  }
  unsigned char* block = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data, &block, &size);
  exif_data_unref(data);
  QByteArray app1("\xFF\xE1", 2);
  const int length = int(size) + 2;
  app1.append(char(length >> 8)).append(char(length & 0xFF));
  app1.append(reinterpret_cast<const char*>(block), int(size));
  free(block);
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

}  // namespace yyf::testing
