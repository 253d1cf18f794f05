// Times one layout with drawing of an already loaded 24-megapixel photo against one full decode
// of the same file, in one run:
//   bench_show_picture <landscape photo.jpg>

#include "app/event_table.h"
#include "platform/pictures/picture_decoder.h"
#include "render/picture_loading.h"
#include "render/show_picture.h"

#include "support/bench_tool.h"
#include "support/picture_size.h"
#include "support/report.h"
#include "support/timing.h"

#include <QApplication>

#include <cstdio>
#include <vector>

using namespace yyf;
using namespace yyf::bench;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_show_picture <landscape photo.jpg>\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const QSize size = PicturePixelSize(path);
  const int width = size.width(), height = size.height();
  if (width <= height) {
    std::fprintf(stderr, "%s is not a landscape picture\n", argv[1]);
    return 1;
  }

  BenchTool b;
  Tool& tool = b.tool;
  Services& services = b.services;
  ToolState& s = tool.state;
  // A4 landscape: a wide photo is laid out without a turn.
  b.setA4(false, false);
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

  // What a click does for the same photo, loaded afresh: on an A4 portrait page with automatic
  // rotation it is turned, on an A4 landscape page it is not.
  const auto click = [&](bool portrait) {
    b.setA4(portrait, true);
    return medianMs(
        7,
        [&] {
          std::vector<PictureEntry> none;
          for (const PictureEntry& e : s.PictureFiles.replace(std::move(none)))
            ReleaseEntry(e, services.pictures);
        },
        [&] {
          std::vector<PictureEntry> one(1);
          one[0].Path = one[0].Source = path;
          one[0].Picture = services.pictures.load(path);
          s.PictureFiles.replace(std::move(one));
          s.CurrentIndex = 1;
          ShowPicture(tool);
        });
  };
  const double turnedClick = click(true);
  const bool turned = s.PictureFiles.at(1).Rotated == 1;
  const double uprightClick = click(false);

  section(QStringLiteral("render: layout and preview"));
  note(QStringLiteral("%1x%2 JPEG (%3 MP) on A4 landscape")
           .arg(width)
           .arg(height)
           .arg(width * double(height) / 1e6, 0, 'f', 0));
  compare("ShowPicture (no turn, drawn)", layout, "full decode of the same file", decode, "ms",
          Aim::atMost(0.05));
  compare("load + first ShowPicture", first, "full decode of the same file", decode, "ms",
          Aim::info());
  compare("click on it, A4 portrait: turned", turnedClick, "the same on A4 landscape: not turned",
          uprightClick, "ms", Aim::atMost(1.5));
  if (!turned) {
    note("FAILED: the photo was not turned on the portrait page");
    return 1;
  }
  return 0;
}
