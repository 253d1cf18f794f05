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
// The chunks that describe the colours, 4 letters and a NUL each.
constexpr png_byte kColourChunks[] = "iCCP\0sRGB\0gAMA\0cHRM";
constexpr int kColourChunkCount = 4;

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

  // libpng refuses a picture whose colour chunks it finds wrong (a broken
  // profile, a gamma that contradicts the sRGB chunk); read again without
  // them, such a picture shows as untagged.
  explicit Reader(bool withoutColours) {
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
    if (withoutColours)
      png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kColourChunks, kColourChunkCount);
  }
  Reader(QByteArrayView bytes, bool withoutColours) : Reader(withoutColours) {
    input.bytes = bytes;
  }
  Reader(QIODevice& device, bool withoutColours) : Reader(withoutColours) {
    input.device = &device;
  }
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

// The colours the chunks before the pixels describe: a profile comes first,
// then the sRGB chunk, then a gamma with primaries (else sRGB's).
ColourSource coloursOf(const Reader& r) {
  ColourSource colours;
  colours.samples = png_get_color_type(r.png, r.info) & PNG_COLOR_MASK_COLOR ? SourceSamples::Rgb
                                                                             : SourceSamples::Grey;
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &length) && profile &&
      length > 0) {
    colours.profile = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length));
    return colours;
  }
  int intent = 0;
  double gamma = 0;
  if (png_get_sRGB(r.png, r.info, &intent) || !png_get_gAMA(r.png, r.info, &gamma)) return colours;
  Chromaticities c{};
  const bool primaries =
      png_get_cHRM(r.png, r.info, &c.whiteX, &c.whiteY, &c.redX, &c.redY, &c.greenX, &c.greenY,
                   &c.blueX, &c.blueY) != 0;
  colours.profile = gammaProfile(gamma, primaries ? &c : nullptr, colours.samples);
  return colours;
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

StoredPng decodeAfterHeader(Reader& r) {
  StoredPng stored;
  stored.colours = coloursOf(r);
  const std::optional<bool> alpha = requestRgb32(r);
  if (!alpha || png_get_rowbytes(r.png, r.info) != size_t(r.size().width()) * 4) return {};
  QImage image(r.size(), *alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  std::vector<png_bytep> rows(size_t(image.height()));
  for (int y = 0; y < image.height(); ++y) rows[size_t(y)] = image.scanLine(y);
  if (!readRows(r, rows)) return {};
  stored.image = std::move(image);
  return stored;
}

}  // namespace

StoredPng decodeStoredPng(QByteArrayView bytes) {
  for (const bool withoutColours : {false, true}) {
    Reader r(bytes, withoutColours);
    if (readHeader(r)) return decodeAfterHeader(r);
  }
  return {};
}

QImage decodePng(QByteArrayView bytes) {
  StoredPng stored = decodeStoredPng(bytes);
  convertToSrgb(stored.image, stored.colours);
  return std::move(stored.image);
}

PngHeader readPngHeader(QIODevice& device) {
  const qint64 start = device.pos();
  for (const bool withoutColours : {false, true}) {
    if (withoutColours && !device.seek(start)) break;
    Reader r(device, withoutColours);
    if (readHeader(r)) return {r.size(), r.alpha(), coloursOf(r)};
  }
  return {};
}

}  // namespace yyf
