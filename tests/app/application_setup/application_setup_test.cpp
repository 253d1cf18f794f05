/*
 * Checks the application after PrepareApplication has run on the instance made by QTEST_MAIN. The
 * initTestCase slot prepares it once, before the other slots. These only read names, texts and
 * images or make their own dialogs and windows, so they don't depend on each other's order.
 */
#include "app/application_setup.h"
#include "core/main_window.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

using namespace yyf;

class ApplicationSetupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The suite runs in the C locale: nothing here comes from the desktop's language.
    QCOMPARE(QLocale::system().language(), QLocale::C);
    PrepareApplication(*qApp);
  }

  void qtDialogsSpeakChinese() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("印影坊2022"), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    QPrinter printer;
    QPrintDialog print(&printer);
    QCOMPARE(print.windowTitle(), QStringLiteral("打印"));
    QFileDialog save(nullptr);
    // A native dialog is drawn by the platform and has no button widgets to find. Qt's own one has
    // them as children, with texts from Qt's translations.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    bool chineseButton = false;
    // The label may carry a keyboard mnemonic or not, so either form counts.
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

QTEST_MAIN(ApplicationSetupTest)
#include "application_setup_test.moc"
