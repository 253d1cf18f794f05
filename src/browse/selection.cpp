#include "browse/selection.h"

#include "browse/thumbnail.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/pictures/picture_store.h"
#include "render/picture_loading.h"
#include "render/show_picture.h"

#include <QHash>

#include <vector>

namespace yyf {

namespace {

// Where the list's current item stands among the selected ones, 1-based;
// the last selected one when the current item is not selected; 0 for none.
int currentPosition(const FileListView& list, const QVector<int>& selected) {
  const int at = int(selected.indexOf(list.currentItemIndex()));
  return at >= 0 ? at + 1 : int(selected.size());
}

// Stepping reuses the entry stepped to while its file is the one it was made
// from.
void reloadIfChanged(Tool& tool) {
  ToolState& s = tool.state;
  if (s.PictureFiles.holds(s.CurrentIndex))
    ReloadIfChanged(s.PictureFiles.at(s.CurrentIndex), tool.pictures);
}

}  // namespace

// The working list follows the selection as it stands. Entries of files that
// stay selected, and are unchanged on disk, keep their pictures and turns;
// new files and changed ones are loaded, and only entries whose file or page
// settings changed are laid out again, from their upright source. The entry
// on show is laid out and drawn.
void OnCurrentFileChanged(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  const FileListView& list = *w.超级列表框_文件;
  const QVector<int> selected = list.selectedItemIndexes();
  const int n = int(selected.size());

  std::vector<PictureEntry> old = s.PictureFiles.replace({});
  QHash<QString, size_t> oldBySource;
  for (size_t i = 0; i < old.size(); ++i) oldBySource.insert(old[i].Source, i);
  std::vector<bool> kept(old.size(), false);
  std::vector<PictureEntry> entries(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const QString path = s.CurrentFolder + list.itemFileName(selected[i]);
    const auto known = oldBySource.constFind(path);
    if (known != oldBySource.constEnd() && !kept[*known]) {
      kept[*known] = true;
      entries[size_t(i)] = std::move(old[*known]);
      ReloadIfChanged(entries[size_t(i)], tool.pictures);
      continue;
    }
    PictureEntry& entry = entries[size_t(i)];
    entry.Path = entry.Source = path;
    entry.Picture = tool.pictures.load(path);
  }
  for (size_t i = 0; i < old.size(); ++i) {
    if (!kept[i]) ReleaseEntry(old[i], tool.pictures);
  }
  s.PictureFiles.replace(std::move(entries));

  const int current = currentPosition(list, selected);
  w.按钮_上一张->setEnabled(current > 1);
  w.按钮_下一张->setEnabled(current < n);
  const LayoutBasis basis = CurrentLayoutBasis(tool);
  for (int i = 1; i <= n; ++i) {
    PictureEntry& entry = s.PictureFiles.at(i);
    if (i != current && entry.LaidOut && entry.LaidOutFor == basis) continue;
    RestoreEntrySource(entry, tool.pictures);
    if (i == current) continue;
    s.CurrentIndex = i;
    ShowPicture(tool, false);
  }
  s.CurrentIndex = current;
  if (current != 0) {
    ShowPicture(tool);
    CheckListThumbnailOnShow(tool);
  } else {
    ClearPrintResolution(tool);
  }
}

void OnNextClicked(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  s.CurrentIndex += 1;
  reloadIfChanged(tool);
  ShowPicture(tool);
  CheckListThumbnailOnShow(tool);
  w.按钮_下一张->setEnabled(s.CurrentIndex != s.PictureFiles.count());
  w.按钮_上一张->setEnabled(true);
}

void OnPreviousClicked(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  s.CurrentIndex -= 1;
  reloadIfChanged(tool);
  ShowPicture(tool);
  CheckListThumbnailOnShow(tool);
  w.按钮_上一张->setEnabled(s.CurrentIndex != 1);
  w.按钮_下一张->setEnabled(true);
}

// Each press turns what the preview shows a quarter further; the fourth gives the file back to
// the automatic turn, which shows it as before the first.
void OnRotateClicked(Tool& tool) {
  ToolState& s = tool.state;
  if (!s.PictureFiles.holds(s.CurrentIndex)) return;
  const PictureEntry& entry = s.PictureFiles.at(s.CurrentIndex);
  if (ReadPictureSize(entry, tool.pictures).Width <= 0) return;
  HandTurn turn = s.HandTurns.value(entry.Source, HandTurn{entry.Turns, 0});
  turn.Quarters = (turn.Quarters + 1) % 4;
  turn.Presses += 1;
  if (turn.Presses % 4 == 0)
    s.HandTurns.remove(entry.Source);
  else
    s.HandTurns.insert(entry.Source, turn);
  ShowPicture(tool);
}

}  // namespace yyf
