#include "browse/folder_scan.h"

#include "browse/thumbnail.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_search.h"

namespace yyf {

namespace {

const QString kPictureFilePatterns = QStringLiteral("*.JPG|*.JPEG|*.JPE|*.BMP|*.GIF|*.png|");

// Empty pieces between two separators are kept, but a trailing separator
// ends the list without adding an empty piece.
QStringList splitPatterns(const QString& text) {
  QStringList pieces = text.split(QLatin1Char('|'));
  if (text.endsWith(QLatin1Char('|'))) pieces.removeLast();
  return pieces;
}

}  // namespace

void OnDriveSelected(Tool& tool) {
  MainWindow& w = tool.window;
  w.目录框1->writeCurrentDirectory(w.驱动器框1->currentDriveRoot());
  ScanFolder(tool);
}

void ScanFolder(Tool& tool) {
  MainWindow& w = tool.window;
  ToolState& s = tool.state;
  FileListView& list = *w.超级列表框_文件;

  list.deleteAllItems();
  s.CurrentFolder = w.目录框1->currentDirectory();
  ImageList thumbnails(QSize(80, 80));
  if (!s.CurrentFolder.endsWith(QLatin1Char('/'))) s.CurrentFolder += QLatin1Char('/');

  const QStringList names = findFiles(s.CurrentFolder, splitPatterns(kPictureFilePatterns));
  QStringList paths;
  paths.reserve(names.size());
  for (const QString& name : names) paths.append(s.CurrentFolder + name);

  // All thumbnails are decoded first, on all cores; the items, images and
  // progress texts then follow in the order the files were found.
  QList<QImage> images =
      renderThumbnails(paths, w.画板_缩略图->size(), w.画板_缩略图->background());
  for (qsizetype k = 0; k < names.size(); ++k) {
    list.appendItem(names[k]);
    thumbnails.add(images[k]);
    images[k] = QImage();
    w.状态条->setPaneText(0, QStringLiteral("正在读取...") + QString::number(k + 1));
  }
  w.状态条->setPaneText(0, QStringLiteral("读取完成！"));

  list.setIconList(thumbnails);
  for (int k = 0; k < thumbnails.count(); ++k) list.setItemIcon(k, k);
}

}  // namespace yyf
