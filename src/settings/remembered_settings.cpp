#include "settings/remembered_settings.h"

#include "core/main_window.h"
#include "core/tool.h"
#include "platform/files/file_names.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

#include <optional>

namespace yyf {

namespace {

const QString kPrinter = QStringLiteral("printer");
const QString kPaper = QStringLiteral("paper");
const QString kOrientation = QStringLiteral("orientation");
const QString kUniformMargin = QStringLiteral("margins/uniform");
const QString kUniformMarginText = QStringLiteral("margins/uniformText");
const QString kMarginTop = QStringLiteral("margins/top");
const QString kMarginBottom = QStringLiteral("margins/bottom");
const QString kMarginLeft = QStringLiteral("margins/left");
const QString kMarginRight = QStringLiteral("margins/right");
const QString kAutoRotate = QStringLiteral("autoRotate");
const QString kShowBorder = QStringLiteral("showBorder");
const QString kPrintScheme = QStringLiteral("printScheme");
const QString kPosition = QStringLiteral("position");
const QString kFolder = QStringLiteral("folder");

const QString kPortrait = QStringLiteral("portrait");
const QString kLandscape = QStringLiteral("landscape");

// A margin text comes back when it could have been typed into the box; longer ones are no
// margin of the user's.
constexpr qsizetype kLongestMarginText = 32;

QString flagText(bool on) {
  return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The kept value when it is one text; a null text for a list, bytes or nothing kept.
QString keptText(const Tool& tool, const QString& key) {
  const QVariant value = tool.remembered.value(key);
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<bool> keptFlag(const Tool& tool, const QString& key) {
  const QString text = keptText(tool, key);
  if (text == flagText(true)) return true;
  if (text == flagText(false)) return false;
  return std::nullopt;
}

std::optional<QString> keptMarginText(const Tool& tool, const QString& key) {
  const QString text = keptText(tool, key);
  if (text.isNull() || text.size() > kLongestMarginText) return std::nullopt;
  for (const QChar c : text)
    if (!EditBox::accepts(EditBox::InputFilter::Decimal, c)) return std::nullopt;
  return text;
}

// Stores a value that differs from the one kept. The file is written once the event that changed
// it has been handled, so a run killed after that keeps it, and one keystroke that sets all
// four margins writes the file once, not four times.
void keep(Tool& tool, const QString& key, const QVariant& value) {
  QSettings& kept = tool.remembered;
  if (kept.value(key) == value) return;
  kept.setValue(key, value);
  QMetaObject::invokeMethod(&kept, &QSettings::sync, Qt::QueuedConnection);
}

// The kept item, picked as the user picks it (so its handler runs), where the list has it and
// does not show it already.
void restoreChoice(const Tool& tool, ComboBox* list, const QString& key) {
  const QString text = keptText(tool, key);
  const int item = text.isEmpty() ? -1 : list->findText(text);
  if (item >= 0 && item != list->selection()) list->choose(item);
}

// A click, as the user's, where the kept mark differs from the one shown.
void restoreMark(const Tool& tool, QAbstractButton* button, const QString& key) {
  const std::optional<bool> on = keptFlag(tool, key);
  if (on && *on != button->isChecked()) button->click();
}

void restore(Tool& tool) {
  MainWindow& w = tool.window;
  // The printer's papers are asked for afresh by its own handler.
  restoreChoice(tool, w.组合框_打印机, kPrinter);
  restoreChoice(tool, w.组合框_纸张, kPaper);
  const QString orientation = keptText(tool, kOrientation);
  RadioButton* orientationButton = orientation == kLandscape  ? w.单选框_横向
                                   : orientation == kPortrait ? w.单选框_纵向
                                                              : nullptr;
  if (orientationButton && !orientationButton->isChecked()) orientationButton->click();

  // The uniform box's handler copies its text to the four sides while the check is on.
  restoreMark(tool, w.选择框_统一边距, kUniformMargin);
  if (const auto text = keptMarginText(tool, kUniformMarginText))
    w.编辑框_统一边距->writeText(*text);
  if (!w.选择框_统一边距->isChecked()) {
    const std::pair<EditBox*, const QString*> sides[] = {{w.编辑框_上边距, &kMarginTop},
                                                         {w.编辑框_下边距, &kMarginBottom},
                                                         {w.编辑框_左边距, &kMarginLeft},
                                                         {w.编辑框_右边距, &kMarginRight}};
    for (const auto& [box, key] : sides)
      if (const auto text = keptMarginText(tool, *key)) box->writeText(*text);
  }

  restoreMark(tool, w.选择框_自动旋转, kAutoRotate);
  restoreMark(tool, w.选择框_显示边框, kShowBorder);
  // The print scheme and the position run whatever their item-chosen events are bound to.
  restoreChoice(tool, w.组合框_打印方案, kPrintScheme);
  restoreChoice(tool, w.组合框_纸张1, kPosition);
}

// Every change of a setting's component, by the user or by a handler (the print dialog's paper
// and orientation), is kept. The connections end with the kept settings.
void keepChanges(Tool& tool) {
  MainWindow& w = tool.window;
  QObject* until = &tool.remembered;
  const auto keepChoice = [&tool, until](ComboBox* list, const QString& key) {
    QObject::connect(list, &QComboBox::currentIndexChanged, until, [&tool, list, key] {
      // A list being refilled shows nothing for a moment; what it showed stays kept.
      if (list->selection() >= 0) keep(tool, key, list->displayedText());
    });
  };
  const auto keepMark = [&tool, until](QAbstractButton* button, const QString& key) {
    QObject::connect(button, &QAbstractButton::toggled, until,
                     [&tool, key](bool on) { keep(tool, key, flagText(on)); });
  };
  const auto keepText = [&tool, until](EditBox* box, const QString& key) {
    QObject::connect(box, &EditBox::contentChanged, until,
                     [&tool, box, key] { keep(tool, key, box->text()); });
  };
  const auto keepOrientation = [&tool, until](RadioButton* button, const QString& orientation) {
    QObject::connect(button, &QAbstractButton::toggled, until, [&tool, orientation](bool on) {
      if (on) keep(tool, kOrientation, orientation);
    });
  };

  keepChoice(w.组合框_打印机, kPrinter);
  keepChoice(w.组合框_纸张, kPaper);
  keepOrientation(w.单选框_纵向, kPortrait);
  keepOrientation(w.单选框_横向, kLandscape);
  keepMark(w.选择框_统一边距, kUniformMargin);
  keepText(w.编辑框_统一边距, kUniformMarginText);
  keepText(w.编辑框_上边距, kMarginTop);
  keepText(w.编辑框_下边距, kMarginBottom);
  keepText(w.编辑框_左边距, kMarginLeft);
  keepText(w.编辑框_右边距, kMarginRight);
  keepMark(w.选择框_自动旋转, kAutoRotate);
  keepMark(w.选择框_显示边框, kShowBorder);
  keepChoice(w.组合框_打印方案, kPrintScheme);
  keepChoice(w.组合框_纸张1, kPosition);
  // Connected after the event table's own: the folder has been scanned when these run.
  QObject::connect(w.目录框1, &FolderTree::directoryChanged, until,
                   [&tool] { RememberFolder(tool); });
  QObject::connect(w.驱动器框1, &DriveBox::driveChanged, until, [&tool] { RememberFolder(tool); });
}

}  // namespace

QString RememberedSettingsFile() {
  const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
  // The base-directory rules ignore relative paths. Decoded as Qt's file classes encode it:
  // QSettings opens the file through them.
  const QString base =
      xdg.startsWith('/') ? QFile::decodeName(xdg) : QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/yinyingfang/yinyingfang.conf");
}

void RememberSettings(Tool& tool) {
  restore(tool);
  keepChanges(tool);
}

QString RememberedFolder(const Tool& tool) {
  // Kept as the name's bytes, which need not be UTF-8; a text typed into the file is a name too.
  const QVariant value = tool.remembered.value(kFolder);
  QByteArray bytes;
  if (value.typeId() == QMetaType::QByteArray)
    bytes = value.toByteArray();
  else if (value.typeId() == QMetaType::QString)
    bytes = fileNameToBytes(value.toString());
  struct stat info;
  if (!bytes.startsWith('/') || bytes.contains('\0') || ::stat(bytes.constData(), &info) != 0 ||
      !S_ISDIR(info.st_mode))
    return {};
  return fileNameFromBytes(bytes);
}

void RememberFolder(Tool& tool) {
  keep(tool, kFolder, fileNameToBytes(tool.window.目录框1->currentDirectory()));
}

}  // namespace yyf
