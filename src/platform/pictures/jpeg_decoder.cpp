#include "platform/pictures/jpeg_decoder.h"

#include "platform/pictures/colour_conversion.h"
#include "platform/pictures/exif_orientation.h"
#include "platform/pictures/jpeg_coefficients.h"
#include "platform/pictures/picture_limits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace yyf {

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif
constexpr int kRowBatch = 16;
constexpr int kBlockRows = 8;
const JOCTET kFakeEoi[] = {0xFF, JPEG_EOI};
// Tables, saved markers and the decompressor's own state.
constexpr int64_t kJpegFixedWork = 256 * 1024;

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
  bool ended = false;  // the data ran out and an end marker was faked
};

Source* sourceOf(j_decompress_ptr cinfo) {
  return reinterpret_cast<Source*>(cinfo->src);
}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// Reads the next chunk from the device after the first keep bytes of the
// chunk, which the caller has filled; false when the data has run out.
bool readChunk(Source* src, qsizetype keep) {
  if (!src->device) return false;
  const qint64 got = src->device->read(src->chunk.data() + keep, src->chunk.size() - keep);
  if (got <= 0) return false;
  src->pub.next_input_byte = reinterpret_cast<const JOCTET*>(src->chunk.constData());
  src->pub.bytes_in_buffer = size_t(keep + got);
  return true;
}

// A header cut short is no picture; scan data cut short decodes as far as it goes.
void endData(j_decompress_ptr cinfo) {
  Source* src = sourceOf(cinfo);
  if (!src->headerDone) ERREXIT(cinfo, JERR_INPUT_EOF);
  WARNMS(cinfo, JWRN_JPEG_EOF);
  src->ended = true;
  src->pub.next_input_byte = kFakeEoi;
  src->pub.bytes_in_buffer = sizeof kFakeEoi;
}

boolean fillInput(j_decompress_ptr cinfo) {
  if (!readChunk(sourceOf(cinfo), 0)) endData(cinfo);
  return TRUE;
}

bool isMarkerCode(JOCTET code) {
  return code != 0x00 && code != 0xFF && (code < JPEG_RST0 || code > JPEG_RST0 + 7);
}

// Passes over the entropy-coded data of the scan just begun, up to the marker
// after it: libjpeg then walks the scan as one without data, leaving its
// coefficients as they were. Where the data ends inside the scan instead, it
// is read after all: libjpeg's estimates for a picture cut short depend on
// how far its last scan got.
void dropScanData(j_decompress_ptr cinfo) {
  Source* src = sourceOf(cinfo);
  const JOCTET* const startByte = src->pub.next_input_byte;
  const size_t startCount = src->pub.bytes_in_buffer;
  const qint64 startOffset = src->device ? src->device->pos() - qint64(startCount) : 0;
  for (;;) {
    const JOCTET* p = src->pub.next_input_byte;
    const JOCTET* end = p + src->pub.bytes_in_buffer;
    for (; end - p >= 2; ++p) {
      if (p[0] == 0xFF && isMarkerCode(p[1])) {
        src->pub.next_input_byte = p;
        src->pub.bytes_in_buffer = size_t(end - p);
        return;
      }
    }
    if (!src->device) break;
    // A 0xFF at the end of the chunk may begin the marker.
    const bool pendingFF = p < end && *p == 0xFF;
    if (pendingFF) src->chunk[0] = char(0xFF);
    src->pub.bytes_in_buffer = 0;
    if (!readChunk(src, pendingFF ? 1 : 0)) break;
  }
  if (!src->device) {
    src->pub.next_input_byte = startByte;
    src->pub.bytes_in_buffer = startCount;
  } else if (!src->device->seek(startOffset)) {
    endData(cinfo);
  }
}

