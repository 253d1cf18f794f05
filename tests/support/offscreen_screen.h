#pragma once

// A screen of a given size for the offscreen platform, set before the
// application starts (the platform reads it once).

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace yyf::testing {

inline void useOffscreenScreen(int width, int height) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("screen.json"));
  QFile config(path);
  if (!config.open(QIODevice::WriteOnly)) return;
  config.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1,
      "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

}  // namespace yyf::testing
