/*
 * Builds image files in memory as test input, and reads some of them back for comparison. A QImage
 * goes in and encoded bytes come out: JPEG and PNG pass through a setup function and then a writer
 * that libjpeg or libpng can leave by longjmp, while BMP and GIF are laid out byte by byte. The
 * damaged or oversized files are made by cutting and patching the output of those same writers, so
 * a change to a writer also changes them. The JPEG and PNG writers report a failure as an empty
 * QByteArray.
 */
#include "picture_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace yyf::testing {

// With an odd size the extra column or row goes to the right or bottom: width 5 gives halfW 2, so
// columns 0 and 1 are left and 2 to 4 are right.
QImage quadrantImage(QSize size, const Quadrants& colours) {
  QImage image(size, QImage::Format_ARGB32);
  const int halfW = size.width() / 2, halfH = size.height() / 2;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QColor& c = y < halfH ? (x < halfW ? colours.topLeft : colours.topRight)
                                  : (x < halfW ? colours.bottomLeft : colours.bottomRight);
      image.setPixel(x, y, c.rgba());
    }
  }
  return image;
}

QList<QColor> quadrantSamples(const QImage& image, const QRect& area) {
  // Only a null rectangle, with width and height both 0, selects the whole image. In an area 8
  // wide the samples lie 2 and 6 pixels from its left edge, well away from the colour borders.
  const QRect r = area.isNull() ? image.rect() : area;
  const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  return {image.pixelColor(x + w / 4, y + h / 4), image.pixelColor(x + 3 * w / 4, y + h / 4),
          image.pixelColor(x + w / 4, y + 3 * h / 4),
          image.pixelColor(x + 3 * w / 4, y + 3 * h / 4)};
}

QByteArray exifPayload(int orientation, bool bigEndian) {
  // Header, entry count, one 12-byte entry and the offset of the next IFD. That offset stays zero,
  // which ends the list.
  QByteArray tiff(8 + 2 + 12 + 4, '\0');
  auto put16 = [&](int at, quint16 v) {
    bigEndian ? qToBigEndian(v, tiff.data() + at) : qToLittleEndian(v, tiff.data() + at);
  };
  auto put32 = [&](int at, quint32 v) {
    bigEndian ? qToBigEndian(v, tiff.data() + at) : qToLittleEndian(v, tiff.data() + at);
  };
  tiff[0] = tiff[1] = bigEndian ? 'M' : 'I';
  put16(2, 42);
  put32(4, 8);        // IFD0 right after the header
  put16(8, 1);        // one entry
  put16(10, 0x0112);  // Orientation
  put16(12, 3);       // SHORT
  put32(14, 1);
  // A SHORT fills the first two of the four value bytes in either byte order, so orientation 6 is
  // 00 06 00 00 in big-endian and 06 00 00 00 in little-endian. Writing it with put32 would
  // misplace it in the big-endian form.
  put16(18, quint16(orientation));
  return QByteArray("Exif\0\0", 6) + tiff;
}

