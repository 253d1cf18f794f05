// Writes a folder of camera-sized JPEGs (12 to 24 megapixels) that code like
// photographs: a sky gradient, soft translucent shapes and mild grain, each
// file with its own scene. make_folder <dir> <count>; existing files are kept.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

namespace {

const QSize kSizes[] = {{4000, 3000}, {4608, 3456}, {5184, 3456}, {4240, 2832},
                        {5472, 3648}, {6000, 4000}, {4000, 6000}};

QImage scene(QSize size, quint32 seed) {
  QImage image(size, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, size.width() * 0.3, size.height());
  sky.setColorAt(0, QColor::fromHsv(random.bounded(190, 230), 140, 230));
  sky.setColorAt(0.55, QColor::fromHsv(random.bounded(20, 60), 90, 240));
  sky.setColorAt(1, QColor::fromHsv(random.bounded(70, 130), 150, 110));
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 40; ++i) {
    QRadialGradient light(QPointF(random.bounded(size.width()), random.bounded(size.height())),
                          random.bounded(size.width() / 30, size.width() / 6));
    const QColor colour = QColor::fromHsv(random.bounded(360), random.bounded(60, 200),
                                          random.bounded(80, 250), random.bounded(90, 200));
    light.setColorAt(0, colour);
    light.setColorAt(0.8, colour.darker(130));
    light.setColorAt(1, Qt::transparent);
    painter.setBrush(light);
    painter.drawEllipse(light.center(), light.radius(), light.radius() * 0.7);
  }
  painter.end();
  // Fine texture and grain of a few levels per channel, as a sensor leaves
  // them; they give the file a camera's size.
  quint32 state = seed * 2654435761u + 1;
  auto grain = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return int(state % 11) - 5;
  };
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int texture = ((x * 7 + y * 3) / 5 + (x ^ y) / 9) % 9 - 4;
      const QRgb p = line[x];
      line[x] = qRgb(std::clamp(qRed(p) + texture + grain(), 0, 255),
                     std::clamp(qGreen(p) + texture + grain(), 0, 255),
                     std::clamp(qBlue(p) + texture + grain(), 0, 255));
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the JPEG writer is a plugin
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_folder <dir> <count>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  const int count = std::atoi(argv[2]);
  if (!dir.mkpath(".") || count <= 0) return 2;
  QList<int> missing;
  for (int i = 0; i < count; ++i)
    if (!dir.exists(QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QChar('0')))) missing.append(i);
  QThreadPool::globalInstance()->setMaxThreadCount(6);
  const QList<bool> written = QtConcurrent::blockingMapped<QList<bool>>(missing, [&](int i) {
    const QString name = QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QChar('0'));
    const QString part = dir.filePath(name + ".part");
    const QSize size = kSizes[i % std::size(kSizes)];
    return scene(size, quint32(i) + 1).save(part, "JPEG", 90) &&
           QDir(dir).rename(name + ".part", name);
  });
  return written.contains(false) ? 1 : 0;
}
