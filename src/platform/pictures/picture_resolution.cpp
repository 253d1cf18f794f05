#include "platform/pictures/picture_resolution.h"

#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/jpeg_stream.h"
#include "platform/pictures/picture_format.h"

#include <libexif/exif-utils.h>
#include <png.h>

#include <cmath>
#include <cstring>

namespace yyf {

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kMetresPerInch = 0.0254;
constexpr unsigned char kApp0 = 0xE0;
constexpr unsigned char kApp1 = 0xE1;
constexpr png_alloc_size_t kMaxChunkBytes = 64 * 1024;

double sane(double perInch) {
  return std::isfinite(perInch) && perInch > 0 ? perInch : 0.0;
}

// EXIF's XResolution in IFD0, by its ResolutionUnit: 2 (the default) inches, 3 centimetres.
double exifResolution(QByteArrayView payload) {
  const ExifTags tags = readExifTags(payload);
  if (!tags) return 0;
  const ExifByteOrder order = exif_data_get_byte_order(tags.get());
  const ExifEntry* x = exifEntry(*tags, EXIF_IFD_0, EXIF_TAG_X_RESOLUTION);
  const ExifEntry* unit = exifEntry(*tags, EXIF_IFD_0, EXIF_TAG_RESOLUTION_UNIT);
  double perInch = 0;
  if (x && x->format == EXIF_FORMAT_RATIONAL && x->size >= 8 && x->data) {
    const ExifRational value = exif_get_rational(x->data, order);
    int unitValue = 2;
    if (unit && unit->format == EXIF_FORMAT_SHORT && unit->size >= 2 && unit->data)
      unitValue = exif_get_short(unit->data, order);
    const double perUnit = value.denominator ? double(value.numerator) / value.denominator : 0;
    if (unitValue == 2) perInch = perUnit;
    if (unitValue == 3) perInch = perUnit * kCentimetresPerInch;
  }
  return sane(perInch);
}

// JFIF: "JFIF\0", version, units (1 per inch, 2 per centimetre, 0 an aspect ratio only), then
// the horizontal and vertical densities, big-endian.
double jfifResolution(QByteArrayView payload) {
  if (payload.size() < 12 || std::memcmp(payload.data(), "JFIF\0", 5) != 0) return 0;
  const auto byte = [&](qsizetype i) { return unsigned(static_cast<unsigned char>(payload[i])); };
  const unsigned units = byte(7);
  const double density = byte(8) << 8 | byte(9);
  if (units == 1) return sane(density);
  if (units == 2) return sane(density * kCentimetresPerInch);
  return 0;
}

double jpegResolution(QByteArrayView file) {
  double exif = 0, jfif = 0;
  walkJpegHeader(file, [&](const JpegSegment& segment) {
    if (segment.marker == kApp1 && exif == 0 && isExifPayload(segment.payload))
      exif = exifResolution(segment.payload);
    if (segment.marker == kApp0 && jfif == 0) jfif = jfifResolution(segment.payload);
    return true;
  });
  return exif > 0 ? exif : jfif;
}

struct PngInput {
  QByteArrayView bytes;
  qsizetype position = 0;
};

void readPng(png_structp png, png_bytep out, size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (length > size_t(in->bytes.size() - in->position)) png_error(png, "data ends early");
  std::memcpy(out, in->bytes.data() + in->position, length);
  in->position += qsizetype(length);
}

[[noreturn]] void pngFails(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void pngQuiet(png_structp, png_const_charp) {}

// pHYs in pixels per metre; unit 0 gives an aspect ratio only.
double pngResolution(QByteArrayView file) {
  PngInput input{file};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFails, pngQuiet);
  if (!png) return 0;
  png_infop info = png_create_info_struct(png);
  // Set past the jump point: kept in memory, not a register a longjmp would restore.
  volatile double perInch = 0;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &input, readPng);
    // Only pHYs is read: every other ancillary chunk, whatever length it claims, is skipped
    // unread, and none may ask for more than a little memory.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT,
                                reinterpret_cast<png_const_bytep>("pHYs"), 1);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER)
      perInch = double(x) * kMetresPerInch;
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return sane(perInch);
}

}  // namespace

double statedResolution(QByteArrayView file) {
  switch (detectPictureFormat(file)) {
    case PictureFormat::Jpeg:
      return jpegResolution(file);
    case PictureFormat::Png:
      return pngResolution(file);
    default:
      return 0;
  }
}

}  // namespace yyf
