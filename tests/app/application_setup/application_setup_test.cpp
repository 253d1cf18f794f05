#include "app/application_setup.h"
#include "core/main_window.h"
#include "support/cups_test_server.h"
#include "support/modal_answers.h"

#include <cups/cups.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <clocale>

using namespace yyf;
using namespace yyf::testing;

namespace {

// Every text a dialog shows or tells: captions, labels, tips, list items,
// column heads and the cells of its views.
QStringList textsOf(QWidget* dialog) {
  QStringList texts{dialog->windowTitle()};
  for (QWidget* widget : dialog->findChildren<QWidget*>()) {
    texts << widget->toolTip();
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) texts << group->title();
    if (auto* tabs = qobject_cast<QTabWidget*>(widget))
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
      const QAbstractItemModel& model = *view->model();
      for (int column = 0; column < model.columnCount(view->rootIndex()); ++column) {
        texts << model.headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
          texts << model.index(row, column, view->rootIndex()).data().toString();
      }
    }
  }
  texts.removeAll(QString());
  return texts;
}

// The texts with a word of Latin letters that is none of the given names.
QStringList englishIn(const QStringList& texts, const QStringList& names) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  QStringList english;
  for (QString text : texts) {
    for (const QString& name : names) text.remove(name);
    if (text.contains(word)) english << text;
  }
  return english;
}

}  // namespace

class ApplicationSetupTest : public QObject {
  Q_OBJECT

  CupsTestServer server_;

  // The printers' names and descriptions and the texts of the test queue's PPD.
  QStringList printersOwnWords() const {
    QStringList words;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
      words << QString::fromUtf8(dests[i].name);
      for (const char* option : {"printer-info", "printer-make-and-model", "printer-location"})
        words << QString::fromUtf8(cupsGetOption(option, dests[i].num_options, dests[i].options));
    }
    cupsFreeDests(count, dests);
    // The PPD's texts for its options, their choices and its papers: "*Keyword Choice/Text:".
    QFile ppd(server_.dir() + "/ppd/" + kPdfQueue.name + ".ppd");
    if (ppd.open(QIODevice::ReadOnly)) {
      static const QRegularExpression text(QStringLiteral("^\\*[^:/\"]+/([^:/\"]+):"),
                                           QRegularExpression::MultilineOption);
      for (const QRegularExpressionMatch& match :
           text.globalMatch(QString::fromLatin1(ppd.readAll())))
        words << match.captured(1);
    }
    // The group the spooler files a PPD's ungrouped options under.
    words << QStringLiteral("General");
    words.removeAll(QString());
    // The longest first, so that no shorter word breaks up a longer one.
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return words;
  }

 private slots:
  void initTestCase() {
    // The suite runs in the C locale: nothing here comes from the desktop's
    // language, and the C library keeps its locale.
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
    QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), QByteArray("C.UTF-8"));
    QVERIFY(server_.start());
    PrepareApplication(*qApp);
  }

  void messageBoxSpeaksChinese() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("印影坊2022"), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
  }

  // The print dialog and its properties speak Chinese; what the printers call themselves and
  // their options stays as they give it.
  void printDialogSpeaksChinese() {
    QPrinter printer;
    printer.setPrinterName(kPdfQueue.name);
    QPrintDialog print(&printer);
    QCOMPARE(print.windowTitle(), QStringLiteral("打印"));
    print.show();
    // Qt's Chinese names the PDF writer and the units by their symbols.
    const QStringList allowed =
        printersOwnWords() + QStringList{"(PDF)", "(mm)", "(in)", "(pt)", "(DD)", "(CC)"};
    QVERIFY2(englishIn(textsOf(&print), allowed).isEmpty(),
             qPrintable(englishIn(textsOf(&print), allowed).join(" | ")));
    QStringList propertiesTexts;
    ModalAnswers answers;
    answers.add<QDialog>([&](QDialog* properties) {
      propertiesTexts = textsOf(properties);
      properties->reject();
    });
    print.findChild<QPushButton*>(QStringLiteral("properties"))->click();
    QVERIFY(!answers.failed());
    QVERIFY2(propertiesTexts.contains(QStringLiteral("Glossy Photo Paper")),
             qPrintable(propertiesTexts.join(" | ")));
    QVERIFY2(englishIn(propertiesTexts, allowed).isEmpty(),
             qPrintable(englishIn(propertiesTexts, allowed).join(" | ")));
  }

  // The save dialog of a print to a file, in its detail view: every column
  // head, kind, size and date in Chinese.
  void saveDialogSpeaksChinese() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("Photos"));
    QFile file(dir.filePath("page.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%");
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6)),
                             QFileDevice::FileModificationTime));
    file.close();
    QFileDialog save(nullptr, QString(), dir.path());
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setViewMode(QFileDialog::Detail);
    save.show();
    auto* model = save.findChild<QFileSystemModel*>();
    QVERIFY(model);
    QTRY_VERIFY(model->index(dir.filePath("page.pdf")).isValid() &&
                model->index(dir.filePath("Photos")).isValid());
    const QModelIndex folder = model->index(dir.filePath("Photos"));
    const QModelIndex page = model->index(dir.filePath("page.pdf"));
    QCOMPARE(folder.siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
    QCOMPARE(page.siblingAtColumn(1).data().toString(), QStringLiteral("1 字节"));
    QCOMPARE(page.siblingAtColumn(3).data().toString(), QStringLiteral("2021/3/4 05:06"));
    QTRY_VERIFY(!textsOf(&save).filter("page.pdf").isEmpty());
    // The names of what it lists, the home folder in its side bar among them.
    const QStringList names{"Photos", "page.pdf", "PDF", dir.path(), QDir::home().dirName()};
    QVERIFY2(englishIn(textsOf(&save), names).isEmpty(),
             qPrintable(englishIn(textsOf(&save), names).join(" | ")));
    bool chineseButton = false;
    for (QAbstractButton* button : save.findChildren<QAbstractButton*>())
      chineseButton = chineseButton || button->text() == QStringLiteral("保存(&S)") ||
                      button->text() == QStringLiteral("保存");
    QVERIFY(chineseButton);
  }

  void namedForTheDesktop() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(YYF_APP_ID));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("yinyingfang"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(YYF_VERSION));
  }

  // The icon is in the program itself, at every size the desktop asks for.
  void windowIcon() {
    for (int size : {16, 32, 48, 256})
      QVERIFY(QFile::exists(QStringLiteral(":/icons/%1.png").arg(size)));
    MainWindow w;
    const QIcon icon = w.windowIcon();
    QVERIFY(!icon.isNull());
    const QImage drawn = icon.pixmap(QSize(48, 48)).toImage();
    QCOMPARE(drawn.size(), QSize(48, 48));
    // A transparent corner with an opaque point low in the middle rules out both an empty image
    // and a filled square.
    QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(drawn.pixel(24, 40)), 255);
  }
};

// As the tool's own entry starts the runtime.
int main(int argc, char** argv) {
  ReadSystemLocaleAsChinese();
  QApplication app(argc, argv);
  ApplicationSetupTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "application_setup_test.moc"
