#include "app/command_line.h"

#include "browse/folder_scan.h"
#include "browse/selection.h"
#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_names.h"
#include "settings/remembered_settings.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace yyf {

namespace {

const char kHelp[] =
    "用法：yinyingfang [文件夹 | 文件…]\n"
    "印影坊2022：预览并打印照片，每页一张。\n"
    "\n"
    "  文件夹         打开这个文件夹，代替上次打开的文件夹。\n"
    "  文件…          打开第一个文件所在的文件夹，选中这些文件作为打印列表，显示第一个；\n"
    "                 不在那个文件夹里的文件和不是图片的文件被略过。\n"
    "  不带参数       打开上次打开的文件夹；它已不在时，打开启动盘的根目录。\n"
    "\n"
    "选项：\n"
    "  -h, --help     显示本帮助后退出。\n"
    "  -v, --version  显示版本后退出。\n"
    "  --             其后的参数都是路径，即使以“-”开头。\n"
    "\n"
    "未知的选项、不存在的路径、多个文件夹或文件夹与文件混用：在标准错误输出上说明，\n"
    "不打开窗口，退出码为 2。\n";

// The working folder as the bytes the system gives, which need not be UTF-8.
QString workingFolder() {
  std::vector<char> buffer(4096);
  // getcwd reports ERANGE when the buffer is too short, so it doubles from 4096 until the path
  // fits. Any other error falls back on Qt's answer.
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return QDir::currentPath();
    buffer.resize(buffer.size() * 2);
  }
  return fileNameFromBytes(QByteArray(buffer.data()));
}

CommandLine failure(const QString& what) {
  CommandLine line;
  line.action = CommandLine::Action::Fail;
  line.message = QStringLiteral("yinyingfang：") + what +
                 QStringLiteral("\n请运行“yinyingfang --help”查看用法。\n");
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  QStringList paths;
  bool optionsEnded = false;
  for (int k = 1; k < argc; ++k) {
    // Arguments are file names: bytes, kept as they are.
    const QString argument = fileNameFromBytes(QByteArray(argv[k]));
    if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument != u"-") {
      CommandLine line;
      if (argument == u"--") {
        optionsEnded = true;
        continue;
      }
      if (argument == u"-h" || argument == u"--help") {
        line.action = CommandLine::Action::Help;
        line.message = QString::fromUtf8(kHelp);
      } else if (argument == u"-v" || argument == u"--version") {
        line.action = CommandLine::Action::Version;
        line.message = QStringLiteral("印影坊2022 " YYF_VERSION "\n");
      } else {
        return failure(QStringLiteral("未知的选项“%1”").arg(displayFileName(argument)));
      }
      return line;
    }
    paths.append(argument);
  }

  CommandLine line;
  const QString here = workingFolder();
  QSet<QString> given;  // repeats drop out
  for (const QString& path : paths) {
    struct stat info;
    if (::stat(fileNameToBytes(path).constData(), &info) != 0)
      return failure(QStringLiteral("路径不存在：%1").arg(displayFileName(path)));
    const QString absolute =
        QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : here + u'/' + path);
    if (S_ISDIR(info.st_mode)) {
      if (paths.size() > 1)
        return failure(QStringLiteral("只能打开一个文件夹，且不能与文件同时给出：%1")
                           .arg(displayFileName(path)));
      line.folder = absolute;
      return line;
    }
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash == 0 ? QStringLiteral("/") : absolute.left(slash);
    const QString name = absolute.mid(slash + 1);
    if (line.folder.isEmpty()) line.folder = folder;
    if (folder == line.folder && !given.contains(name)) {
      given.insert(name);
      line.files.append(name);
    }
  }
  return line;
}

void OpenCommandLine(Tool& tool, const CommandLine& line) {
  // Without a folder given, the one the last run showed, while it is still there.
  const QString folder = line.folder.isEmpty() ? RememberedFolder(tool) : line.folder;
  if (folder.isEmpty()) return;
  MainWindow& w = tool.window;
  w.目录框1->writeCurrentDirectory(folder);
  ScanFolder(tool);
  RememberFolder(tool);
  if (line.files.isEmpty()) return;

  FileListView& list = *w.超级列表框_文件;
  const QSet<QString> wanted(line.files.begin(), line.files.end());
  QHash<QString, int> rowOf;  // the files given that the list holds
  for (int k = 0; k < list.count(); ++k) {
    const QString name = list.itemFileName(k);
    if (wanted.contains(name)) rowOf.insert(name, k);
  }
  // The first file given that the list holds goes on show.
  const auto shown = std::find_if(line.files.begin(), line.files.end(),
                                  [&](const QString& name) { return rowOf.contains(name); });
  if (shown == line.files.end()) return;
  // The whole pick at once: the handler sees it once, as after one input.
  list.selectItems(rowOf.values(), rowOf.value(*shown));
  // The keyboard goes on from the pictures picked, and their selection shows.
  list.setFocus(Qt::OtherFocusReason);
  OnCurrentFileChanged(tool);
}

}  // namespace yyf