// Ends the data where it stands, as if the file stopped here.
void endDataHere(j_decompress_ptr cinfo) {
  sourceOf(cinfo)->device = nullptr;
  endData(cinfo);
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

// Watches each scan as it begins. Counts the coefficients scans walk, so that
// a file of many scans over a large picture stops after a bounded amount of
// work; ends the data at a scan that would refine nothing, which no encoder
// writes; and, when the output uses only some coefficients, drops the data of
// scans that carry none of them.
struct ScanGuard {
  jpeg_progress_mgr pub{};
  int scan = 0;
  int64_t walked = 0;
  int64_t limit = 0;     // set once the header is read
  QList<int> precision;  // each component's coef_bits before this scan
};

// Each component's coef_bits, as the scan just begun left them; empty when
// the file is not progressive.
QList<int> precisionOf(j_decompress_ptr cinfo) {
  if (!cinfo->progressive_mode || !cinfo->coef_bits) return {};
  QList<int> precision(qsizetype(cinfo->num_components) * DCTSIZE2);
  for (int c = 0; c < cinfo->num_components; ++c)
    std::copy_n(cinfo->coef_bits[c], DCTSIZE2, precision.begin() + c * DCTSIZE2);
  return precision;
}

// libjpeg estimates missing DC terms of a picture cut short from their
// neighbours only while a component has none of its first AC terms; the scan
// that brings the first of them is read, so that such a picture comes out
// the same with its unused scans dropped as with everything read.
constexpr int kSmoothedTerms = 10;
bool hasEarlyAcTerms(const QList<int>& precision, int component) {
  const qsizetype first = qsizetype(component) * DCTSIZE2;
  if (precision.size() < first + kSmoothedTerms) return false;
  return std::any_of(precision.begin() + first + 1, precision.begin() + first + kSmoothedTerms,
                     [](int bits) { return bits >= 0; });
}

void guardScans(j_common_ptr common) {
  const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
  ScanGuard* guard = reinterpret_cast<ScanGuard*>(cinfo->progress);
  if (cinfo->input_scan_number == guard->scan) return;
  guard->scan = cinfo->input_scan_number;
  if (guard->scan > kMaxJpegScans) ERREXIT(cinfo, JERR_NOT_COMPILED);
  QList<int> precision = precisionOf(cinfo);
  if (!precision.isEmpty() && precision == guard->precision) return endDataHere(cinfo);
  // A sequential scan carries every coefficient.
  const int band =
      cinfo->progressive_mode ? std::clamp(cinfo->Se - cinfo->Ss + 1, 1, DCTSIZE2) : DCTSIZE2;
  bool unused = cinfo->progressive_mode && cinfo->Ss > 0;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info& component = *cinfo->cur_comp_info[i];
    guard->walked += int64_t(component.width_in_blocks) * component.height_in_blocks * band;
    unused = unused && JpegCoefficients::readsDcOnly(component) &&
             hasEarlyAcTerms(guard->precision, component.component_index);
  }
  guard->precision = std::move(precision);
  if (guard->walked > guard->limit) ERREXIT(cinfo, JERR_NOT_COMPILED);
  if (unused) dropScanData(cinfo);
}

// Owns one decompressor; destroyed on every path, after a longjmp too.
struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorManager error{};
  Source source;
  ScanGuard guard;
  JpegCoefficients coefficients;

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
    guard.pub.progress_monitor = guardScans;
    cinfo.progress = &guard.pub;
  }
  explicit Decompressor(QByteArrayView bytes) : Decompressor() {
    source.pub.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.pub.bytes_in_buffer = size_t(bytes.size());
  }
  explicit Decompressor(QIODevice& device) : Decompressor() {
    source.device = &device;
    source.chunk.resize(kJpegReadChunk);
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  bool isCmyk() const {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  }
};

// Reads the markers up to the first scan, keeping the EXIF and ICC profile
// segments when asked.
bool readHeader(Decompressor& d, bool keepMarkers) {
  if (setjmp(d.error.jump)) return false;
  if (keepMarkers) {
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);
  }
  jpeg_read_header(&d.cinfo, TRUE);
  d.source.headerDone = true;
  int64_t blocks = 0;
  for (int c = 0; c < d.cinfo.num_components; ++c)
    blocks += int64_t(d.cinfo.comp_info[c].width_in_blocks) * d.cinfo.comp_info[c].height_in_blocks;
  d.guard.limit = blocks * DCTSIZE2 * kMaxJpegCoefficientPasses + kFreeJpegCoefficients;
  return pictureSizeAllowed(d.cinfo.image_width, d.cinfo.image_height);
}

// The first APP1 segment that is an EXIF block; empty when there is none.
QByteArrayView exifPayloadOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    const QByteArrayView payload(m->data, m->data_length);
    if (m->marker == JPEG_APP0 + 1 && isExifPayload(payload)) return payload;
  }
  return {};
}

bool readIccProfile(Decompressor& d, JOCTET** data, unsigned int* length) {
  if (setjmp(d.error.jump)) return false;
  return jpeg_read_icc_profile(&d.cinfo, data, length);
}

