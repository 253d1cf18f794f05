#pragma once

// JPEG files with an EXIF block made by libexif: an embedded thumbnail, an
// orientation, and the colour space a camera names.

#include <QByteArray>
#include <QImage>

#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-utils.h>

#include <cstdlib>
#include <cstring>

namespace yyf::testing {

// The APP1 payload of data, which it takes.
inline QByteArray savedExifBlock(ExifData* data) {
  unsigned char* block = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data, &block, &size);
  exif_data_unref(data);
  const QByteArray payload(reinterpret_cast<const char*>(block), int(size));
  free(block);
  return payload;
}

// The JPEG with that APP1 payload in a segment right after its start marker.
inline QByteArray withExifBlock(const QByteArray& jpeg, const QByteArray& payload) {
  QByteArray app1("\xFF\xE1", 2);
  const int length = int(payload.size()) + 2;
  app1.append(char(length >> 8)).append(char(length & 0xFF));
  app1.append(payload);
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

// The EXIF block (APP1 payload) holding the thumbnail (JPEG bytes, may be
// empty), the orientation (0 = none), the ColorSpace tag (0 = none; 1 is
// sRGB, 65535 uncalibrated) and the interoperability index (empty = none;
// "R98" for sRGB, "R03" for Adobe RGB).
inline QByteArray exifBlock(const QByteArray& thumbnail, int orientation, int colourSpace = 0,
                            const QByteArray& interoperabilityIndex = {}) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
  if (colourSpace > 0) {
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data->ifd[EXIF_IFD_EXIF], entry);
    exif_entry_initialize(entry, EXIF_TAG_COLOR_SPACE);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(colourSpace));
    exif_entry_unref(entry);
  }
  if (!interoperabilityIndex.isEmpty()) {
    ExifEntry* entry = exif_entry_new();
    entry->tag = EXIF_TAG_INTEROPERABILITY_INDEX;
    entry->format = EXIF_FORMAT_ASCII;
    entry->components = unsigned(interoperabilityIndex.size()) + 1;
    entry->size = entry->components;
    entry->data = static_cast<unsigned char*>(calloc(entry->size, 1));
    std::memcpy(entry->data, interoperabilityIndex.constData(),
                size_t(interoperabilityIndex.size()));
    exif_content_add_entry(data->ifd[EXIF_IFD_INTEROPERABILITY], entry);
    exif_entry_unref(entry);
  }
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
  return savedExifBlock(data);
}

// The JPEG with that EXIF block.
inline QByteArray withExif(const QByteArray& jpeg, const QByteArray& thumbnail, int orientation,
                           int colourSpace = 0, const QByteArray& interoperabilityIndex = {}) {
  return withExifBlock(jpeg, exifBlock(thumbnail, orientation, colourSpace, interoperabilityIndex));
}

}  // namespace yyf::testing
