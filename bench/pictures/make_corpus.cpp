// Writes camera-sized JPEGs (12 to 24 megapixels) and a few PNGs that look
// like photographs to the compressor: smooth gradients, soft shapes, fine
// texture and mild sensor noise. make_corpus <dir>; existing files are kept.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// Paints a synthetic scene row by row from a seeded generator and streams it into a JPEG or
// collects it in an image saved as PNG. The seed fixes the colours and shapes when a scene is
// built, and the same generator then supplies the noise for each pixel. A picture is therefore
// reproducible only if its rows are requested once each, from top to bottom, as both writers do.
// The main routine gives each file its own seed and stops at the first failure.
struct Blob {
  double cx, cy, rx, ry;
  int r, g, b;
};

// Renders one row of the scene into rgb (3 bytes per pixel).
class Scene {
 public:
  Scene(int width, int height, quint32 seed) : width_(width), height_(height), random_(seed) {
    // Braced initialisers are evaluated left to right, so the order of these draws is fixed;
    // adding or moving one changes every later value for the same seed.
    for (int i = 0; i < 14; ++i)
      blobs_.push_back({random_.bounded(width) * 1.0, random_.bounded(height) * 1.0,
                        width * (0.03 + random_.bounded(0.15)),
                        height * (0.03 + random_.bounded(0.15)), int(random_.bounded(256)),
                        int(random_.bounded(256)), int(random_.bounded(256))});
    sky_ = {int(random_.bounded(80, 160)), int(random_.bounded(120, 200)),
            int(random_.bounded(180, 255))};
    ground_ = {int(random_.bounded(40, 120)), int(random_.bounded(60, 140)),
               int(random_.bounded(20, 80))};
  }

  // The caller provides at least width * 3 elements; the buffer is overwritten, not resized.
  void row(int y, std::vector<JSAMPLE>& rgb) {
    const double t = double(y) / height_;
    const double horizon = 0.55 + 0.05 * std::sin(y * 0.0007);
    for (int x = 0; x < width_; ++x) {
      const bool above = t < horizon + 0.03 * std::sin(x * 0.002);
      const auto& base = above ? sky_ : ground_;
      // The sky darkens downwards, from 1.0 at the top to 0.8 at t = 0.5, while the ground starts
      // near 0.6 at the horizon and brightens.
      const double shade = above ? 1.0 - 0.4 * t : 0.6 + 0.4 * (t - horizon);
      double r = base[0] * shade, g = base[1] * shade, b = base[2] * shade;
      for (const Blob& blob : blobs_) {
        const double dx = (x - blob.cx) / blob.rx, dy = (y - blob.cy) / blob.ry;
        const double d = dx * dx + dy * dy;
        if (d < 1.2) {
          // Opacity falls from 0.85 at d = 0.8 to 0 at d = 1.2, so d = 1.0 gives 0.425 and no
          // visible step. Later blobs cover earlier ones.
          const double a = d < 0.8 ? 0.85 : 0.85 * (1.2 - d) / 0.4;  // soft edge
          const double light = 1.0 - 0.3 * dx - 0.2 * dy;
          r += a * (blob.r * light - r);
          g += a * (blob.g * light - g);
          b += a * (blob.b * light - b);
        }
      }
      const double texture = 6.0 * std::sin(x * 0.05 + std::sin(y * 0.031) * 3.0);
      // One draw from -4 to 4 shared by the three channels, so the noise changes brightness rather
      // than hue.
      const int noise = int(random_.bounded(9)) - 4;
      // Clamping comes before the narrowing cast, since 260 would otherwise wrap to 4 in an 8-bit
      // sample.
      rgb[size_t(x) * 3] = JSAMPLE(std::clamp(int(r + texture) + noise, 0, 255));
      rgb[size_t(x) * 3 + 1] = JSAMPLE(std::clamp(int(g + texture) + noise, 0, 255));
      rgb[size_t(x) * 3 + 2] = JSAMPLE(std::clamp(int(b + texture) + noise, 0, 255));
    }
  }

 private:
  int width_, height_;
  QRandomGenerator random_;
  std::vector<Blob> blobs_;
  std::array<int, 3> sky_, ground_;
};

bool writeJpeg(const QString& path, int width, int height, quint32 seed) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!file) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality follows because
  // this call resets it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  Scene scene(width, height, seed);
  std::vector<JSAMPLE> row(size_t(width) * 3);
  // The library advances next_scanline with each row written, so it serves as both loop counter
  // and row number.
  while (cinfo.next_scanline < cinfo.image_height) {
    scene.row(int(cinfo.next_scanline), row);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Buffered data may fail to reach the disk only at closing, so the result counts.
  return std::fclose(file) == 0;
}

bool writePng(const QString& path, int width, int height, quint32 seed) {
  QImage image(width, height, QImage::Format_RGB888);
  Scene scene(width, height, seed);
  std::vector<JSAMPLE> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    scene.row(y, row);
    // Copied per scan line because QImage pads rows to a multiple of 4 bytes.
    std::copy(row.begin(), row.end(), image.scanLine(y));
  }
  return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus <dir>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  dir.mkpath(".");
  const QSize jpegSizes[] = {{4000, 3000}, {4608, 3456}, {5184, 3456}, {5472, 3648},
                             {6000, 4000}, {4000, 6000}, {4240, 2832}, {6000, 4000}};
  quint32 seed = 1;
  for (const QSize& size : jpegSizes) {
    const QString name = QStringLiteral("photo_%1_%2x%3.jpg")
                             .arg(seed, 2, 10, QChar('0'))
                             .arg(size.width())
                             .arg(size.height());
    if (!dir.exists(name) && !writeJpeg(dir.filePath(name), size.width(), size.height(), seed))
      return 1;
    // Advances even when the file was kept, so a partial rerun gives each name the same seed.
    ++seed;
  }
  for (int i = 0; i < 3; ++i) {
    const QString name = QStringLiteral("scan_%1_3000x2000.png").arg(i + 1);
    if (!dir.exists(name) && !writePng(dir.filePath(name), 3000, 2000, seed)) return 1;
    ++seed;
  }
  return 0;
}