// The colours of the samples, from the segments the header read kept: chunks
// that do not join leave the file untagged.
ColourSource coloursOf(Decompressor& d, QByteArrayView exif) {
  JOCTET* data = nullptr;
  unsigned int length = 0;
  QByteArray profile;
  if (readIccProfile(d, &data, &length) && data)
    profile = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
  std::free(data);
  return jpegColours(std::move(profile), exif, d.cinfo.num_components, d.cinfo.saw_Adobe_marker);
}

JpegLayout layoutOf(Decompressor& d) {
  JpegLayout layout;
  layout.stored = QSize(int(d.cinfo.image_width), int(d.cinfo.image_height));
  layout.exif = exifPayloadOf(d.cinfo).toByteArray();
  layout.orientation = exifOrientationFromApp1(layout.exif);
  layout.colours = coloursOf(d, layout.exif);
  layout.multiScan = jpeg_has_multiple_scans(&d.cinfo);
  for (int c = 0; c < d.cinfo.num_components; ++c)
    layout.sampling << QSize(d.cinfo.comp_info[c].h_samp_factor,
                             d.cinfo.comp_info[c].v_samp_factor);
  return layout;
}

// libjpeg's output side at scale num/8.
int64_t scaledSide(int side, int num) {
  return (int64_t(side) * num + 7) / 8;
}

// The smallest scale n/8 whose output covers target (stored orientation).
int scaleEighths(QSize stored, QSize target) {
  if (target.isEmpty()) return 8;
  for (int num = 1; num < 8; ++num)
    if (scaledSide(stored.width(), num) >= target.width() &&
        scaledSide(stored.height(), num) >= target.height())
      return num;
  return 8;
}

