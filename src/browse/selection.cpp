#include "browse/selection.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/pictures/picture_store.h"
#include "render/show_picture.h"

#include <algorithm>
#include <vector>

namespace yyf {

namespace {

const QString kTempBitmapMarker = QStringLiteral("_temp.bmp");

PictureEntry makeEntry(Tool& tool, int item) {
  PictureEntry entry;
  entry.Path = tool.state.CurrentFolder + tool.window.超级列表框_文件->itemFileName(item);
  entry.Picture = tool.pictures.load(entry.Path);
  entry.Source = entry.Path;
  return entry;
}

// The new entries are loaded before the old ones are released, so pictures
// that stay selected share their decoded data instead of being read again.
void replacePictureFiles(Tool& tool, std::vector<PictureEntry> entries) {
  for (const PictureEntry& old : tool.state.PictureFiles.replace(std::move(entries)))
    tool.pictures.release(old.Picture);
}

}  // namespace

void OnCurrentFileChanged(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  const QVector<int> selected = w.超级列表框_文件->selectedItemIndexes();
  const int n = int(selected.size());

  w.按钮_下一张->setEnabled(false);
  w.按钮_上一张->setEnabled(n >= 2);
  std::vector<PictureEntry> entries;
  entries.reserve(selected.size());
  for (int item : selected) entries.push_back(makeEntry(tool, item));
  replacePictureFiles(tool, std::move(entries));

  // Every entry is laid out for the page settings; only the last is drawn.
  for (int i = 1; i <= n; ++i) {
    s.CurrentIndex = i;
    ShowPicture(tool, i == n);
  }
  s.CurrentIndex = n;
}

void OnNextClicked(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  s.CurrentIndex += 1;
  ShowPicture(tool);
  w.按钮_下一张->setEnabled(s.CurrentIndex != s.PictureFiles.count());
  w.按钮_上一张->setEnabled(true);
}

void OnPreviousClicked(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  s.CurrentIndex -= 1;
  ShowPicture(tool);
  w.按钮_上一张->setEnabled(s.CurrentIndex != 1);
  w.按钮_下一张->setEnabled(true);
}

// The rotate button has no effect on the picture, the settings or the preview.
void OnRotateClicked(Tool&) {}

void RestoreSourcePictures(Tool& tool) {
  ToolState& s = tool.state;
  const FileListView& list = *tool.window.超级列表框_文件;
  const QVector<int> selected = list.selectedItemIndexes();
  // The selection can change without the list being rebuilt: an entry is
  // restored only while its selected item is still the file it came from.
  const int paired = int(std::min(selected.size(), qsizetype(s.PictureFiles.count())));
  for (int i = 1; i <= paired; ++i) {
    PictureEntry& entry = s.PictureFiles.at(i);
    if (!entry.Path.contains(kTempBitmapMarker, Qt::CaseSensitive)) continue;
    const QString source = s.CurrentFolder + list.itemTitle(selected[i - 1]);
    if (source != entry.Source) continue;
    entry.Path = source;
    const int32_t turned = entry.Picture;
    entry.Picture = tool.pictures.load(source);
    tool.pictures.release(turned);
  }
}

}  // namespace yyf
