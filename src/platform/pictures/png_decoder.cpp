/*
 * Turns PNG data into 32-bit images with libpng, or reads just the size and whether there is
 * transparency. Both start with a Reader and readHeader; a decode then sets the row transforms,
 * allocates the image and has libpng write straight into its scan lines. libpng reports errors by
 * longjmp, so each step that can fail arms its own setjmp and turns the jump into an empty result.
 */
#include "platform/pictures/png_decoder.h"

#include "platform/pictures/picture_limits.h"

#include <png.h>

#include <cstring>
#include <optional>
#include <vector>

namespace yyf {

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxAncillaryChunks = 1000;

struct Input {
  QByteArrayView bytes;
  qsizetype position = 0;
  QIODevice* device = nullptr;
};

// Too few bytes from either source end in png_error, which leaves through jumpOut and does not
// return.
void readInput(png_structp png, png_bytep out, size_t length) {
  Input* in = static_cast<Input*>(png_get_io_ptr(png));
  if (in->device) {
    if (in->device->read(reinterpret_cast<char*>(out), qint64(length)) == qint64(length)) return;
  } else if (length <= size_t(in->bytes.size() - in->position)) {
    std::memcpy(out, in->bytes.data() + in->position, length);
    in->position += qsizetype(length);
    return;
  }
  png_error(png, "data ends early");
}

[[noreturn]] void jumpOut(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void stayQuiet(png_structp, png_const_charp) {}

// Owns one read struct and its info; destroyed on every path.
struct Reader {
  // libpng keeps a pointer to this member, so a Reader must stay where it was built; the
  // delegating constructors fill it in before anything is read.
  Input input;
  png_structp png = nullptr;
  png_infop info = nullptr;

  Reader() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, stayQuiet);
    if (!png) return;
    info = png_create_info_struct(png);
    png_set_read_fn(png, &input, readInput);
    // A benign error lets libpng carry on past a chunk that lies about its
    // length, allocating and clearing what it claims; stop at once instead.
    png_set_benign_errors(png, 0);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_cache_max(png, kMaxAncillaryChunks);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
  }
  explicit Reader(QByteArrayView bytes) : Reader() { input.bytes = bytes; }
  explicit Reader(QIODevice& device) : Reader() { input.device = &device; }
  ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  QSize size() const {
    return QSize(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
  }
  bool alpha() const {
    return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) ||
           png_get_valid(png, info, PNG_INFO_tRNS);
  }
};

bool readHeader(Reader& r) {
  // The constructor can leave either null, and png_jmpbuf needs a live struct.
  if (!r.png || !r.info) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_info(r.png, r.info);
  // The user limits bound each side only: 65,500 by 65,500 passes them, yet is about 4.3 billion
  // pixels against a cap of 200 million.
  return pictureSizeAllowed(png_get_image_width(r.png, r.info),
                            png_get_image_height(r.png, r.info));
}

// Asks libpng for 8-bit rows in QImage's 32-bit layout; tells whether they
// carry alpha, nothing on failure.
std::optional<bool> requestRgb32(Reader& r) {
  if (setjmp(png_jmpbuf(r.png))) return std::nullopt;
  png_structp png = r.png;
  const bool alpha = r.alpha();
  png_set_expand(png);  // palette and low grey depths to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  png_set_bgr(png);
  // The bytes B, G, R, 0xFF in memory read back as 0xFFRRGGBB on a little-endian machine.
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
  if (alpha)
    png_set_swap_alpha(png);
  else
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
#endif
  png_set_interlace_handling(png);
  png_read_update_info(png, r.info);
  return alpha;
}

// The rows and the image belong to the caller, so a jump out of png_read_image skips no
// destructor.
bool readRows(Reader& r, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_image(r.png, rows.data());
  return true;
}

}  // namespace

QImage decodePng(QByteArrayView bytes) {
  Reader r(bytes);
  if (!readHeader(r)) return {};
  const std::optional<bool> alpha = requestRgb32(r);
  // A row of 100 pixels must come out as exactly 400 bytes, or libpng's writes would not fit the
  // scan lines.
  if (!alpha || png_get_rowbytes(r.png, r.info) != size_t(r.size().width()) * 4) return {};
  QImage image(r.size(), *alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  std::vector<png_bytep> rows(size_t(image.height()));
  for (int y = 0; y < image.height(); ++y) rows[size_t(y)] = image.scanLine(y);
  return readRows(r, rows) ? image : QImage();
}

PngHeader readPngHeader(QIODevice& device) {
  Reader r(device);
  if (!readHeader(r)) return {};
  return {r.size(), r.alpha()};
}

}  // namespace yyf
