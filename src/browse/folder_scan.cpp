#include "browse/folder_scan.h"

#include "browse/thumbnail.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_search.h"
#include "platform/thumbnails/thumbnail_cache.h"

#include <QHash>
#include <QSet>

namespace yyf {

namespace {

const QString kPictureFilePatterns = QStringLiteral("*.JPG|*.JPEG|*.JPE|*.BMP|*.GIF|*.png|");
const QString kReading = QStringLiteral("正在读取...");
const QString kReadingDone = QStringLiteral("读取完成！");
const QString kDriveRemoved = QStringLiteral("驱动器已移除");

// Empty pieces between two separators are kept, but a trailing separator
// ends the list without adding an empty piece.
QStringList splitPatterns(const QString& text) {
  QStringList pieces = text.split(QLatin1Char('|'));
  if (text.endsWith(QLatin1Char('|'))) pieces.removeLast();
  return pieces;
}

// The slot of a wanted thumbnail: the items on screen first, then the rest in list order; -1
// when none is wanted.
int nextThumbnail(Tool& tool) {
  FolderScanState& scan = tool.state.Scan;
  const FileListView& list = *tool.window.超级列表框_文件;
  const auto wanted = [&](int item) {
    const int slot = list.itemImage(item);
    return slot >= 0 && slot < int(scan.Wanted.size()) && scan.Wanted[size_t(slot)] ? slot : -1;
  };
  const auto [first, last] = list.visibleItems();
  for (int k = qMax(first, 0); first >= 0 && k <= last && k < list.count(); ++k)
    if (const int slot = wanted(k); slot >= 0) return slot;
  for (; scan.NextInOrder < list.count(); ++scan.NextInOrder)
    if (const int slot = wanted(scan.NextInOrder); slot >= 0) return slot;
  return -1;
}

void OnThumbnailMade(Tool& tool, uint64_t generation, int slot, uint32_t version, QImage image);

// Keeps each core busy with a short queue, so that scrolling changes what
// comes next within a few thumbnails.
void requestThumbnails(Tool& tool) {
  FolderScanState& scan = tool.state.Scan;
  const int limit = 2 * scan.Workers.threads();
  while (scan.InFlight < limit) {
    const int slot = nextThumbnail(tool);
    if (slot < 0) return;
    const size_t k = size_t(slot);
    scan.Wanted[k] = false;
    ++scan.InFlight;
    const ThumbnailRequest request{scan.Paths[slot], scan.Panel,     scan.Background,
                                   scan.Ratio,       scan.CacheRoot, scan.TrustCache[k]};
    const uint64_t generation = scan.Generation;
    const uint32_t version = scan.Version[k];
    scan.Workers.run([request] { return makeThumbnail(request); },
                     [&tool, generation, slot, version](QImage image) {
                       OnThumbnailMade(tool, generation, slot, version, std::move(image));
                     });
  }
}

// The slot's first thumbnail counts towards the scan's progress.
void countMade(Tool& tool, size_t slot) {
  FolderScanState& scan = tool.state.Scan;
  if (scan.Made[slot]) return;
  scan.Made[slot] = true;
  ++scan.Done;
  if (!scan.Reporting) return;
  StatusBar& bar = *tool.window.状态条;
  bar.showProgress(0, kReading + QString::number(scan.Done));
  if (scan.complete()) {
    bar.showProgress(0, kReadingDone);
    scan.Reporting = false;
  }
}

void OnThumbnailMade(Tool& tool, uint64_t generation, int slot, uint32_t version, QImage image) {
  FolderScanState& scan = tool.state.Scan;
  // A thumbnail of a folder left since never lands in the new list.
  if (generation != scan.Generation) return;
  --scan.InFlight;
  // Nor one of a file that changed while it was being made.
  if (version == scan.Version[size_t(slot)]) {
    const bool fromExif = madeFromExifThumbnail(image);
    scan.FromExifThumbnail[size_t(slot)] = fromExif;
    tool.window.超级列表框_文件->fillImage(slot, image);
    if (fromExif) CheckListThumbnailOnShow(tool, slot);
    countMade(tool, size_t(slot));
  }
  requestThumbnails(tool);
}

// A new slot for a file, its thumbnail wanted.
void addSlot(FolderScanState& scan, const QString& path) {
  scan.Paths.append(path);
  scan.Wanted.push_back(true);
  scan.Made.push_back(false);
  scan.TrustCache.push_back(true);
  scan.Version.push_back(0);
  scan.FromExifThumbnail.push_back(false);
}

// The slot's thumbnail is made again, from the file as it is now; what is
// still being made of it is dropped.
void remake(FolderScanState& scan, size_t slot, bool trustCache) {
  ++scan.Version[slot];
  scan.Wanted[slot] = true;
  scan.TrustCache[slot] = scan.TrustCache[slot] && trustCache;
  scan.NextInOrder = 0;
}

// The folder's listing as it is now, merged into the list: a new file goes
// in where the listing has it, a file gone keeps its place and shows as
// unreadable, and one back again is made anew.
void mergeListing(Tool& tool) {
  FolderScanState& scan = tool.state.Scan;
  FileListView& list = *tool.window.超级列表框_文件;
  const QStringList now = findFiles(tool.state.CurrentFolder, splitPatterns(kPictureFilePatterns));
  const QSet<QString> present(now.begin(), now.end());
  QSet<QString> listed;
  for (int k = 0; k < list.count(); ++k) listed.insert(list.itemFileName(k));

  const auto markGone = [&](int item) {
    const int slot = list.itemImage(item);
    if (list.itemUnreadable(item) || slot < 0) return;
    list.setItemUnreadable(item, true);
    ++scan.Version[size_t(slot)];
    scan.Wanted[size_t(slot)] = false;
    list.fillImage(slot, QImage());
    countMade(tool, size_t(slot));
  };
  int item = 0;
  for (const QString& name : now) {
    while (item < list.count() && !present.contains(list.itemFileName(item))) markGone(item++);
    if (item < list.count() && list.itemFileName(item) == name) {
      if (list.itemUnreadable(item) && list.itemImage(item) >= 0) {
        list.setItemUnreadable(item, false);
        remake(scan, size_t(list.itemImage(item)), false);
      }
      ++item;
    } else if (!listed.contains(name)) {
      // The item's new slot is the last, as is the file's.
      list.insertFileItem(item++, name);
      addSlot(scan, tool.state.CurrentFolder + name);
      listed.insert(name);
      scan.NextInOrder = 0;
    }
    // A name listed further on stays where it is.
  }
  for (; item < list.count(); ++item)
    if (!present.contains(list.itemFileName(item))) markGone(item);
}

// Drops every slot and whatever the workers still deliver for them.
void forgetScan(FolderScanState& scan) {
  ++scan.Generation;
  scan.Workers.dropQueued();
  scan.Paths.clear();
  scan.Wanted.clear();
  scan.Made.clear();
  scan.TrustCache.clear();
  scan.Version.clear();
  scan.FromExifThumbnail.clear();
  scan.NextInOrder = 0;
  scan.InFlight = 0;
  scan.Done = 0;
  scan.Reporting = false;
}

}  // namespace

void OnDriveSelected(Tool& tool) {
  MainWindow& w = tool.window;
  w.目录框1->writeCurrentDirectory(w.驱动器框1->currentDriveRoot());
  ScanFolder(tool);
}

// Lists the names at once; the thumbnails come in from workers afterwards,
// the visible ones first, while the window goes on taking input. The folder
// is watched while it is shown.
void ScanFolder(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  FolderScanState& scan = s.Scan;
  FileListView& list = *w.超级列表框_文件;

  list.deleteAllItems();
  s.CurrentFolder = w.目录框1->currentDirectory();
  if (!s.CurrentFolder.endsWith(QLatin1Char('/'))) s.CurrentFolder += QLatin1Char('/');
  w.驱动器框1->showVolumeOf(s.CurrentFolder);

  // Watched before it is listed, so that no change falls between the two.
  scan.Watcher.watch(s.CurrentFolder);
  const QStringList names = findFiles(s.CurrentFolder, splitPatterns(kPictureFilePatterns));
  forgetScan(scan);
  scan.Paths.reserve(names.size());
  for (const QString& name : names) addSlot(scan, s.CurrentFolder + name);
  scan.Reporting = true;
  scan.Panel = w.画板_缩略图->size();
  scan.Background = w.画板_缩略图->background();
  scan.Ratio = list.devicePixelRatioF();
  scan.CacheRoot = ThumbnailCache::defaultRoot();

  ImageList thumbnails(QSize(80, 80));
  thumbnails.reserveSlots(int(names.size()));
  list.setIconList(thumbnails);
  list.appendItems(names, 0);

  if (names.isEmpty()) {
    w.状态条->showProgress(0, kReadingDone);
    scan.Reporting = false;
    return;
  }
  w.状态条->showProgress(0, kReading + QString::number(0));
  requestThumbnails(tool);
}

// Files of the folder on show changed on disk: thumbnails are made again for
// those written, the listing is merged when files came or went, and
// everything is looked at again when changes were lost.
void OnFolderFilesChanged(Tool& tool, const FolderChanges& changes) {
  FolderScanState& scan = tool.state.Scan;
  const FileListView& list = *tool.window.超级列表框_文件;
  if (changes.entries || changes.lostTrack) mergeListing(tool);
  for (int k = 0; k < list.count(); ++k) {
    const int slot = list.itemImage(k);
    if (slot < 0 || slot >= scan.Paths.size() || list.itemUnreadable(k)) continue;
    const bool written = changes.written.contains(list.itemFileName(k));
    // Lost track: the cache tells by time and size which thumbnails still hold.
    if (written || changes.lostTrack) remake(scan, size_t(slot), !written);
  }
  requestThumbnails(tool);
}

// The card whose folder is on show was taken out: nothing of it stays
// listed, and whatever its scan still delivers is dropped.
void OnDriveRemoved(Tool& tool) {
  MainWindow& w = tool.window;
  FolderScanState& scan = tool.state.Scan;
  scan.Watcher.watch(QString());
  forgetScan(scan);
  w.超级列表框_文件->deleteAllItems();
  w.目录框1->removeAllFolders();
  w.状态条->setPaneText(0, kDriveRemoved);
}

}  // namespace yyf
