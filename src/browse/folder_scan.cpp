#include "browse/folder_scan.h"

#include "browse/thumbnail.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_search.h"
#include "platform/thumbnails/thumbnail_cache.h"
#include "render/show_picture.h"

namespace yyf {

namespace {

const QString kPictureFilePatterns = QStringLiteral("*.JPG|*.JPEG|*.JPE|*.BMP|*.GIF|*.png|");
const QString kReading = QStringLiteral("正在读取...");
const QString kReadingDone = QStringLiteral("读取完成！");

// Empty pieces between two separators are kept, but a trailing separator
// ends the list without adding an empty piece.
QStringList splitPatterns(const QString& text) {
  QStringList pieces = text.split(QLatin1Char('|'));
  if (text.endsWith(QLatin1Char('|'))) pieces.removeLast();
  return pieces;
}

// The items on screen first, then the rest in list order.
int nextThumbnail(Tool& tool) {
  FolderScanState& scan = tool.state.Scan;
  const auto [first, last] = tool.window.超级列表框_文件->visibleItems();
  for (int k = qMax(first, 0); first >= 0 && k <= last && k < int(scan.Requested.size()); ++k)
    if (!scan.Requested[k]) return k;
  while (scan.NextInOrder < int(scan.Requested.size()) && scan.Requested[scan.NextInOrder])
    ++scan.NextInOrder;
  return scan.NextInOrder < int(scan.Requested.size()) ? scan.NextInOrder : -1;
}

void OnThumbnailMade(Tool& tool, uint64_t generation, int item, QImage image);

// Keeps each core busy with a short queue, so that scrolling changes what
// comes next within a few thumbnails.
void requestThumbnails(Tool& tool) {
  FolderScanState& scan = tool.state.Scan;
  const int limit = 2 * scan.Workers.threads();
  while (scan.InFlight < limit) {
    const int item = nextThumbnail(tool);
    if (item < 0) return;
    scan.Requested[item] = true;
    ++scan.InFlight;
    const ThumbnailRequest request{scan.Paths[item], scan.Panel, scan.Background, scan.Ratio,
                                   scan.CacheRoot};
    const uint64_t generation = scan.Generation;
    scan.Workers.run([request] { return makeThumbnail(request); },
                     [&tool, generation, item](QImage image) {
                       OnThumbnailMade(tool, generation, item, std::move(image));
                     });
  }
}

void OnThumbnailMade(Tool& tool, uint64_t generation, int item, QImage image) {
  FolderScanState& scan = tool.state.Scan;
  // A thumbnail of a folder left since never lands in the new list.
  if (generation != scan.Generation) return;
  MainWindow& w = tool.window;
  --scan.InFlight;
  ++scan.Done;
  scan.FromExifThumbnail[size_t(item)] = madeFromExifThumbnail(image);
  w.超级列表框_文件->fillImage(item, image);
  if (scan.FromExifThumbnail[size_t(item)]) CheckListThumbnailOnShow(tool);
  w.状态条->setPaneText(0, kReading + QString::number(scan.Done));
  if (scan.Done == scan.Paths.size()) {
    w.状态条->setPaneText(0, kReadingDone);
    scan.Paths.clear();
    scan.Requested.clear();
    return;
  }
  requestThumbnails(tool);
}

}  // namespace

void OnDriveSelected(Tool& tool) {
  MainWindow& w = tool.window;
  w.目录框1->writeCurrentDirectory(w.驱动器框1->currentDriveRoot());
  ScanFolder(tool);
}

// Lists the names at once; the thumbnails come in from workers afterwards,
// the visible ones first, while the window goes on taking input.
void ScanFolder(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  FolderScanState& scan = s.Scan;
  FileListView& list = *w.超级列表框_文件;

  list.deleteAllItems();
  s.CurrentFolder = w.目录框1->currentDirectory();
  if (!s.CurrentFolder.endsWith(QLatin1Char('/'))) s.CurrentFolder += QLatin1Char('/');

  const QStringList names = findFiles(s.CurrentFolder, splitPatterns(kPictureFilePatterns));
  ++scan.Generation;
  scan.Workers.dropQueued();
  scan.Paths.clear();
  scan.Paths.reserve(names.size());
  for (const QString& name : names) scan.Paths.append(s.CurrentFolder + name);
  scan.Requested.assign(names.size(), false);
  scan.FromExifThumbnail.assign(names.size(), false);
  scan.NextInOrder = 0;
  scan.InFlight = 0;
  scan.Done = 0;
  scan.Panel = w.画板_缩略图->size();
  scan.Background = w.画板_缩略图->background();
  scan.Ratio = list.devicePixelRatioF();
  scan.CacheRoot = ThumbnailCache::defaultRoot();

  ImageList thumbnails(QSize(80, 80));
  thumbnails.reserveSlots(int(names.size()));
  for (const QString& name : names) list.appendItem(name);
  list.setIconList(thumbnails);
  for (int k = 0; k < thumbnails.count(); ++k) list.setItemIcon(k, k);

  if (names.isEmpty()) {
    w.状态条->setPaneText(0, kReadingDone);
    return;
  }
  w.状态条->setPaneText(0, kReading + QString::number(0));
  requestThumbnails(tool);
}

}  // namespace yyf