namespace {

struct JpegError {
  // Must stay the first member: jpegFailed gets a pointer to pub and casts it to the whole struct
  // to reach jump.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this leaves through the jump buffer that
// compress has set.
[[noreturn]] void jpegFailed(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

bool compress(jpeg_compress_struct& cinfo, JpegError& error, const QImage& image,
              const JpegOptions& options, unsigned char** out, unsigned long* outSize) {
  // An error raised by any later libjpeg call lands here. The compressor and the output pointer
  // belong to jpegBytes, which cleans up on both outcomes.
  if (setjmp(error.jump)) return false;
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = JDIMENSION(image.width());
  cinfo.image_height = JDIMENSION(image.height());
  const bool cmyk = options.kind == JpegKind::CmykAdobe || options.kind == JpegKind::CmykPlain;
  const bool grey = options.kind == JpegKind::Grey;
  cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // Reads in_color_space to choose the file's components and resets the other parameters, so the
  // colour space has to be set before it and every override after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  // The defaults switch the Adobe marker on for CMYK; CmykPlain needs it off again.
  if (cmyk) cinfo.write_Adobe_marker = options.kind == JpegKind::CmykAdobe;
  // Counts the components of the file, so grey and CMYK keep their default sampling. Only luma is
  // changed; the two chroma components stay at 1 × 1.
  if (cinfo.num_components == 3) {
    cinfo.comp_info[0].h_samp_factor = options.lumaSampling.width();
    cinfo.comp_info[0].v_samp_factor = options.lumaSampling.height();
  }
  cinfo.restart_interval = unsigned(options.restartInterval);
  cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
  if (options.progressive || options.kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
  // Extra markers are accepted only between this call and the first scanline, and they land in the
  // file in the order written below.
  jpeg_start_compress(&cinfo, TRUE);
  if (!options.exif.isEmpty())
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1,
                      reinterpret_cast<const JOCTET*>(options.exif.constData()),
                      unsigned(options.exif.size()));
  if (!options.iccProfile.isEmpty())
    jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(options.iccProfile.constData()),
                           unsigned(options.iccProfile.size()));
  // A payload given in options.exif wins, so a file never gets two EXIF segments from here.
  if (options.orientation && options.exif.isEmpty()) {
    const QByteArray exif = exifPayload(options.orientation, options.bigEndianExif);
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                      unsigned(exif.size()));
  }
  // Sized for CMYK, the widest case; grey fills the first quarter and RGB the first three
  // quarters.
  std::vector<JSAMPLE> row(size_t(image.width()) * 4);
  // jpeg_write_scanlines advances next_scanline, which therefore serves as both the loop counter
  // and the source row.
  while (cinfo.next_scanline < cinfo.image_height) {
    const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(int(cinfo.next_scanline)));
    for (int x = 0; x < image.width(); ++x) {
      const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
      if (grey) {
        // Takes red as the grey level without weighing the channels, so the source should already
        // be grey.
        row[size_t(x)] = JSAMPLE(r);
      } else if (cmyk && !options.cmykSamples.isEmpty()) {
        // Samples run row by row without padding, four bytes per pixel, so the array must hold
        // width × height × 4 bytes.
        const qsizetype at = (qsizetype(cinfo.next_scanline) * image.width() + x) * 4;
        for (int i = 0; i < 4; ++i) row[size_t(x) * 4 + i] = JSAMPLE(options.cmykSamples[at + i]);
      } else if (cmyk) {
        // Ink amounts; an Adobe file stores them inverted.
        const int k = 255 - std::max({r, g, b});
        // The test for k == 255 avoids dividing by zero on pure black. The pixel (100, 50, 0) has
        // k = 155, c = 0, m = 50 * 255 / 100 = 127 and ye = 255; the Adobe kind stores that as
        // 255, 128, 0, 100.
        const int c = k == 255 ? 0 : (255 - r - k) * 255 / (255 - k);
        const int m = k == 255 ? 0 : (255 - g - k) * 255 / (255 - k);
        const int ye = k == 255 ? 0 : (255 - b - k) * 255 / (255 - k);
        const bool inverted = options.kind == JpegKind::CmykAdobe;
        const int ink[4] = {c, m, ye, k};
        for (int i = 0; i < 4; ++i)
          row[size_t(x) * 4 + i] = JSAMPLE(inverted ? 255 - ink[i] : ink[i]);
      } else {
        row[size_t(x) * 3] = JSAMPLE(r);
        row[size_t(x) * 3 + 1] = JSAMPLE(g);
        row[size_t(x) * 3 + 2] = JSAMPLE(b);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

QByteArray jpegBytes(const QImage& image, const JpegOptions& options) {
  // compress reads scanlines directly as QRgb, which needs a 32-bit format. The conversion also
  // drops alpha.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  jpeg_compress_struct cinfo{};
  JpegError error{};
  cinfo.err = jpeg_std_error(&error.pub);
  // The handler installed by jpeg_std_error ends the process; this one turns an error into an
  // empty result.
  error.pub.error_exit = jpegFailed;
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  const bool ok = compress(cinfo, error, rgb, options, &out, &outSize);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes =
      ok ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize)) : QByteArray();
  // jpeg_mem_dest allocates with malloc when given a null pointer and leaves freeing to the
  // caller. The QByteArray already holds its own copy.
  std::free(out);
  return bytes;
}

namespace {

void appendPng(png_structp png, png_bytep data, size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

int scaleTo(int value, int bitDepth) {
  // Adding 127 rounds to the nearest level: 128 at 4 bits is (128 * 15 + 127) / 255 = 8, and at 1
  // bit 127 gives 0 while 128 gives 1.
  return (value * ((1 << bitDepth) - 1) + 127) / 255;
}

// Index counts samples, not bytes. The value must already fit bitDepth, and 16-bit samples go high
// byte first as PNG requires.
void putSample(std::vector<png_byte>& row, size_t index, int value, int bitDepth) {
  if (bitDepth == 16) {
    row[index * 2] = png_byte(value >> 8);
    row[index * 2 + 1] = png_byte(value & 0xFF);
  } else if (bitDepth == 8) {
    row[index] = png_byte(value);
  } else {
    const size_t bit = index * size_t(bitDepth);
    // The leftmost sample takes the highest bits: index 1 at 4 bits starts at bit 4 and is shifted
    // by 0, into the low half. The OR relies on the row starting out zeroed and on each sample
    // being written once.
    row[bit / 8] |= png_byte(value << (8 - bitDepth - int(bit % 8)));
  }
}

bool writePng(png_structp png, png_infop info, const QImage& image, const PngOptions& o,
              QByteArray& out) {
  // libpng's default error handler jumps here. What was already appended to out stays there until
  // pngBytes clears it.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendPng, nullptr);
  png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), o.bitDepth,
               o.colorType, o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const QRgb key = image.pixel(0, 0);
  QList<QRgb> palette;
  if (o.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Entries are told apart by all four channels, though PLTE keeps only red, green and blue. The
    // image may have at most 1 << bitDepth distinct values, or the indices would not fit their
    // samples.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (!palette.contains(image.pixel(x, y))) palette.append(image.pixel(x, y));
    std::vector<png_color> entries;
    for (QRgb c : palette)
      entries.push_back({png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
    png_set_PLTE(png, info, entries.data(), int(entries.size()));
    if (o.transparentTopLeft) {
      png_byte alpha[] = {0};  // the top-left colour is entry 0
      // One alpha value is enough, because palette entries beyond the end of tRNS are opaque.
      png_set_tRNS(png, info, alpha, 1, nullptr);
    }
  } else if (o.transparentTopLeft && !(o.colorType & PNG_COLOR_MASK_ALPHA)) {
    // The key has to equal the samples as the rows store them. Red 200 at 16 bits is 200 * 65535 /
    // 255 = 51400, the same as the 200 * 257 used below. At low grey depths, other pixels that
    // round to the key's level turn transparent with it.
    const int max = (1 << o.bitDepth) - 1;
    png_color_16 colour{};
    colour.gray = png_uint_16(scaleTo(qRed(key), o.bitDepth));
    colour.red = png_uint_16(qRed(key) * max / 255);
    colour.green = png_uint_16(qGreen(key) * max / 255);
    colour.blue = png_uint_16(qBlue(key) * max / 255);
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  if (!o.iccProfile.isEmpty())
    png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(o.iccProfile.constData()),
                 png_uint_32(o.iccProfile.size()));
  if (o.srgbChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (o.gamma > 0) png_set_gAMA(png, info, o.gamma);
  // A list of any other length writes no cHRM chunk.
  if (o.chromaticities.size() == 8) {
    const QList<double>& c = o.chromaticities;
    png_set_cHRM(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  }
  // Writes the chunks set so far, so everything that describes the colours has to be set above.
  png_write_info(png, info);
  const int channels = o.colorType == PNG_COLOR_TYPE_PALETTE      ? 1
                       : o.colorType == PNG_COLOR_TYPE_GRAY       ? 1
                       : o.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : o.colorType == PNG_COLOR_TYPE_RGB        ? 3
                                                                  : 4;
  // Rounds up to whole bytes: 5 pixels of one 1-bit channel need (5 + 7) / 8 = 1 byte.
  const size_t rowBytes = (size_t(image.width()) * size_t(channels * o.bitDepth) + 7) / 8;
  // All rows stay in memory until png_write_image, since Adam7 goes over the image several times.
  // The vectors start zeroed, as putSample needs.
  std::vector<std::vector<png_byte>> rows(size_t(image.height()), std::vector<png_byte>(rowBytes));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < image.height(); ++y) {
    std::vector<png_byte>& row = rows[size_t(y)];
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      const bool clear = o.transparentTopLeft && c == key;
      const size_t i = size_t(x) * size_t(channels);
      const auto sample = [&](int v) {
        // Multiplying by 257 spreads 0 to 255 over the full 16-bit range, 255 becoming 65535.
        return o.bitDepth == 16 ? v * 257 : scaleTo(v, o.bitDepth);
      };
      switch (o.colorType) {
        case PNG_COLOR_TYPE_PALETTE:
          // An index is stored as it is; scaling it would point to another entry.
          putSample(row, i, int(palette.indexOf(c)), o.bitDepth);
          break;
        case PNG_COLOR_TYPE_GRAY:
          putSample(row, i, sample(qRed(c)), o.bitDepth);
          break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          putSample(row, i, sample(qRed(c)), o.bitDepth);
          putSample(row, i + 1, sample(clear ? 0 : qAlpha(c)), o.bitDepth);
          break;
        default:
          putSample(row, i, sample(qRed(c)), o.bitDepth);
          putSample(row, i + 1, sample(qGreen(c)), o.bitDepth);
          putSample(row, i + 2, sample(qBlue(c)), o.bitDepth);
          if (channels == 4) putSample(row, i + 3, sample(clear ? 0 : qAlpha(c)), o.bitDepth);
      }
    }
    pointers.push_back(row.data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

QByteArray pngBytes(const QImage& image, const PngOptions& options) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  QByteArray out;
  // Drops the partial file, so callers see either a complete PNG or nothing.
  if (!writePng(png, info, image, options, out)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

QByteArray bmpBytes(const QImage& image, int bits, bool topDown) {
  QList<QRgb> palette;
  if (bits <= 8) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (!palette.contains(image.pixel(x, y))) palette.append(image.pixel(x, y));
  }
  // The colour table always has its full size, with unused entries left black. The image must not
  // hold more distinct colours than that.
  const int colours = bits <= 8 ? 1 << bits : 0;
  // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits is 120 bits, giving (120 + 31) /
  // 32 * 4 = 16 bytes, of which 15 hold pixels.
  const int stride = ((image.width() * bits + 31) / 32) * 4;
  const int offset = 14 + 40 + colours * 4;
  // Fields not set below keep their zeros, among them the compression field, where 0 means
  // uncompressed.
  QByteArray out(offset + stride * image.height(), '\0');
  char* d = out.data();
  d[0] = 'B';
  d[1] = 'M';
  qToLittleEndian<quint32>(quint32(out.size()), d + 2);
  qToLittleEndian<quint32>(quint32(offset), d + 10);
  qToLittleEndian<quint32>(40, d + 14);
  qToLittleEndian<qint32>(image.width(), d + 18);
  // A negative height is how BMP marks rows stored from the top; it has to agree with fileRow
  // below.
  qToLittleEndian<qint32>(topDown ? -image.height() : image.height(), d + 22);
  qToLittleEndian<quint16>(1, d + 26);
  qToLittleEndian<quint16>(quint16(bits), d + 28);
  qToLittleEndian<quint32>(quint32(colours), d + 46);
  for (int i = 0; i < palette.size(); ++i) {
    uchar* p = reinterpret_cast<uchar*>(d) + 54 + i * 4;
    p[0] = uchar(qBlue(palette[i]));
    p[1] = uchar(qGreen(palette[i]));
    p[2] = uchar(qRed(palette[i]));
  }
  for (int y = 0; y < image.height(); ++y) {
    // Bottom-up files start with the last row: for height 3, y = 0 goes to file row 2.
    const int fileRow = topDown ? y : image.height() - 1 - y;
    uchar* row = reinterpret_cast<uchar*>(d) + offset + fileRow * stride;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          const int bit = x * bits;
          // Packs from the high bits down, like putSample, and relies on the zeroed buffer in the
          // same way.
          row[bit / 8] |= uchar(palette.indexOf(c) << (8 - bits - bit % 8));
          break;
        }
        case 16:
          qToLittleEndian<quint16>(
              quint16((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3)), row + x * 2);
          break;
        default:
          // Serves 24 and 32 bits; at 32 the fourth byte of each pixel stays 0.
          row[x * (bits / 8)] = uchar(qBlue(c));
          row[x * (bits / 8) + 1] = uchar(qGreen(c));
          row[x * (bits / 8) + 2] = uchar(qRed(c));
      }
    }
  }
  return out;
}

namespace {

// LZW with 2-bit codes and a clear code before the table would grow, so every
// code stays 3 bits wide.
QByteArray lzwIndices(const QImage& frame, const QList<QRgb>& palette) {
  // These follow from the minimum code size of 2: indices are 0 to 3, then come clear and end. A
  // fifth colour would have index 4 and be read as a clear.
  constexpr int kClear = 4, kEnd = 5, kWidth = 3;
  QByteArray packed;
  quint32 buffer = 0;
  int bits = 0, sinceClear = 0;
  auto push = [&](int code) {
    // Codes fill each byte from its low bits: 4, 1, 2 make 4 + (1 << 3) + (2 << 6) = 0x8C, with
    // one bit left over for the next byte.
    buffer |= quint32(code) << bits;
    bits += kWidth;
    while (bits >= 8) {
      packed.append(char(buffer & 0xFF));
      buffer >>= 8;
      bits -= 8;
    }
  };
  push(kClear);
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      // After a clear the first index adds no table entry and the second adds entry 6. A third
      // would add entry 7 and make the decoder read the next code as 4 bits.
      if (sinceClear == 2) {
        push(kClear);
        sinceClear = 0;
      }
      push(int(palette.indexOf(frame.pixel(x, y))));
      ++sinceClear;
    }
  }
  push(kEnd);
  if (bits) packed.append(char(buffer & 0xFF));
  QByteArray blocks;
  // GIF data travels in blocks of at most 255 bytes, each after its length: 300 bytes become
  // blocks of 255 and 45. The zero length appended at the end closes the list.
  for (qsizetype i = 0; i < packed.size(); i += 255) {
    const QByteArray block = packed.mid(i, 255);
    blocks.append(char(block.size())).append(block);
  }
  return blocks.append('\0');
}

void put16le(QByteArray& out, int v) {
  out.append(char(v & 0xFF)).append(char(v >> 8));
}

}  // namespace

// Needs at least one frame, as the first sets the screen size. Each frame has its own palette in
// order of first appearance, row by row, and transparentIndex counts in that order.
QByteArray gifBytes(const QList<QImage>& frames, int transparentIndex) {
  const QImage& first = frames.first();
  QByteArray out("GIF89a");
  put16le(out, first.width());
  put16le(out, first.height());
  out.append(char(0x00)).append('\0').append('\0');  // no global colour table
  for (qsizetype f = 0; f < frames.size(); ++f) {
    const QImage& frame = frames[f];
    QList<QRgb> palette;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (!palette.contains(frame.pixel(x, y))) palette.append(frame.pixel(x, y));
    while (palette.size() < 4) palette.append(qRgb(0, 0, 0));
    const bool clear = f == 0 && transparentIndex >= 0;
    out.append("\x21\xF9\x04", 3).append(char(clear ? 0x01 : 0x00));
    // The frame delay, in hundredths of a second.
    put16le(out, 10);
    out.append(char(clear ? transparentIndex : 0)).append('\0');
    out.append(',');
    put16le(out, 0);
    put16le(out, 0);
    put16le(out, frame.width());
    put16le(out, frame.height());
    out.append(char(0x81));  // local colour table of 4 entries
    for (QRgb c : palette.first(4))
      out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    out.append(char(2));  // minimum code size
    out.append(lzwIndices(frame, palette));
  }
  return out.append(';');
}

namespace {

// A progressive JPEG of flat quarters, without its end marker, and its last
// scan (a refinement of the luminance's AC terms), SOS marker first.
std::pair<QByteArray, QByteArray> progressiveAndLastScan(QSize size) {
  const QByteArray jpeg = jpegBytes(quadrantImage(size, {Qt::red, Qt::green, Qt::blue, Qt::white}),
                                    {JpegKind::Progressive});
  const auto isScan = [&](qsizetype i) {
    // In entropy-coded data a 0xFF byte is followed by a stuffed zero or a restart marker, so this
    // pair does not occur there.
    return uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == 0xDA;
  };
  qsizetype lastScan = -1;
  for (qsizetype i = 2; i + 1 < jpeg.size(); ++i)
    if (isScan(i)) lastScan = i;
  // Both parts leave out the two bytes of the end marker. The scan starts at SOS, so its copies
  // rely on Huffman tables defined earlier in the stream.
  return {jpeg.left(jpeg.size() - 2), jpeg.mid(lastScan, jpeg.size() - 2 - lastScan)};
}

}  // namespace

QByteArray progressiveWithScans(int extraScans, QSize size) {
  auto [out, scan] = progressiveAndLastScan(size);
  for (int i = 0; i < extraScans; ++i) out += scan;
  return out + "\xFF\xD9";
}

QByteArray progressiveWithRescans(int extraScans, QSize size) {
  auto [out, scan] = progressiveAndLastScan(size);
  // One component: marker, length, count, selector and tables, Ss, Se, Ah/Al.
  constexpr int kSpectralStart = 7;
  constexpr int kApproximation = 9;
  // Turns the copied header into one over all AC terms, 1 to 63; the coded bytes after it are
  // kept.
  scan[kSpectralStart] = 1;
  scan[kSpectralStart + 1] = 63;
  for (int i = 0; i < extraScans; ++i) {
    // The high half is 0, which marks a first scan; the low half is the number of low bits left
    // out, 1 and 0 in turn.
    scan[kApproximation] = char(i % 2 == 0 ? 0x01 : 0x00);
    out += scan;
  }
  return out + "\xFF\xD9";
}

QByteArray lyingPngChunk() {
  const QByteArray honest =
      pngBytes(quadrantImage(QSize(96, 64), {Qt::red, Qt::green, Qt::blue, Qt::white}));
  QByteArray chunk(8, '\0');
  qToBigEndian<quint32>(0x7FFFFFF0u, chunk.data());
  std::memcpy(chunk.data() + 4, "tEXt", 4);
  // 33 bytes are the 8 of the signature and the 25 of IHDR with its length, type and CRC. The
  // explicit 20 is needed because the text contains a zero byte.
  return honest.left(33) + chunk + QByteArray("Comment\0hello world!", 20);
}

QByteArray withGifScreen(QByteArray gif, int width, int height) {
  // The screen size follows the six-byte signature, so gif needs at least 10 bytes. The parameter
  // is a copy, and the caller's array is unchanged.
  qToLittleEndian<quint16>(quint16(width), gif.data() + 6);
  qToLittleEndian<quint16>(quint16(height), gif.data() + 8);
  return gif;
}

QByteArray gifWithScreen(int width, int height) {
  QByteArray gif("GIF89a", 6);
  // fromHex skips the blanks. The first four bytes are placeholders that withGifScreen overwrites;
  // the frame stays 1 × 1 whatever the screen claims.
  gif += QByteArray::fromHex("00000000 80 00 00 000000 ffffff");
  return withGifScreen(gif, width, height) +
         QByteArray::fromHex("2c 00000000 01000100 00 02 02 4401 00 3b");
}

namespace {

struct ReferenceError {
  // First for the same reason as in JpegError: the handler casts its address back to the struct.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

}  // namespace

QImage libjpegDecode(const QByteArray& bytes, unsigned num) {
  jpeg_decompress_struct cinfo{};
  ReferenceError error{};
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<ReferenceError*>(c->err)->jump, 1);
  };
  // Keeps libjpeg's messages about damaged input out of the test output.
  error.pub.output_message = [](j_common_ptr) {};
  jpeg_create_decompress(&cinfo);
  QImage image;
  if (setjmp(error.jump) == 0) {
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // jpeg_read_header sets a default output colour space, so this must come after it and before
    // decompression starts. The byte order matches RGB32 in memory, letting libjpeg write straight
    // into the QImage.
    cinfo.out_color_space = JCS_EXT_BGRX;
#else
    cinfo.out_color_space = JCS_EXT_XRGB;
#endif
    cinfo.scale_num = num;
    // The output size is rounded up: 101 pixels at 4/8 become 51. It is known only after
    // jpeg_start_decompress, so the image is created after that.
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  } else {
    // Rows decoded before the error are dropped; a failure yields a null image.
    image = QImage();
  }
  jpeg_destroy_decompress(&cinfo);
  return image;
}

// Takes the bytes by value because QBuffer needs a pointer to a non-const array that outlives it.
PictureHeader readHeader(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return readPictureHeader(buffer);
}

// Reads from a fresh buffer at position 0; header comes from the caller and is not read again
// here.
QImage decodeFromDevice(QByteArray bytes, QSize atLeast, const PictureHeader& header) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return decodePicture(buffer, atLeast, header);
}

// The directory must exist, as QFile does not create it. The path is returned even when the file
// could not be opened.
QString writeFixture(const QString& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir + '/' + name;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

}  // namespace yyf::testing
