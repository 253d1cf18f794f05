#include "platform/pictures/jpeg_decoder.h"

#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/picture_limits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace yyf {

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif
constexpr qint64 kDeviceChunk = 64 * 1024;
constexpr int kRowBatch = 16;
const JOCTET kFakeEoi[] = {0xFF, JPEG_EOI};

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void stayQuiet(j_common_ptr) {}

// Serves either bytes in memory or a device read in chunks, so that a header
// read stops as soon as libjpeg has seen the first scan.
struct Source {
  jpeg_source_mgr pub{};
  QIODevice* device = nullptr;
  QByteArray chunk;
  bool headerDone = false;
};

Source* sourceOf(j_decompress_ptr cinfo) {
  return reinterpret_cast<Source*>(cinfo->src);
}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  Source* src = sourceOf(cinfo);
  if (src->device) {
    const qint64 got = src->device->read(src->chunk.data(), src->chunk.size());
    if (got > 0) {
      src->pub.next_input_byte = reinterpret_cast<const JOCTET*>(src->chunk.constData());
      src->pub.bytes_in_buffer = size_t(got);
      return TRUE;
    }
  }
  // A header cut short is no picture; scan data cut short decodes as far as it goes.
  if (!src->headerDone) ERREXIT(cinfo, JERR_INPUT_EOF);
  WARNMS(cinfo, JWRN_JPEG_EOF);
  src->pub.next_input_byte = kFakeEoi;
  src->pub.bytes_in_buffer = sizeof kFakeEoi;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  Source* src = sourceOf(cinfo);
  if (count <= 0) return;
  if (size_t(count) <= src->pub.bytes_in_buffer) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
    return;
  }
  const qint64 rest = count - qint64(src->pub.bytes_in_buffer);
  src->pub.bytes_in_buffer = 0;
  if (src->device && src->device->skip(rest) == rest) return;
  fillInput(cinfo);  // the data ended inside the skipped segment
}

void limitScans(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
    ERREXIT(cinfo, JERR_NOT_COMPILED);
}

// Owns one decompressor; destroyed on every path, after a longjmp too.
struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorManager error{};
  Source source;
  jpeg_progress_mgr progress{};

  Decompressor() {
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jumpOut;
    error.pub.output_message = stayQuiet;
    jpeg_create_decompress(&cinfo);
    source.pub.init_source = initSource;
    source.pub.fill_input_buffer = fillInput;
    source.pub.skip_input_data = skipInput;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = termSource;
    cinfo.src = &source.pub;
    progress.progress_monitor = limitScans;
    cinfo.progress = &progress;
  }
  explicit Decompressor(QByteArrayView bytes) : Decompressor() {
    source.pub.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.pub.bytes_in_buffer = size_t(bytes.size());
  }
  explicit Decompressor(QIODevice& device) : Decompressor() {
    source.device = &device;
    source.chunk.resize(kDeviceChunk);
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  bool isCmyk() const {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  }
};

// Reads the markers up to the first scan, keeping EXIF segments.
bool readHeader(Decompressor& d) {
  if (setjmp(d.error.jump)) return false;
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&d.cinfo, TRUE);
  d.source.headerDone = true;
  return pictureSizeAllowed(d.cinfo.image_width, d.cinfo.image_height);
}

ExifOrientation orientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    const QByteArrayView payload(m->data, m->data_length);
    if (m->marker == JPEG_APP0 + 1 && isExifPayload(payload))
      return exifOrientationFromApp1(payload);
  }
  return ExifOrientation::Normal;
}

QSize uprightSize(const Decompressor& d) {
  return orientedSize(QSize(int(d.cinfo.image_width), int(d.cinfo.image_height)),
                      orientationOf(d.cinfo));
}

// The smallest scale n/8 whose output covers target (stored orientation).
void chooseScale(jpeg_decompress_struct& cinfo, QSize target) {
  cinfo.scale_denom = 8;
  cinfo.scale_num = 8;
  if (target.isEmpty()) return;
  for (unsigned num = 1; num < 8; ++num) {
    cinfo.scale_num = num;
    jpeg_calc_output_dimensions(&cinfo);
    if (int(cinfo.output_width) >= target.width() && int(cinfo.output_height) >= target.height())
      return;
  }
  cinfo.scale_num = 8;
}

// Adobe applications store CMYK inverted and say so with their APP14 marker.
void cmykToRgb(QImage& image, int fromRow, int toRow, bool inverted) {
  for (int y = fromRow; y < toRow; ++y) {
    uchar* p = image.scanLine(y);
    QRgb* out = reinterpret_cast<QRgb*>(p);
    for (int x = 0; x < image.width(); ++x, p += 4) {
      int c = p[0], m = p[1], ye = p[2], k = p[3];
      if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
      out[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
    }
  }
}

// Fills image with the decode; on a failure after some rows came out, keeps
// them and leaves the rest black.
bool decompress(Decompressor& d, QSize target, QImage& image, int& rowsDone) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  if (setjmp(d.error.jump)) {
    if (rowsDone == 0) return false;
    for (int y = rowsDone; y < image.height(); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), qRgb(0, 0, 0));
    return true;
  }
  cinfo.mem->max_memory_to_use = kMaxDecoderWorkBytes;
  cinfo.out_color_space = d.isCmyk() ? JCS_CMYK : kRgb32Space;
  chooseScale(cinfo, target);
  jpeg_start_decompress(&cinfo);
  image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
  if (image.isNull()) return false;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[kRowBatch];
    const int first = int(cinfo.output_scanline);
    const int count = std::min(kRowBatch, image.height() - first);
    for (int i = 0; i < count; ++i) rows[i] = image.scanLine(first + i);
    const int got = int(jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count)));
    if (got == 0) break;  // cannot happen without a suspending source; never spin
    if (d.isCmyk()) cmykToRgb(image, first, first + got, cinfo.saw_Adobe_marker);
    rowsDone = first + got;
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

QImage decodeJpeg(QByteArrayView bytes, QSize atLeast) {
  Decompressor d(bytes);
  if (!readHeader(d)) return {};
  const ExifOrientation orientation = orientationOf(d.cinfo);
  QImage image;
  int rowsDone = 0;
  if (!decompress(d, orientedSize(atLeast, orientation), image, rowsDone)) return {};
  return applyOrientation(image, orientation);
}

QSize readJpegSize(QIODevice& device) {
  Decompressor d(device);
  return readHeader(d) ? uprightSize(d) : QSize();
}

}  // namespace yyf
