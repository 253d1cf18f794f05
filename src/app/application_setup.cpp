/*
 * Gives the program its name, version and icon and turns Qt's own texts and formats Chinese. The
 * locale step works through the environment and comes before the QApplication; PrepareApplication
 * needs that object, which owns both translators. Words are sought in Qt's catalogue first, then
 * in the small table here.
 */
#include "app/application_setup.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace yyf {

namespace {

// The words of Qt's file dialogs that its Chinese catalogue lacks (the
// kind of an entry); the catalogue's own words come first.
class MissingQtWords : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    static const QHash<QByteArray, QString> words = {
        {"QAbstractFileIconProvider\nDrive", QStringLiteral("驱动器")},
        {"QAbstractFileIconProvider\nFile", QStringLiteral("文件")},
        {"QAbstractFileIconProvider\nFolder", QStringLiteral("文件夹")},
        {"QAbstractFileIconProvider\nShortcut", QStringLiteral("快捷方式")},
        {"QAbstractFileIconProvider\nUnknown", QStringLiteral("未知")},
    };
    // Context and source are joined by a newline to form the key. A text not in the table gives a
    // null string, which Qt takes as no translation.
    return words.value(QByteArray(context) + '\n' + source);
  }
  // With no file loaded the base class would answer true, and installTranslator() reports failure
  // for an empty translator.
  bool isEmpty() const override { return false; }
};

}  // namespace

QIcon ToolIcon() {
  QIcon compiledIn;
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& name : sizes.entryList(QDir::Files)) compiledIn.addFile(sizes.filePath(name));
  return QIcon::fromTheme(QStringLiteral(YYF_APP_ID), compiledIn);
}

void ReadSystemLocaleAsChinese() {
  const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
  const QByteArray was = qgetenv("LC_ALL");
  // LC_ALL overrides LANG and the other LC_ variables, so setting it alone is enough.
  qputenv("LC_ALL", "zh_CN.UTF-8");
  (void)QLocale::system();
  if (wasSet)
    qputenv("LC_ALL", was);
  else
    qunsetenv("LC_ALL");
}

void PrepareApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("yinyingfang"));
  QApplication::setApplicationVersion(QStringLiteral(YYF_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(YYF_APP_ID));
  QApplication::setWindowIcon(ToolIcon());
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // Qt asks the translator installed last first, so this one has to go in before the catalogue to
  // stay the fallback.
  QApplication::installTranslator(new MissingQtWords(&app));
  auto* systemDialogs = new QTranslator(&app);
  if (systemDialogs->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(systemDialogs);
}

}  // namespace yyf
