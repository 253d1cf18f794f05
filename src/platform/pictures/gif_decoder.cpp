/*
 * Decodes the first frame of a GIF with giflib, and foretells the memory that takes. Layout
 * reading and decoding share one walk over the records, which stops just before the frame's
 * pixels, so both see the same screen, frame and transparency. The decode then takes the lines in
 * file order and either writes them straight into a picture of the screen's size or adds them into
 * boxes of side × side pixels, which are averaged and scaled at the end. The memory estimate
 * repeats the decode's choice of side and its allocations, so the two must change together.
 */
#include "platform/pictures/gif_decoder.h"

#include "platform/pictures/picture_limits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace yyf {

namespace {

// giflib's state, its LZW tables and the first frame's colour maps.
constexpr qint64 kGifLibraryWork = 128 * 1024;
// Box sums are 32 bits: 255 × this squared stays below 2^32.
constexpr int kMostBoxSide = 4095;
constexpr int kExtensionGraphicsControl = 0xF9;

// Serves giflib from bytes in memory or a device.
struct Input {
  QByteArrayView bytes;
  qsizetype at = 0;
  QIODevice* device = nullptr;
};

// giflib's read callback: gives fewer bytes than wanted at the end of the data, and 0 for a device
// error, which giflib takes as a failed read.
int readInput(GifFileType* gif, GifByteType* out, int wanted) {
  Input& in = *static_cast<Input*>(gif->UserData);
  if (wanted <= 0) return 0;
  if (in.device)
    return int(std::max<qint64>(0, in.device->read(reinterpret_cast<char*>(out), wanted)));
  const qsizetype got = std::min<qsizetype>(wanted, in.bytes.size() - in.at);
  std::memcpy(out, in.bytes.data() + in.at, size_t(got));
  in.at += got;
  return int(got);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Opened, and read up to the first frame's pixels.
struct FirstFrame {
  GifFile gif;
  GifLayout layout;
  int transparentIndex = NO_TRANSPARENT_COLOR;
};

// On success giflib stands at the first line of pixels, ready for DGifGetLine. False when the data
// ends, breaks or reaches its terminator before a frame, or when the size is refused.
bool readToFirstFrame(Input& input, FirstFrame& first) {
  int error = 0;
  first.gif.reset(DGifOpen(&input, readInput, &error));
  GifFileType* gif = first.gif.get();
  if (!gif) return false;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      GraphicsControlBlock control;
      // The first byte of an extension block is its length, and the fields follow it. Each control
      // block replaces the index of the one before, also when it names no transparent colour.
      if (code == kExtensionGraphicsControl && block &&
          DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        first.transparentIndex = control.TransparentColor;
      // The rest of the extension's blocks must be read to the end before the next record can be.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& image = gif->Image;
    if (image.Width <= 0 || image.Height <= 0) return false;
    // A screen of 0 × 0 with a frame of 320 × 240 becomes 320 × 240.
    const QSize screen(gif->SWidth > 0 ? gif->SWidth : image.Width,
                       gif->SHeight > 0 ? gif->SHeight : image.Height);
    // Checked here, before a caller allocates anything by the screen's size.
    if (!pictureSizeAllowed(screen.width(), screen.height())) return false;
    first.layout.screen = screen;
    first.layout.frame =
        QRect(image.Left, image.Top, image.Width, image.Height) & QRect(QPoint(0, 0), screen);
    first.layout.transparent = first.transparentIndex != NO_TRANSPARENT_COLOR ||
                               first.layout.frame != QRect(QPoint(0, 0), screen);
    return true;
  }
}

// The row of the frame each line read in turn goes to.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // An interlaced frame comes in four passes: with 10 rows the order is 0, 8, then 4, then 2, 6,
  // then 1, 3, 5, 7, 9.
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// The frame's own colour map goes before the screen's. The palette has 256 entries whatever the
// map's length, so every one-byte index is in range; those the map lacks are opaque black.
std::array<QRgb, 256> paletteOf(const GifFileType& gif, int transparentIndex) {
  std::array<QRgb, 256> palette;
  palette.fill(qRgb(0, 0, 0));
  const ColorMapObject* map = gif.Image.ColorMap ? gif.Image.ColorMap : gif.SColorMap;
  if (map && map->Colors)
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
      palette[size_t(i)] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
  // After the map is copied, which would otherwise overwrite the clear entry.
  if (transparentIndex >= 0 && transparentIndex < 256) palette[size_t(transparentIndex)] = 0;
  return palette;
}

// The side of the square of screen pixels that one boxed pixel sums.
int boxSide(QSize screen, QSize out) {
  if (out.isEmpty() || out == screen) return 1;
  // The smaller ratio, rounded down, keeps the boxed picture at least as large as out: 1000 × 600
  // for 300 × 200 gives side 3. A larger out gives a ratio of 0, raised to 1.
  return std::clamp(std::min(screen.width() / out.width(), screen.height() / out.height()), 1,
                    kMostBoxSide);
}

QSize boxedSize(QSize screen, int side) {
  // Rounded up, so a last box may be partly filled: 1000 columns at side 3 make 334 boxes, the
  // last one a single column wide.
  return QSize((screen.width() + side - 1) / side, (screen.height() + side - 1) / side);
}

QImage finished(QImage image, const GifLayout& layout) {
  return image.convertToFormat(layout.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace

GifLayout readGifLayout(QIODevice& device) {
  Input input;
  input.device = &device;
  FirstFrame first;
  return readToFirstFrame(input, first) ? first.layout : GifLayout();
}

QImage decodeGif(QByteArrayView bytes, QSize outSize) {
  // Declared before first, since giflib keeps a pointer to it until the file is closed.
  Input input;
  input.bytes = bytes;
  FirstFrame first;
  if (!readToFirstFrame(input, first)) return {};
  GifFileType* gif = first.gif.get();
  const GifLayout& layout = first.layout;
  const QSize screen = layout.screen;
  const QSize out = outSize.isEmpty() ? screen : outSize;
  const int side = boxSide(screen, out);
  const QRect frame = layout.frame;
  const std::array<QRgb, 256> palette = paletteOf(*gif, first.transparentIndex);
  const int left = frame.left() - gif->Image.Left;  // the frame's columns within the screen
  std::vector<GifPixelType> line;
  std::vector<uint32_t> sums;  // premultiplied: red, green, blue, alpha per boxed pixel
  QImage image;
  QSize boxed;
  try {
    // The full width of the frame, even where the screen cuts it, because giflib writes whole
    // lines.
    line.resize(size_t(gif->Image.Width));
    if (side == 1) {
      image = QImage(screen, QImage::Format_ARGB32);
      if (image.isNull()) return {};
      // Pixels outside the frame, and rows that are never decoded, keep this value.
      image.fill(Qt::transparent);
    } else {
      boxed = boxedSize(screen, side);
      sums.assign(size_t(boxed.width()) * size_t(boxed.height()) * 4, 0);
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
  int rowsDone = 0;
  for (const int row : rowOrder(gif->Image.Height, gif->Image.Interlace)) {
    // Data cut short keeps the rows read so far.
    if (DGifGetLine(gif, line.data(), gif->Image.Width) == GIF_ERROR) break;
    ++rowsDone;
    const int y = gif->Image.Top + row;
    // Skipped only after reading, as the compressed lines can only be read in turn. A frame wholly
    // off the screen skips them all.
    if (y < frame.top() || y > frame.bottom()) continue;
    const GifPixelType* in = line.data() + left;
    if (side == 1) {
      QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y)) + frame.left();
      for (int x = 0; x < frame.width(); ++x) to[x] = palette[in[x]];
      continue;
    }
    // A transparent entry of the palette is all zero: the sums are premultiplied.
    uint32_t* boxRow = sums.data() + size_t(y / side) * size_t(boxed.width()) * 4;
    for (int x = 0; x < frame.width();) {
      const int cell = (frame.left() + x) / side;
      // The frame column where this box ends: with side 3 and the frame at column 4, the first run
      // takes columns 0 and 1 (screen 4 and 5, box 1), the next starts box 2.
      const int end = std::min(frame.width(), (cell + 1) * side - frame.left());
      uint32_t red = 0, green = 0, blue = 0, alpha = 0;
      for (; x < end; ++x) {
        const QRgb colour = palette[in[x]];
        red += uint32_t(qRed(colour));
        green += uint32_t(qGreen(colour));
        blue += uint32_t(qBlue(colour));
        alpha += uint32_t(qAlpha(colour));
      }
      uint32_t* sum = boxRow + size_t(cell) * 4;
      sum[0] += red;
      sum[1] += green;
      sum[2] += blue;
      sum[3] += alpha;
    }
  }
  if (rowsDone == 0) return {};
  if (side == 1) return finished(image, layout);

  QImage box(boxed, QImage::Format_ARGB32_Premultiplied);
  if (box.isNull()) return {};
  for (int by = 0; by < boxed.height(); ++by) {
    const int high = std::min(side, screen.height() - by * side);
    QRgb* to = reinterpret_cast<QRgb*>(box.scanLine(by));
    const uint32_t* sum = sums.data() + size_t(by) * size_t(boxed.width()) * 4;
    for (int bx = 0; bx < boxed.width(); ++bx, sum += 4) {
      // Counts the screen pixels the box really covers, so partial boxes at the right and bottom
      // edges are not darkened. Bare pixels count as transparent.
      const uint32_t area = uint32_t(std::min(side, screen.width() - bx * side) * high);
      // Rounds to nearest: 5 opaque white pixels of 9 sum to 1275, giving (1275 + 4) / 9 = 142 for
      // colour and alpha alike. No colour sum exceeds the alpha sum, so the result is valid
      // premultiplied data.
      const auto mean = [area](uint32_t total) { return int((total + area / 2) / area); };
      to[bx] = qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3]));
    }
  }
  // Frees the sums before scaling allocates more; clear() would keep the memory. The estimate in
  // gifDecodeBytes relies on this.
  std::vector<uint32_t>().swap(sums);
  if (box.size() != out) box = box.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return finished(box, layout);
}

qint64 gifDecodeBytes(const GifLayout& layout, QSize outSize) {
  if (layout.screen.isEmpty()) return 0;
  const QSize screen = layout.screen;
  const QSize out = outSize.isEmpty() ? screen : outSize;
  const int side = boxSide(screen, out);
  // The line of indexes, and the order of the rows.
  qint64 bytes = kGifLibraryWork + qint64(layout.frame.width()) + qint64(layout.frame.height()) * 4;
  const qint64 outPixels = qint64(out.width()) * out.height();
  if (side == 1) {
    const qint64 full = qint64(screen.width()) * screen.height() * 4;
    // The image, and its conversion when opaque.
    return bytes + full * (layout.transparent ? 1 : 2);
  }
  const QSize boxed = boxedSize(screen, side);
  // For 1000 × 600 at 300 × 200 this is 334 × 200 = 66800 boxes: 1336000 bytes with the sums held,
  // against 747200 while scaling and converting, so the first counts.
  const qint64 boxedPixels = qint64(boxed.width()) * boxed.height();
  // The sums, then the boxed image, its scaled copy and the conversion.
  return bytes + std::max(boxedPixels * 16 + boxedPixels * 4, boxedPixels * 4 + outPixels * 8);
}

}  // namespace yyf
