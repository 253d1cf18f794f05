// Times one layout with drawing of an already loaded 24-megapixel photo
// against one full decode of the same file, in one run.

#include "app/event_table.h"
#include "app/main_window.h"
#include "app/services.h"
#include "app/tool.h"
#include "render/show_picture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yyf;

namespace {

// Smooth light, a few shapes and mild grain, so the JPEG codes like a photo.
QImage photoLike(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, width, height);
  sky.setColorAt(0, QColor(70, 120, 200));
  sky.setColorAt(1, QColor(230, 190, 120));
  painter.fillRect(image.rect(), sky);
  QRandomGenerator random(7);
  for (int i = 0; i < 40; ++i) {
    painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 200, 160));
    painter.setPen(Qt::NoPen);
    const int r = random.bounded(width / 20, width / 5);
    painter.drawEllipse(QPoint(random.bounded(width), random.bounded(height)), r, r / 2);
  }
  painter.end();
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int n = int(random.bounded(9)) - 4;
      const QRgb p = line[x];
      line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                     std::clamp(qBlue(p) + n, 0, 255));
    }
  }
  return image;
}

template <typename Work>
double medianMs(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    work();
    times.push_back(clock.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.filePath("photo24mp.jpg");
  photoLike(6000, 4000).save(path, "JPEG", 90);

  auto window = std::make_unique<MainWindow>();
  Services services;
  services.attachPrinter(*window);
  Tool tool{{}, *window, services.pictures, services.tempFolder, services.printing};
  ToolState& s = tool.state;
  // A4 landscape: a wide photo is laid out without a turn.
  s.IsPortrait = false;
  s.PaperLongSide = 2970;
  s.PaperShortSide = 2100;
  s.MarginTop = s.MarginBottom = s.MarginLeft = s.MarginRight = 50.0f;
  s.ShowBorder = true;
  window->画板_效果图->setGeometry(173, 232, 594, 420);
  std::vector<PictureEntry> entries(1);
  entries[0].Path = path;
  entries[0].Picture = services.pictures.load(path);
  s.PictureFiles.replace(std::move(entries));
  s.CurrentIndex = 1;
  ShowPicture(tool);  // warm: the preview-size decode is made once per picture

  const double layout = medianMs(50, [&] { ShowPicture(tool); });
  // A freshly loaded picture pays for its preview-size decode once.
  const double first = medianMs(5, [&] {
    PictureEntry& e = s.PictureFiles.at(1);
    services.pictures.release(e.Picture);
    e.Picture = services.pictures.load(path);
    ShowPicture(tool);
  });
  const double decode =
      medianMs(5, [&] { services.pictures.fullImage(s.PictureFiles.at(1).Picture); });
  std::printf("ShowPicture (24 MP, no turn, drawn): %8.2f ms\n", layout);
  std::printf("load + first ShowPicture:            %8.2f ms\n", first);
  std::printf("full decode of the same file:        %8.2f ms\n", decode);
  std::printf("ratio layout / decode:               %8.4f (aim <= 0.05)\n", layout / decode);
  return 0;
}