// Whether the scan's data has run out: the input ended, or the entropy
// decoder met a marker other than a restart inside it.
bool dataEnded(const Decompressor& d) {
  const int marker = d.cinfo.unread_marker;
  return d.source.ended || (marker != 0 && (marker < JPEG_RST0 || marker > JPEG_RST0 + 7));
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

// Fills image with the decode, handing each batch of rows to the converter
// (which the caller finishes, on every path); on a failure after some rows
// came out, keeps them and leaves the rest black. CMYK without a conversion
// is turned into RGB here.
bool decompress(Decompressor& d, QSize target, RowConverter& converter, QImage& image,
                int& rowsDone) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  if (setjmp(d.error.jump)) {
    if (rowsDone == 0) return false;
    for (int y = rowsDone; y < image.height(); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), qRgb(0, 0, 0));
    return true;
  }
  cinfo.mem->max_memory_to_use = kMaxDecoderWorkBytes;
  cinfo.out_color_space = d.isCmyk() ? JCS_CMYK : kRgb32Space;
  cinfo.scale_num =
      unsigned(scaleEighths(QSize(int(cinfo.image_width), int(cinfo.image_height)), target));
  cinfo.scale_denom = 8;
  d.coefficients.install(&cinfo);
  jpeg_start_decompress(&cinfo);
  image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
  if (image.isNull()) return false;
  converter.start(image);
  int flatFrom = -1;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[kRowBatch];
    const int first = int(cinfo.output_scanline);
    const int count = std::min(kRowBatch, image.height() - first);
    for (int i = 0; i < count; ++i) rows[i] = image.scanLine(first + i);
    const int got = int(jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count)));
    if (got == 0) break;  // cannot happen without a suspending source; never spin
    if (converter.converts())
      converter.rowsDone(first + got);
    else if (d.isCmyk())
      cmykToRgb(image, first, first + got, cinfo.saw_Adobe_marker);
    rowsDone = first + got;
    // Every row a single-scan file gives past its data is the same flat grey:
    // a few bytes claiming a huge picture must not cost a decode of it all.
    // Rows up to a few block rows past the end may still blend in real data.
    if (dataEnded(d) && !jpeg_has_multiple_scans(&cinfo)) {
      if (flatFrom < 0) flatFrom = rowsDone + 3 * kBlockRows * cinfo.max_v_samp_factor;
      if (rowsDone > flatFrom) {
        converter.finish();  // the row copied down is converted already
        for (int y = rowsDone; y < image.height(); ++y)
          std::memcpy(image.scanLine(y), image.constScanLine(rowsDone - 1),
                      size_t(image.bytesPerLine()));
        rowsDone = image.height();
        jpeg_abort_decompress(&cinfo);
        return true;
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

QImage decodeWithLayout(Decompressor& d, QSize atLeast, const JpegLayout& layout) {
  if (!readHeader(d, false) ||
      QSize(int(d.cinfo.image_width), int(d.cinfo.image_height)) != layout.stored)
    return {};
  // The layout's colours serve only samples of the kind they were read for.
  const std::shared_ptr<const SrgbConversion> conversion =
      layout.colours.samples == jpegSamples(d.cinfo.num_components, d.cinfo.saw_Adobe_marker)
          ? conversionToSrgb(layout.colours)
          : nullptr;
  QImage image;
  int rowsDone = 0;
  RowConverter converter(conversion.get());
  const bool decoded =
      decompress(d, orientedSize(atLeast, layout.orientation), converter, image, rowsDone);
  converter.finish();
  if (!decoded) return {};
  return applyOrientation(image, layout.orientation);
}

}  // namespace

QImage decodeJpeg(QByteArrayView bytes, QSize atLeast) {
  Decompressor d(bytes);
  if (!readHeader(d, true)) return {};
  const QByteArrayView exif = exifPayloadOf(d.cinfo);
  const ExifOrientation orientation = exifOrientationFromApp1(exif);
  const std::shared_ptr<const SrgbConversion> conversion = conversionToSrgb(coloursOf(d, exif));
  QImage image;
  int rowsDone = 0;
  RowConverter converter(conversion.get());
  const bool decoded =
      decompress(d, orientedSize(atLeast, orientation), converter, image, rowsDone);
  converter.finish();
  if (!decoded) return {};
  return applyOrientation(image, orientation);
}

QImage decodeJpeg(QByteArrayView bytes, QSize atLeast, const JpegLayout& layout) {
  Decompressor d(bytes);
  return decodeWithLayout(d, atLeast, layout);
}

QImage decodeJpeg(QIODevice& device, QSize atLeast, const JpegLayout& layout) {
  Decompressor d(device);
  return decodeWithLayout(d, atLeast, layout);
}

JpegLayout readJpegLayout(QIODevice& device) {
  Decompressor d(device);
  return readHeader(d, true) ? layoutOf(d) : JpegLayout();
}

qint64 jpegDecodeBytes(const JpegLayout& layout, QSize atLeast) {
  if (layout.stored.isEmpty() || layout.sampling.isEmpty()) return 0;
  const int width = layout.stored.width();
  const int height = layout.stored.height();
  const int num = scaleEighths(layout.stored, orientedSize(atLeast, layout.orientation));
  int maxH = 1;
  int maxV = 1;
  for (const QSize& s : layout.sampling) {
    maxH = std::max(maxH, s.width());
    maxV = std::max(maxV, s.height());
  }
  const int64_t outWidth = scaledSide(width, num);
  const int64_t output = outWidth * scaledSide(height, num) * 4;
  // The output image, and its turned copy.
  int64_t bytes = kJpegFixedWork + output * (layout.orientation == ExifOrientation::Normal ? 1 : 2);
  // A conversion made for the profile: lcms's reading of it and its tables.
  if (!layout.colours.profile.isEmpty())
    bytes += layout.colours.profile.size() + kSrgbConversionBytes;
  for (const QSize& s : layout.sampling) {
    const int h = std::max(1, s.width());
    const int v = std::max(1, s.height());
    const int64_t widthInBlocks = (int64_t(width) * h + 8 * maxH - 1) / (8 * maxH);
    const int64_t heightInBlocks = (int64_t(height) * v + 8 * maxV - 1) / (8 * maxV);
    // libjpeg-turbo gives a subsampled component a larger inverse DCT where
    // that spares upsampling it.
    int dct = num;
    while (dct < 8 && (maxH * num) % (h * dct * 2) == 0 && (maxV * num) % (v * dct * 2) == 0)
      dct *= 2;
    if (layout.multiScan)
      bytes +=
          JpegCoefficients::bytesFor(roundUp(widthInBlocks, h), roundUp(heightInBlocks, v), v, dct);
    // Row groups of decoded samples, with context rows above and below.
    bytes += widthInBlocks * dct * ((int64_t(v) * dct * (num + 2) + num - 1) / num);
    // The upsampler's rows at output width.
    bytes += roundUp(outWidth, maxH) * maxV;
  }
  return bytes;
}

}  // namespace yyf
