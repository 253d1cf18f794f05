// Selecting pictures in the real window, pressing "打印", answering the real
// print dialog, and reading back what the spooler's PDF queue wrote.

#include "print/print_job.h"

#include "browse/folder_scan.h"
#include "platform/printing/printer_object.h"
#include "platform/printing/printing_services.h"
#include "platform/printing/progress_window.h"
#include "support/cups_test_server.h"
#include "support/modal_answers.h"
#include "support/tool_fixture.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace yyf;
using yyf::testing::boundsOf;
using yyf::testing::CupsTestServer;
using yyf::testing::describe;
using yyf::testing::Job;
using yyf::testing::kPdfQueue;
using yyf::testing::ModalAnswers;
using yyf::testing::PdfFile;
using yyf::testing::ToolFixture;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

QString solidPicture(const QString& path, int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  image.save(path);
  return path;
}

bool near(const QRect& actual, const QRect& expected) {
  return yyf::testing::near(actual, expected, 2);
}

QRect onSheet(const QRect& rect) {
  return yyf::testing::onSheet(kPdfQueue, rect);
}

void answerOk(ModalAnswers& answers, int* offeredCopies = nullptr, int chosenCopies = 0) {
  answers.add<QPrintDialog>([=](QPrintDialog* dialog) {
    auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    if (offeredCopies) *offeredCopies = copies->value();
    if (chosenCopies > 0) copies->setValue(chosenCopies);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
}

}  // namespace

class PrintJobTest : public QObject {
  Q_OBJECT

 private:
  CupsTestServer server_;
  QTemporaryDir folder_;
  std::unique_ptr<ToolFixture> f_;
  int jobsBefore_ = 0;

  MainWindow& w() { return f_->w(); }

  // Opens the test folder and Ctrl+clicks the named files in that order.
  void select(const QStringList& names) {
    w().目录框1->writeCurrentDirectory(folder_.path());
    ScanFolder(f_->tool);
    FileListView* list = w().超级列表框_文件;
    for (const QString& name : names) {
      const auto found = list->findItems(name, Qt::MatchExactly);
      QVERIFY2(found.size() == 1, qPrintable(name));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        list->visualItemRect(found.first()).center());
    }
    QCOMPARE(f_->state().PictureFiles.count(), names.size());
  }

  void setMargins(const QString& centimetres) { w().编辑框_统一边距->writeText(centimetres); }

  void choosePrinter(const QString& name) {
    const int index = w().组合框_打印机->findText(name);
    QVERIFY(index >= 0);
    w().组合框_打印机->writeSelection(index);
  }

  QList<Job> newJobs() const {
    if (!server_.waitForJobs()) return {};
    return server_.jobs().mid(jobsBefore_);
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.start());
    solidPicture(folder_.filePath("a_red.png"), 400, 300, kRed);
    solidPicture(folder_.filePath("b_green.png"), 300, 400, kGreen);
    solidPicture(folder_.filePath("c_blue.png"), 500, 500, kBlue);
    solidPicture(folder_.filePath("wide.png"), 4000, 3000, kBlue);
    solidPicture(folder_.filePath("tall.png"), 3000, 4000, kRed);
  }

  void init() {
    server_.clearOutput();
    jobsBefore_ = server_.jobs().size();
    PrintingServices().setDefaultPrinter(QStringLiteral("YYF_File"));
    f_ = std::make_unique<ToolFixture>();
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f_->window.get()));
    choosePrinter(kPdfQueue.name);
  }

  void cleanup() { f_.reset(); }

  void cleanupTestCase() { server_.stop(); }

  // Pages in working-list order, one picture each, none blank at the end.
  void threePicturesGiveThreePages() {
    select({"c_blue.png", "a_red.png", "b_green.png"});
    ModalAnswers answers;
    answerOk(answers);
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QVERIFY(!answers.failed());
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].printer, kPdfQueue.name);
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 3);
    QCOMPARE(pdf.imagePages(), QList<int>({1, 2, 3}));
    QVERIFY(!boundsOf(pdf.render(1), kRed).isEmpty());
    QVERIFY(!boundsOf(pdf.render(2), kGreen).isEmpty());
    QVERIFY(!boundsOf(pdf.render(3), kBlue).isEmpty());
    // The default printer is back.
    QCOMPARE(PrintingServices().defaultPrinter(), QStringLiteral("YYF_File"));
  }

  // Each page holds the picture where the preview put it, in 0.1 mm from
  // the printable area's corner.
  void placementFollowsThePreview_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QSizeF>("sheet");
    QTest::newRow("A4 portrait, 4000x3000, no turn")
        << false << "wide.png" << kBlue << QRect(99, 770, 1895, 1421) << QSizeF(595, 842);
    QTest::newRow("A4 landscape, 3000x4000 turned")
        << true << "tall.png" << kRed << QRect(219, 99, 2529, 1899) << QSizeF(842, 595);
  }

  void placementFollowsThePreview() {
    QFETCH(bool, landscape);
    QFETCH(QString, file);
    QFETCH(QRgb, colour);
    QFETCH(QRect, placed);
    QFETCH(QSizeF, sheet);
    w().选择框_自动旋转->click();  // off
    setMargins("1");
    if (landscape) w().单选框_横向->click();
    select({file});
    ModalAnswers answers;
    answerOk(answers);
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QCOMPARE(newJobs().size(), 1);
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 1);
    QCOMPARE(pdf.pageSize(1), sheet);
    const QRect actual = boundsOf(pdf.render(1), colour);
    QVERIFY2(near(actual, onSheet(placed)), describe(actual) + " != " + describe(onSheet(placed)));
  }

  // An entry laid out before the orientation changed prints as the preview
  // would show it now, not from its old placement.
  void staleLayoutsAreLaidOutAgain() {
    setMargins("1");
    select({"tall.png", "wide.png"});  // both laid out for portrait
    w().单选框_横向->click();          // only the entry on show is laid out again
    ModalAnswers answers;
    answerOk(answers);
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QCOMPARE(newJobs().size(), 1);
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 2);
    // The tall picture is turned for the landscape page: 2529 × 1899.
    const QRect tall = boundsOf(pdf.render(1), kRed);
    QVERIFY2(near(tall, onSheet(QRect(219, 99, 2529, 1899))), describe(tall));
  }

  void copiesOfferedAndChosen() {
    select({"a_red.png"});
    w().编辑框_份数->writeText("3");
    ModalAnswers answers;
    int offered = 0;
    answerOk(answers, &offered, 2);
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QCOMPARE(offered, 3);
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].copies, 2);
    QCOMPARE(PdfFile(server_.outputOf(kPdfQueue.name)).pages(), 1);
  }

  // Copies is 0 until the box changes; the dialog offers one.
  void copiesAfterStartUp() {
    select({"a_red.png"});
    ModalAnswers answers;
    int offered = 0;
    answerOk(answers, &offered);
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QCOMPARE(offered, 1);
    QCOMPARE(newJobs().size(), 1);
  }

  void cancelSendsNothingAndRestoresTheDefault_data() {
    QTest::addColumn<QString>("before");
    QTest::newRow("a default printer") << "YYF_File";
    QTest::newRow("no default printer") << "";
  }

  void cancelSendsNothingAndRestoresTheDefault() {
    QFETCH(QString, before);
    PrintingServices().setDefaultPrinter(before);
    const QString expected = PrintingServices().defaultPrinter();
    select({"a_red.png"});
    ModalAnswers answers;
    QString defaultDuringDialog;
    answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
      defaultDuringDialog = PrintingServices().defaultPrinter();
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QCOMPARE(answers.answered(), 1);
    QCOMPARE(defaultDuringDialog, kPdfQueue.name);
    QCOMPARE(newJobs().size(), 0);
    QCOMPARE(PrintingServices().defaultPrinter(), expected);
  }

  void abortAfterTheFirstPageSendsIt() {
    select({"a_red.png", "b_green.png", "c_blue.png"});
    ModalAnswers answers;
    answerOk(answers);
    // Pressed while the first page is being drawn: its click is handled
    // when the next drawing handles pending events.
    PrinterObject* printer = w().打印机1;
    QTimer press;
    connect(&press, &QTimer::timeout, [&] {
      if (printer->documentOpen() && printer->progressWindow()->isVisible()) {
        press.stop();
        QMetaObject::invokeMethod(printer->progressWindow()->abortButton(), &QPushButton::click,
                                  Qt::QueuedConnection);
      }
    });
    press.start(0);
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QVERIFY(pdf.pages() >= 1 && pdf.pages() < 3);
    QCOMPARE(PrintingServices().defaultPrinter(), QStringLiteral("YYF_File"));
  }

  // While pages go out, the controls that change what is printed wait; the
  // progress window's abort button stays usable.
  void controlsWaitDuringTheJob() {
    select({"a_red.png", "b_green.png"});
    w().选择框_统一边距->click();  // the side boxes become usable
    ModalAnswers answers;
    answerOk(answers);
    PrinterObject* printer = w().打印机1;
    QList<bool> enabledDuringJob;
    bool abortUsable = false;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
      if (!printer->documentOpen() || !enabledDuringJob.isEmpty()) return;
      for (QWidget* c :
           std::initializer_list<QWidget*>{w().超级列表框_文件, w().编辑框_上边距, w().按钮_上一张,
                                           w().组合框_纸张, w().目录框1, w().驱动器框1})
        enabledDuringJob << c->isEnabled();
      abortUsable = printer->progressWindow()->abortButton()->isEnabled();
    });
    look.start(0);
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QCOMPARE(newJobs().size(), 1);
    QCOMPARE(enabledDuringJob, QList<bool>(6, false));
    QVERIFY(abortUsable);
    QVERIFY(w().超级列表框_文件->isEnabled());
    QVERIFY(w().编辑框_上边距->isEnabled());
    QVERIFY(!w().编辑框_统一边距->isEnabled());  // explicitly disabled before: stays so
    QVERIFY(w().按钮_上一张->isEnabled());
    QVERIFY(!w().按钮_下一张->isEnabled());
  }

  // With nothing selected no document is started and the default printer
  // is left alone.
  void nothingSelected() {
    ModalAnswers answers;
    QTest::mouseClick(w().按钮_打印, Qt::LeftButton);
    QTest::qWait(100);
    QCOMPARE(answers.answered(), 0);
    QCOMPARE(w().状态条->paneText(0), NothingToPrintText());
    QCOMPARE(server_.jobs().size(), jobsBefore_);
    QCOMPARE(PrintingServices().defaultPrinter(), QStringLiteral("YYF_File"));
  }
};

QTEST_MAIN(PrintJobTest)
#include "print_job_test.moc"
