// Selecting pictures in the real window, pressing "打印", answering the real
// print dialog, and reading back what the scheduler's queues received.

#include "print/print_job.h"

#include "browse/folder_scan.h"
#include "platform/printing/printer_object.h"
#include "platform/printing/progress_window.h"
#include "settings/paper_settings.h"
#include "support/cups_test_server.h"
#include "support/list_items.h"
#include "support/modal_answers.h"
#include "support/print_dialog.h"
#include "support/tool_fixture.h"

#include <cups/cups.h>

#include <QBuffer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

using namespace yyf;
using yyf::testing::acceptPrintDialog;
using yyf::testing::boundsOf;
using yyf::testing::CupsTestServer;
using yyf::testing::describe;
using yyf::testing::dialogButton;
using yyf::testing::Job;
using yyf::testing::kBlue;
using yyf::testing::kBorderQueue;
using yyf::testing::kEdgeQueue;
using yyf::testing::kGreen;
using yyf::testing::kPdfQueue;
using yyf::testing::kRed;
using yyf::testing::ModalAnswers;
using yyf::testing::onPortraitSheet;
using yyf::testing::PdfFile;
using yyf::testing::sameSheet;
using yyf::testing::solidPicture;
using yyf::testing::TestQueue;
using yyf::testing::ToolFixture;

Q_DECLARE_METATYPE(TestQueue)

namespace {

// Within 0.2 mm: the page is rendered at 0.1 mm a pixel.
bool near(const QRect& actual, const QRect& expected) {
  return yyf::testing::near(actual, expected, 2);
}

void answerOk(ModalAnswers& answers, int* offeredCopies = nullptr, int chosenCopies = 0,
              QString* printerShown = nullptr) {
  answers.add<QPrintDialog>([=](QPrintDialog* dialog) {
    auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    if (offeredCopies) *offeredCopies = copies->value();
    if (chosenCopies > 0) copies->setValue(chosenCopies);
    if (printerShown)
      *printerShown = dialog->findChild<QComboBox*>(QStringLiteral("printers"))->currentText();
    acceptPrintDialog(dialog);
  });
}

void answerMessage(ModalAnswers& answers, QString* text) {
  answers.add<QMessageBox>([=](QMessageBox* box) {
    *text = box->text();
    box->accept();
  });
}

const QString kUnreadableHeading = QStringLiteral("以下图片无法读取，不会打印：");
const QString kPrintOthers = QStringLiteral("打印其余图片");
const QString kCancel = QStringLiteral("取消");

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage filled(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The box that names the pictures that cannot be read: what it says and offers, then the button
// of that text (a standard button's own for an empty one).
void answerUnreadable(ModalAnswers& answers, QString* text, QStringList* buttons,
                      const QString& press) {
  answers.add<QMessageBox>([=](QMessageBox* box) {
    *text = box->text();
    for (QAbstractButton* button : box->buttons())
      *buttons << (box->standardButton(button) == QMessageBox::Ok ? QStringLiteral("OK")
                                                                  : button->text());
    buttons->sort();
    for (QAbstractButton* button : box->buttons())
      if (button->text() == press || (press.isEmpty() && buttons->size() == 1)) button->click();
  });
}

void answerCancel(ModalAnswers& answers) {
  answers.add<QPrintDialog>(
      [](QPrintDialog* dialog) { dialogButton(dialog, QDialogButtonBox::Cancel)->click(); });
}

// The entry's place on the preview, in 0.1 mm on the paper.
QRect onPaper(const PictureEntry& e) {
  const auto paper = [&](int pixels) {
    return int(std::trunc(double(pixels) / e.Placement.PreviewScale));
  };
  return QRect(paper(e.Placement.DrawLeft), paper(e.Placement.DrawTop),
               paper(e.Placement.DrawWidth), paper(e.Placement.DrawHeight));
}

}  // namespace

class PrintJobTest : public QObject {
  Q_OBJECT

 private:
  CupsTestServer server_;
  QTemporaryDir folder_;
  QTemporaryDir three_;
  std::unique_ptr<ToolFixture> f_;
  int jobsBefore_ = 0;

  MainWindow& w() { return f_->w(); }
  FileListView& list() { return *w().超级列表框_文件; }

  void open(const QString& folder) {
    w().目录框1->writeCurrentDirectory(folder);
    ScanFolder(f_->tool);
  }

  void click(int item, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list().viewport(), Qt::LeftButton, modifiers,
                      testing::itemRect(list(), item).center());
  }

  // Opens the test folder and Ctrl+clicks the named files in that order.
  void select(const QStringList& names) {
    open(folder_.path());
    for (const QString& name : names) {
      const auto found = testing::itemsTitled(list(), name);
      QVERIFY2(found.size() == 1, qPrintable(name));
      click(found.first().row(), Qt::ControlModifier);
    }
    QCOMPARE(f_->state().PictureFiles.count(), names.size());
  }

  void setMargins(const QString& centimetres) { w().编辑框_统一边距->writeText(centimetres); }

  void choosePrinter(const QString& name) {
    const int index = w().组合框_打印机->findText(name);
    QVERIFY(index >= 0);
    w().组合框_打印机->writeSelection(index);
  }

  void print() { QTest::mouseClick(w().按钮_打印, Qt::LeftButton); }

  QList<Job> newJobs() const {
    if (!server_.waitForJobs()) return {};
    return server_.jobs().mid(jobsBefore_);
  }

  // Prints with the print dialog accepted; the number of jobs the scheduler got.
  qsizetype printAnsweringOk() {
    ModalAnswers answers;
    answerOk(answers);
    print();
    return newJobs().size();
  }

  // Every page of the file holds one picture, in these colours.
  void pagesAre(const QString& queue, const QList<QRgb>& colours) {
    const PdfFile pdf(server_.outputOf(queue));
    QCOMPARE(pdf.pages(), colours.size());
    QList<int> pages;
    for (int page = 1; page <= colours.size(); ++page) pages << page;
    QCOMPARE(pdf.imagePages(), pages);
    for (int page = 1; page <= colours.size(); ++page)
      QVERIFY(!boundsOf(pdf.render(page), colours[page - 1]).isEmpty());
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.start());
    solidPicture(folder_.filePath("a_red.png"), 400, 300, kRed);
    solidPicture(folder_.filePath("b_green.png"), 300, 400, kGreen);
    solidPicture(folder_.filePath("c_blue.png"), 500, 500, kBlue);
    solidPicture(folder_.filePath("wide.png"), 4000, 3000, kBlue);
    solidPicture(folder_.filePath("tall.png"), 3000, 4000, kRed);
    for (const char* name : {"a_red.png", "b_green.png", "c_blue.png"})
      QVERIFY(QFile::copy(folder_.filePath(name), three_.filePath(name)));
    const QByteArray jpeg = encoded(filled(400, 300, kGreen), "JPG");
    const QByteArray png = encoded(filled(400, 300, kGreen), "PNG");
    QVERIFY(writeFile(folder_.filePath("0_text.jpg"), "no picture, only text"));
    QVERIFY(writeFile(folder_.filePath("b_empty.png"), {}));
    QVERIFY(writeFile(folder_.filePath("f_header.jpg"), jpeg.left(300)));  // inside its tables
    QVERIFY(writeFile(folder_.filePath("g_broken.png"), QByteArray(png.size(), '\x5a')));
    // Its size is in the header; its pixels are not there: cut a few bytes into them.
    QVERIFY(writeFile(folder_.filePath("b_cut.png"), png.left(png.indexOf("IDAT") + 12)));
  }

  void init() {
    server_.clearOutput();
    jobsBefore_ = server_.jobs().size();
    // The user's own default is another printer than the one chosen in the tool.
    QVERIFY(server_.run("lpoptions", {"-d", "YYF_File"}));
    f_ = std::make_unique<ToolFixture>();
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(f_->window.get()));
    choosePrinter(kPdfQueue.name);
  }

  void cleanup() { f_.reset(); }

  void cleanupTestCase() { server_.stop(); }

  // Pages in working-list order, one picture each, none blank at the end;
  // the job is named after the first picture's file, and the status bar
  // says where the pages went.
  void threePicturesGiveThreePages() {
    select({"c_blue.png", "a_red.png", "b_green.png"});
    ModalAnswers answers;
    answerOk(answers);
    print();
    QVERIFY(!answers.failed());
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].printer, kPdfQueue.name);
    QCOMPARE(jobs[0].name, QStringLiteral("a_red.png"));
    pagesAre(kPdfQueue.name, {kRed, kGreen, kBlue});
    QCOMPARE(w().状态条->paneText(0), SentText(kPdfQueue.name, 3));
    QVERIFY(SentText(kPdfQueue.name, 3).startsWith(QStringLiteral("已发送 3 页")));
    // The narrow pane cuts it; its tip shows it whole.
    for (QLabel* pane : w().状态条->findChildren<QLabel*>())
      if (pane->text() == SentText(kPdfQueue.name, 3)) QCOMPARE(pane->toolTip(), pane->text());
  }

  void ctrlAPrintsEveryFile() {
    open(three_.path());
    click(1);
    QTest::keyClick(&list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f_->state().PictureFiles.count(), 3);
    QVERIFY(w().按钮_上一张->isEnabled());
    QVERIFY(w().按钮_下一张->isEnabled());
    QCOMPARE(printAnsweringOk(), 1);
    pagesAre(kPdfQueue.name, {kRed, kGreen, kBlue});
  }

  // Click 1, Shift+click 3, then a plain click on 2 inside that selection:
  // only 2 is left, on show, and only it is printed.
  void clickInsideASelection() {
    open(three_.path());
    click(0);
    click(2, Qt::ShiftModifier);
    click(1);
    QCOMPARE(list().selectedItemIndexes(), QVector<int>{1});
    QCOMPARE(f_->state().PictureFiles.count(), 1);
    QCOMPARE(f_->state().CurrentIndex, 1);
    QVERIFY(!w().按钮_上一张->isEnabled());
    QVERIFY(!w().按钮_下一张->isEnabled());
    QCOMPARE(printAnsweringOk(), 1);
    pagesAre(kPdfQueue.name, {kGreen});
  }

  // After tabbing into the list, Space picks the item Qt focused.
  void tabInThenSpace() {
    open(three_.path());
    list().setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list().hasFocus());
    QCOMPARE(f_->state().PictureFiles.count(), 0);
    QTest::keyClick(&list(), Qt::Key_Space);
    QCOMPARE(f_->state().PictureFiles.count(), 1);
    QCOMPARE(printAnsweringOk(), 1);
    pagesAre(kPdfQueue.name, {kRed});
  }

  // The picture lands where the preview puts it, measured from the paper's
  // edge whatever the printer's unprintable border, on the paper chosen in
  // the orientation chosen: a landscape page turned onto the portrait sheet.
  void placementFollowsThePreview_data() {
    QTest::addColumn<TestQueue>("queue");
    QTest::addColumn<int>("paper");  // item of the paper list
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("margins");  // one for all sides, or top, bottom, left, right
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QSizeF>("sheet");  // points, portrait

    const QSizeF a4(595, 842), photo(283.46, 425.2);
    const QStringList uniform{"1"}, sides{"0.5", "2", "1.5", "0.3"};
    for (const TestQueue& queue : {kEdgeQueue, kBorderQueue}) {
      const QByteArray name = queue.name.toUtf8();
      for (bool landscape : {false, true}) {
        const char* way = landscape ? "landscape" : "portrait";
        for (const QStringList& margins : {uniform, sides}) {
          const char* kind = margins.size() == 1 ? "uniform" : "per side";
          QTest::addRow("%s, A4 %s, %s", name.constData(), way, kind)
              << queue << 0 << landscape << margins << "wide.png" << kBlue << a4;
          QTest::addRow("%s, 10x15 %s, %s", name.constData(), way, kind)
              << queue << 1 << landscape << margins << "tall.png" << kRed << photo;
        }
      }
    }
  }

  void placementFollowsThePreview() {
    QFETCH(TestQueue, queue);
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(QStringList, margins);
    QFETCH(QString, file);
    QFETCH(QRgb, colour);
    QFETCH(QSizeF, sheet);
    choosePrinter(queue.name);
    w().组合框_纸张->writeSelection(paper);
    OnPaperSelected(f_->tool);  // what choosing the item runs
    if (margins.size() == 1) {
      setMargins(margins[0]);
    } else {
      w().选择框_统一边距->click();  // off: each side its own
      EditBox* boxes[] = {w().编辑框_上边距, w().编辑框_下边距, w().编辑框_左边距,
                          w().编辑框_右边距};
      for (int i = 0; i < 4; ++i) boxes[i]->writeText(margins[i]);
    }
    if (landscape) w().单选框_横向->click();
    select({file});
    const QRect onPage = onPaper(f_->state().PictureFiles.at(1));
    QVERIFY(onPage.width() > 0 && onPage.height() > 0);
    const QRect expected = landscape ? onPortraitSheet(onPage, sheet) : onPage;

    QCOMPARE(printAnsweringOk(), 1);
    const PdfFile pdf(server_.outputOf(queue.name));
    QCOMPARE(pdf.pages(), 1);
    QVERIFY2(sameSheet(pdf.pageSize(1), sheet), describe(pdf.pageSize(1)).constData());
    const QRect actual = boundsOf(pdf.render(1), colour);
    QVERIFY2(near(actual, expected), describe(actual) + " != " + describe(expected));
  }

  // The worked numbers hold from the paper's edge, on a printer with an
  // unprintable border and on one without.
  void workedExamples_data() {
    QTest::addColumn<TestQueue>("queue");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QSizeF>("sheet");
    for (const TestQueue& queue : {kEdgeQueue, kBorderQueue}) {
      const QByteArray name = queue.name.toUtf8();
      QTest::addRow("%s, A4 portrait, 4000x3000, no turn", name.constData())
          << queue << false << "wide.png" << kBlue << QRect(99, 770, 1895, 1421)
          << QSizeF(595, 842);
      QTest::addRow("%s, A4 landscape, 3000x4000 turned", name.constData())
          << queue << true << "tall.png" << kRed
          << onPortraitSheet(QRect(219, 99, 2529, 1899), QSizeF(595, 842)) << QSizeF(595, 842);
    }
  }

  void workedExamples() {
    QFETCH(TestQueue, queue);
    QFETCH(bool, landscape);
    QFETCH(QString, file);
    QFETCH(QRgb, colour);
    QFETCH(QRect, placed);
    QFETCH(QSizeF, sheet);
    choosePrinter(queue.name);
    w().选择框_自动旋转->click();  // off
    setMargins("1");
    if (landscape) w().单选框_横向->click();
    select({file});
    QCOMPARE(printAnsweringOk(), 1);
    const PdfFile pdf(server_.outputOf(queue.name));
    QCOMPARE(pdf.pages(), 1);
    QVERIFY2(sameSheet(pdf.pageSize(1), sheet), describe(pdf.pageSize(1)).constData());
    const QRect actual = boundsOf(pdf.render(1), colour);
    QVERIFY2(near(actual, placed), describe(actual) + " != " + describe(placed));
  }

  // An entry laid out before the orientation changed prints as the preview
  // would show it now, not from its old placement; a turned copy keeps the
  // job named after its own file.
  void staleLayoutsAreLaidOutAgain() {
    setMargins("1");
    select({"tall.png", "wide.png"});  // both laid out for portrait, wide turned
    QVERIFY(f_->state().PictureFiles.at(2).Path.endsWith("_temp.bmp"));
    w().单选框_横向->click();  // only the entry on show is laid out again
    ModalAnswers answers;
    answerOk(answers);
    print();
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].name, QStringLiteral("tall.png"));
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 2);
    // The tall picture is turned for the landscape page: 2529 × 1899.
    const QRect tall = boundsOf(pdf.render(1), kRed);
    QVERIFY2(near(tall, onPortraitSheet(QRect(219, 99, 2529, 1899), QSizeF(595, 842))),
             describe(tall));
  }

  void copiesOfferedAndChosen() {
    select({"a_red.png"});
    w().编辑框_份数->writeText("3");
    ModalAnswers answers;
    int offered = 0;
    answerOk(answers, &offered, 2);
    print();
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
    print();
    QCOMPARE(offered, 1);
    QCOMPARE(newJobs().size(), 1);
  }

  // The dialog opens on the printer chosen in the tool, and neither the
  // user's settings nor the scheduler's default change, however the job
  // ends.
  void printerSettingsStayTheUsers_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("a job") << "job";
    QTest::newRow("a cancel") << "cancel";
    QTest::newRow("a refused job") << "refused";
  }

  void printerSettingsStayTheUsers() {
    QFETCH(QString, ending);
    const QByteArray settings = server_.userSettings();
    QVERIFY(settings.contains("Default YYF_File"));
    const QString serverDefault = server_.serverDefault();
    select({"a_red.png"});
    if (ending == "refused") QVERIFY(server_.run("cupsreject", {kPdfQueue.name}));
    ModalAnswers answers;
    QString shown;
    answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
      shown = dialog->findChild<QComboBox*>(QStringLiteral("printers"))->currentText();
      dialogButton(dialog, ending == "cancel" ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)
          ->click();
    });
    QString message;
    if (ending == "refused") answerMessage(answers, &message);
    print();
    if (ending == "refused") QVERIFY(server_.run("cupsaccept", {kPdfQueue.name}));
    QVERIFY(!answers.failed());
    QCOMPARE(shown, kPdfQueue.name);
    QCOMPARE(newJobs().size(), ending == "job" ? 1 : 0);
    QCOMPARE(message.isEmpty(), ending != "refused");
    QCOMPARE(server_.userSettings(), settings);
    QCOMPARE(server_.serverDefault(), serverDefault);
  }

  // A queue that takes no jobs: the message names the printer and gives the
  // scheduler's reason; nothing is sent.
  void rejectingQueueSaysSo() {
    select({"a_red.png"});
    QVERIFY(server_.run("cupsreject", {"-r", "纸盒已空", kPdfQueue.name}));
    ModalAnswers answers;
    answerOk(answers);
    QString message;
    answerMessage(answers, &message);
    print();
    QVERIFY(server_.run("cupsaccept", {kPdfQueue.name}));
    QCOMPARE(answers.answered(), 2);
    QVERIFY2(message.contains(kPdfQueue.name), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("纸盒已空")), qPrintable(message));
    QCOMPARE(newJobs().size(), 0);
    QVERIFY(w().状态条->paneText(0) != SentText(kPdfQueue.name, 1));
  }

  // The job is followed without holding the window: pane 0 says the pages
  // were sent when the scheduler has them and printed once it completed them.
  void aCompletedJobSaysPrinted() {
    select({"a_red.png", "b_green.png"});
    ModalAnswers answers;
    answerOk(answers);
    print();
    QCOMPARE(w().状态条->paneText(0), SentText(kPdfQueue.name, 2));
    QTRY_COMPARE_WITH_TIMEOUT(w().状态条->paneText(0), PrintedText(kPdfQueue.name, 2), 20000);
    QVERIFY(PrintedText(kPdfQueue.name, 2).startsWith(QStringLiteral("已打印 2 页")));
  }

  // A paused queue keeps the job waiting, and pane 0 says so; a job then
  // cancelled is named in a message with the scheduler's reason, and is never
  // reported as printed.
  void aWaitingThenCancelledJobSaysSo() {
    select({"a_red.png"});
    QVERIFY(server_.run("cupsdisable", {"-r", "换纸中", kPdfQueue.name}));
    ModalAnswers answers;
    answerOk(answers);
    print();
    QTRY_COMPARE_WITH_TIMEOUT(w().状态条->paneText(0), WaitingText(kPdfQueue.name), 20000);
    QCOMPARE(WaitingText(kPdfQueue.name), QStringLiteral("打印机 YYF_PDF 已暂停，作业在等待"));
    QString message;
    answerMessage(answers, &message);
    QVERIFY(server_.run("cancel", {"-a", kPdfQueue.name}));
    QTRY_COMPARE_WITH_TIMEOUT(answers.answered(), 2, 20000);
    QVERIFY(server_.run("cupsenable", {kPdfQueue.name}));
    // The printer's own words: why it stood still.
    QCOMPARE(message, QStringLiteral("打印机 YYF_PDF 未完成打印作业：换纸中"));
    QVERIFY(w().状态条->paneText(0) != PrintedText(kPdfQueue.name, 1));
  }

  // What the user changes in the dialog's properties, the tool follows: its
  // paper list and orientation buttons, its preview, and the sheet sent; a
  // paper the tool does not lay out for is refused. Return then prints.
  void theToolFollowsTheDialog_data() {
    QTest::addColumn<QString>("paper");  // chosen in the properties; empty: the same
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("paperShown");  // by the tool afterwards; empty: refused
    QTest::addColumn<QSizeF>("sheet");
    QTest::newRow("landscape") << QString() << true << "A4" << QSizeF(595, 842);
    QTest::newRow("10 x 15") << "10x15cm" << false << "A6（10×15）" << QSizeF(283.46, 425.2);
    QTest::newRow("10 x 15 landscape")
        << "10x15cm" << true << "A6（10×15）" << QSizeF(283.46, 425.2);
    QTest::newRow("Letter") << "Letter" << false << QString() << QSizeF();
  }

  void theToolFollowsTheDialog() {
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(QString, paperShown);
    QFETCH(QSizeF, sheet);
    setMargins("1");
    select({"wide.png"});
    ModalAnswers answers;
    bool okHasFocus = false;
    answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
      dialog->findChild<QPushButton*>(QStringLiteral("properties"))->click();
      QPushButton* ok = dialogButton(dialog, QDialogButtonBox::Ok);
      // The dialog's focus, whether or not the offscreen window is active.
      okHasFocus = QTest::qWaitFor([=] { return dialog->focusWidget() == ok; }, 2000);
      ok->click();
    });
    answers.add<QDialog>([&](QDialog* properties) {
      if (landscape) properties->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
      if (!paper.isEmpty()) {
        auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        sizes->setCurrentIndex(sizes->findText(paper));
      }
      dialogButton(properties, QDialogButtonBox::Ok)->click();
    });
    QString message;
    if (paperShown.isEmpty()) answerMessage(answers, &message);
    print();
    QVERIFY(!answers.failed());
    QVERIFY(okHasFocus);
    if (paperShown.isEmpty()) {
      QVERIFY2(message.startsWith(QStringLiteral("打印机 YYF_PDF 不支持纸张")),
               qPrintable(message));
      QCOMPARE(newJobs().size(), 0);
      QCOMPARE(w().组合框_纸张->displayedText(), QStringLiteral("A4"));
      return;
    }
    QCOMPARE(w().组合框_纸张->displayedText(), paperShown);
    QCOMPARE(w().单选框_横向->isChecked(), landscape);
    QCOMPARE(w().单选框_纵向->isChecked(), !landscape);
    QCOMPARE(f_->state().Page.IsPortrait, !landscape);
    {
      // The next run starts on what the dialog left.
      ToolFixture next(f_->config.path());
      QCOMPARE(next.w().组合框_纸张->displayedText(), paperShown);
      QCOMPARE(next.w().单选框_横向->isChecked(), landscape);
      QCOMPARE(next.state().Page.IsPortrait, !landscape);
    }
    const QRect onPage = onPaper(f_->state().PictureFiles.at(1));
    const QRect expected = landscape ? onPortraitSheet(onPage, sheet) : onPage;
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 1);
    QVERIFY2(sameSheet(pdf.pageSize(1), sheet), describe(pdf.pageSize(1)).constData());
    const QRect actual = boundsOf(pdf.render(1), kBlue);
    QVERIFY2(near(actual, expected), describe(actual) + " != " + describe(expected));
  }

  // The dialog's properties open on the tool's paper and orientation.
  void theDialogShowsTheToolsPaper() {
    w().组合框_纸张->writeSelection(1);  // A6（10×15）
    OnPaperSelected(f_->tool);
    w().单选框_横向->click();
    select({"wide.png"});
    ModalAnswers answers;
    QString paperShown;
    bool landscapeShown = false;
    answers.add<QPrintDialog>([&](QPrintDialog* dialog) {
      dialog->findChild<QPushButton*>(QStringLiteral("properties"))->click();
      dialogButton(dialog, QDialogButtonBox::Cancel)->click();
    });
    answers.add<QDialog>([&](QDialog* properties) {
      paperShown =
          properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))->currentText();
      landscapeShown =
          properties->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked();
      dialogButton(properties, QDialogButtonBox::Cancel)->click();
    });
    print();
    QVERIFY(!answers.failed());
    QCOMPARE(paperShown, QStringLiteral("10x15cm"));
    QVERIFY(landscapeShown);
    QCOMPARE(newJobs().size(), 0);
  }

  // A photo printer that has 10 x 15 with and without borders is asked for
  // the borderless sheet when every margin is narrower than its border, so
  // the photo reaches the edges, and for the bordered one otherwise.
  void borderlessWhereTheMarginsAskForIt_data() {
    QTest::addColumn<QString>("margins");
    QTest::addColumn<bool>("borderless");
    QTest::newRow("0 cm") << "0" << true;
    QTest::newRow("0.3 cm, narrower than the border") << "0.3" << true;
    QTest::newRow("0.5 cm") << "0.5" << false;
  }

  void borderlessWhereTheMarginsAskForIt() {
    QFETCH(QString, margins);
    QFETCH(bool, borderless);
    choosePrinter(yyf::testing::kIppQueue.name);
    w().组合框_纸张->writeSelection(1);  // A6（10×15）
    OnPaperSelected(f_->tool);
    setMargins(margins);
    select({"tall.png"});
    QCOMPARE(printAnsweringOk(), 1);
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].state, int(IPP_JSTATE_COMPLETED));
    const QByteArray media = server_.jobAttributes(jobs[0].id).value("media");
    QVERIFY2(media.startsWith("om_small-photo_100x150mm"), media.constData());
    QCOMPARE(media.endsWith("_borderless"), borderless);
  }

  // Where a margin is narrower than the printer's unprintable border, the
  // preview shows the printable area's edge as a grey dashed line; not for
  // wider margins, nor where the printer's borderless sheet is taken.
  void thePreviewShowsWhatThePrinterCuts_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("margins");
    QTest::addColumn<int>("border");  // 0.1 mm; 0: no line
    QTest::newRow("4.2 mm border, 0 cm margins") << kBorderQueue.name << 0 << "0" << 42;
    QTest::newRow("4.2 mm border, 0.3 cm margins") << kBorderQueue.name << 0 << "0.3" << 42;
    QTest::newRow("4.2 mm border, 1 cm margins") << kBorderQueue.name << 0 << "1" << 0;
    QTest::newRow("driverless, A4 at 0 cm") << yyf::testing::kIppQueue.name << 0 << "0" << 42;
    QTest::newRow("driverless, borderless 10 x 15 at 0 cm")
        << yyf::testing::kIppQueue.name << 1 << "0" << 0;
  }

  void thePreviewShowsWhatThePrinterCuts() {
    QFETCH(QString, printer);
    QFETCH(int, paper);
    QFETCH(QString, margins);
    QFETCH(int, border);
    const int index = w().组合框_打印机->findText(printer);
    QVERIFY(index >= 0);
    w().组合框_打印机->writeSelection(index);
    emit w().组合框_打印机->activated(index);  // as the user picks it
    w().组合框_纸张->writeSelection(paper);
    OnPaperSelected(f_->tool);
    setMargins(margins);
    select({"wide.png"});
    QTRY_VERIFY_WITH_TIMEOUT(f_->state().ChosenPrinterPapers.answered, 10000);
    const PictureEntry& e = f_->state().PictureFiles.at(1);
    const int edge = int(std::lround(42 * double(e.Placement.PreviewScale)));
    const QImage canvas = w().画板_效果图->canvas();
    const auto greyIn = [&](int x) {
      int grey = 0;
      for (int y = 0; y < canvas.height(); ++y)
        grey += canvas.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
      return grey;
    };
    if (border == 0) {
      for (int x = 0; x < canvas.width(); ++x) QCOMPARE(greyIn(x), 0);
      return;
    }
    // Dashes down the left and right edges of the printable area.
    QVERIFY2(greyIn(edge) > canvas.height() / 3, qPrintable(QString::number(greyIn(edge))));
    QVERIFY(greyIn(canvas.width() - 1 - edge) > canvas.height() / 3);
    // Beside them only the top and bottom dashes cross.
    QVERIFY(greyIn(edge + 3) <= 2);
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
      if (printer->documentOpen() && printer->progressWindow()->pageNumber() == 2) {
        press.stop();
        QMetaObject::invokeMethod(printer->progressWindow()->abortButton(), &QPushButton::click,
                                  Qt::QueuedConnection);
      }
    });
    press.start(0);
    print();
    const QList<Job> jobs = newJobs();
    QCOMPARE(jobs.size(), 1);
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QVERIFY(pdf.pages() >= 1 && pdf.pages() < 3);
    QCOMPARE(pdf.imagePages().size(), pdf.pages());  // no blank page
    QCOMPARE(w().状态条->paneText(0), SentText(kPdfQueue.name, pdf.pages()));
  }

  // While pages go out, only the controls that change what is printed
  // wait; the preview, the size pane and the rest of the window stay as
  // they were.
  void windowStaysStillDuringTheJob() {
    setMargins("1");
    select({"tall.png", "a_red.png", "wide.png"});
    QTest::mouseClick(w().按钮_上一张, Qt::LeftButton);  // a_red on show
    w().选择框_统一边距->click();                        // the side boxes become usable
    const QImage preview = w().画板_效果图->canvas();
    const QString sizePane = w().状态条->paneText(2);
    const QList<PictureEntry> entries(f_->state().PictureFiles.begin(),
                                      f_->state().PictureFiles.end());
    ModalAnswers answers;
    answerOk(answers);
    PrinterObject* printer = w().打印机1;
    QList<bool> waiting, usable;
    bool previewKept = true, sizeKept = true;
    bool abortUsable = false;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
      if (!printer->documentOpen()) return;
      previewKept = previewKept && w().画板_效果图->canvas() == preview;
      sizeKept = sizeKept && w().状态条->paneText(2) == sizePane;
      if (!waiting.isEmpty()) return;
      for (QWidget* c : std::initializer_list<QWidget*>{
               w().超级列表框_文件, w().编辑框_上边距, w().按钮_上一张, w().按钮_下一张,
               w().组合框_纸张, w().单选框_横向, w().目录框1, w().驱动器框1, w().按钮_打印})
        waiting << c->isEnabled();
      for (QWidget* c : std::initializer_list<QWidget*>{w().分组框1, w().组合框_打印机,
                                                        w().编辑框_份数, w().画板_效果图})
        usable << c->isEnabled();
      abortUsable = printer->progressWindow()->abortButton()->isEnabled();
    });
    look.start(0);
    print();
    QCOMPARE(newJobs().size(), 1);
    QCOMPARE(waiting, QList<bool>(9, false));
    QCOMPARE(usable, QList<bool>(4, true));
    QVERIFY(abortUsable);
    QVERIFY(previewKept);
    QVERIFY(sizeKept);
    QCOMPARE(w().画板_效果图->canvas(), preview);
    QCOMPARE(w().状态条->paneText(2), sizePane);
    // The working list is only read.
    QCOMPARE(f_->state().CurrentIndex, 2);
    for (int i = 1; i <= 3; ++i) {
      QCOMPARE(f_->state().PictureFiles.at(i).Path, entries[i - 1].Path);
      QCOMPARE(f_->state().PictureFiles.at(i).Picture, entries[i - 1].Picture);
    }
    QVERIFY(w().超级列表框_文件->isEnabled());
    QVERIFY(w().编辑框_上边距->isEnabled());
    QVERIFY(!w().编辑框_统一边距->isEnabled());  // explicitly disabled before: stays so
    QVERIFY(w().按钮_上一张->isEnabled());
    QVERIFY(w().按钮_下一张->isEnabled());
    pagesAre(kPdfQueue.name, {kRed, kRed, kBlue});
  }

  // Closing the window while pages go out ends the job with the pages done:
  // no blank page, no crash.
  void closingTheWindowEndsTheJob() {
    select({"a_red.png", "b_green.png", "c_blue.png"});
    ModalAnswers answers;
    answerOk(answers);
    PrinterObject* printer = w().打印机1;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (printer->documentOpen() && printer->progressWindow()->pageNumber() == 2) {
        closer.stop();
        QMetaObject::invokeMethod(f_->window.get(), &QWidget::close, Qt::QueuedConnection);
      }
    });
    closer.start(0);
    print();
    QVERIFY(!w().isVisible());
    QVERIFY(!printer->documentOpen());
    QCOMPARE(newJobs().size(), 1);
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QVERIFY(pdf.pages() >= 1 && pdf.pages() < 3);
    QCOMPARE(pdf.imagePages().size(), pdf.pages());
  }

  // Margins of any text give a job of its pages, whatever lands on them.
  void absurdMargins_data() {
    QTest::addColumn<QString>("margin");
    QTest::newRow("far beyond the page, negative") << "-1e40";
    QTest::newRow("far beyond the page") << "1e40";
  }

  void absurdMargins() {
    QFETCH(QString, margin);
    setMargins(margin);
    select({"a_red.png", "wide.png"});
    QCOMPARE(printAnsweringOk(), 1);
    QCOMPARE(PdfFile(server_.outputOf(kPdfQueue.name)).pages(), 2);
  }

  // A file that gives no picture is named before the print dialog opens; the other pictures
  // print, one page each in their order, or nothing does.
  void unreadableNamedBeforeTheDialog_data() {
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QList<QRgb>>("pages");
    QTest::addColumn<QString>("jobName");
    for (const bool others : {true, false}) {
      const char* way = others ? "others printed" : "cancelled";
      // No pages when cancelled.
      const auto pages = [&](const QList<QRgb>& colours) {
        return others ? colours : QList<QRgb>();
      };
      QTest::addRow("not a picture, first, %s", way)
          << QStringList{"0_text.jpg", "a_red.png", "c_blue.png"} << "0_text.jpg"
          << pages({kRed, kBlue}) << "a_red.png";
      QTest::addRow("empty, between, %s", way)
          << QStringList{"a_red.png", "b_empty.png", "c_blue.png"} << "b_empty.png"
          << pages({kRed, kBlue}) << "a_red.png";
      QTest::addRow("cut inside its header, last, %s", way)
          << QStringList{"c_blue.png", "a_red.png", "f_header.jpg"} << "f_header.jpg"
          << pages({kRed, kBlue}) << "a_red.png";
      QTest::addRow("no picture's bytes, last, %s", way)
          << QStringList{"c_blue.png", "g_broken.png", "b_green.png"} << "g_broken.png"
          << pages({kGreen, kBlue}) << "b_green.png";
    }
  }

  void unreadableNamedBeforeTheDialog() {
    QFETCH(QStringList, selection);
    QFETCH(QString, unreadable);
    QFETCH(QList<QRgb>, pages);
    QFETCH(QString, jobName);
    select(selection);
    ModalAnswers answers;
    QString text;
    QStringList buttons;
    answerUnreadable(answers, &text, &buttons, pages.isEmpty() ? kCancel : kPrintOthers);
    if (!pages.isEmpty()) answerOk(answers);
    print();
    // A print dialog before the box, or one after 取消, would fail the answers.
    QVERIFY(!answers.failed());
    QCOMPARE(answers.answered(), pages.isEmpty() ? 1 : 2);
    QCOMPARE(text, kUnreadableHeading + "\n" + unreadable);
    QCOMPARE(buttons, (QStringList{kCancel, kPrintOthers}));
    const QList<Job> jobs = newJobs();
    if (pages.isEmpty()) {
      QCOMPARE(jobs.size(), 0);
      QVERIFY(!w().状态条->paneText(0).startsWith(QStringLiteral("已发送")));
      return;
    }
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs[0].name, jobName);
    pagesAre(kPdfQueue.name, pages);
    QCOMPARE(w().状态条->paneText(0), SentText(kPdfQueue.name, 2));
  }

  // Nothing to print but what cannot be read: the message alone, no dialog, no job.
  void onlyUnreadablePictures() {
    select({"g_broken.png", "0_text.jpg", "b_empty.png"});
    ModalAnswers answers;
    QString text;
    QStringList buttons;
    answerUnreadable(answers, &text, &buttons, {});
    print();
    QVERIFY(!answers.failed());
    QCOMPARE(answers.answered(), 1);
    QCOMPARE(text, kUnreadableHeading + "\n0_text.jpg\nb_empty.png\ng_broken.png");
    QCOMPARE(buttons, QStringList{"OK"});
    QCOMPARE(server_.jobs().size(), jobsBefore_);
  }

  // A long list stops after fifteen names and gives the count.
  void longListOfUnreadablePictures() {
    QTemporaryDir many;
    QStringList names;
    for (int k = 1; k <= 20; ++k) {
      names << QStringLiteral("bad%1.jpg").arg(k, 2, 10, QLatin1Char('0'));
      QVERIFY(writeFile(many.filePath(names.last()), "no picture"));
    }
    solidPicture(many.filePath("good.png"), 40, 30, kRed);
    open(many.path());
    click(0);
    QTest::keyClick(&list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f_->state().PictureFiles.count(), 21);
    ModalAnswers answers;
    QString text;
    QStringList buttons;
    answerUnreadable(answers, &text, &buttons, kCancel);
    print();
    QVERIFY(!answers.failed());
    QCOMPARE(text, (QStringList{kUnreadableHeading} + names.mid(0, 15) +
                    QStringList{QStringLiteral("等 20 个")})
                       .join('\n'));
    QCOMPARE(server_.jobs().size(), jobsBefore_);
  }

  // A picture whose pixels turn out not to be there when its page is written: its page goes out
  // blank with the others, and the user is told which it was.
  void blankPageIsNamedAfterwards() {
    select({"a_red.png", "b_cut.png", "c_blue.png"});
    ModalAnswers answers;
    answerOk(answers);  // the first dialog: its size was read, so nothing is asked before
    QString message;
    answerMessage(answers, &message);
    print();
    QVERIFY(!answers.failed());
    QCOMPARE(answers.answered(), 2);
    QCOMPARE(newJobs().size(), 1);
    const PdfFile pdf(server_.outputOf(kPdfQueue.name));
    QCOMPARE(pdf.pages(), 3);
    QCOMPARE(pdf.imagePages(), (QList<int>{1, 3}));
    QCOMPARE(w().状态条->paneText(0), SentText(kPdfQueue.name, 3));
    QCOMPARE(message, QStringLiteral("以下图片无法读取，打印出的是空白页：\nb_cut.png"));
  }

  // Past what the store keeps in memory a picture keeps its file open, and past the files it
  // keeps open it is read again by its path. A selected file changed since it was selected is
  // named when the store no longer has what it held; one the store still holds is not.
  void changedSinceSelected_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("removed");  // else rewritten in place, another picture
    QTest::addColumn<bool>("named");
    const struct {
      const char* held;
      const char* file;
      bool namedRewritten, namedRemoved;
    } kinds[] = {{"in memory", "a_bytes.png", false, false},
                 {"kept open", "c_open_100.png", true, false},
                 {"by its path", "d_path.png", true, true}};
    for (const auto& kind : kinds) {
      QTest::addRow("%s, rewritten", kind.held) << kind.file << false << kind.namedRewritten;
      QTest::addRow("%s, removed", kind.held) << kind.file << true << kind.namedRemoved;
    }
  }

  void changedSinceSelected() {
    QFETCH(QString, file);
    QFETCH(bool, removed);
    QFETCH(bool, named);
    // Loaded in list order: a small picture the store copies, a picture whose file (its tail
    // unused, so it takes no disk) fills the rest of the 64 MiB it copies, then 256 it keeps
    // open, then one read by its path.
    QTemporaryDir past;
    const QByteArray small = encoded(filled(40, 30, kRed), "PNG");
    QVERIFY(writeFile(past.filePath("a_bytes.png"), small));
    QVERIFY(writeFile(past.filePath("b_filler.png"), small));
    QVERIFY(QFile::resize(past.filePath("b_filler.png"), 64 * 1024 * 1024 - small.size()));
    for (int k = 0; k < 256; ++k)
      QVERIFY(writeFile(
          past.filePath(QStringLiteral("c_open_%1.png").arg(k, 3, 10, QLatin1Char('0'))), small));
    QVERIFY(writeFile(past.filePath("d_path.png"), small));
    open(past.path());
    click(0);
    QTest::keyClick(&list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f_->state().PictureFiles.count(), 259);

    if (removed)
      QVERIFY(QFile::remove(past.filePath(file)));
    else
      QVERIFY(writeFile(past.filePath(file), encoded(filled(300, 200, kBlue), "PNG")));
    ModalAnswers answers;
    QString text;
    QStringList buttons;
    if (named) answerUnreadable(answers, &text, &buttons, kCancel);
    if (!named) answerCancel(answers);  // the print dialog comes first
    print();
    QVERIFY(!answers.failed());
    QCOMPARE(answers.answered(), 1);
    if (named) QCOMPARE(text, kUnreadableHeading + "\n" + file);
    QCOMPARE(server_.jobs().size(), jobsBefore_);
  }

  // With nothing selected no document is started.
  void nothingSelected() {
    ModalAnswers answers;
    print();
    QTest::qWait(100);
    QCOMPARE(answers.answered(), 0);
    QCOMPARE(w().状态条->paneText(0), NothingToPrintText());
    QCOMPARE(server_.jobs().size(), jobsBefore_);
  }

  // The tool killed with the print dialog open leaves the user's printer
  // settings and the scheduler's default as they were.
  void sigtermWithTheDialogOpen() {
    const QByteArray settings = server_.userSettings();
    const QString serverDefault = server_.serverDefault();
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const auto configHome = yyf::testing::giveOwnConfigHome(environment);
    tool.setProcessEnvironment(environment);
    tool.start(YYF_DIALOG_HOLDER, {three_.path()});
    QVERIFY(tool.waitForStarted());
    QByteArray said;
    QDeadlineTimer deadline(30000);
    while (!said.contains("dialog open") && !deadline.hasExpired() &&
           tool.state() == QProcess::Running) {
      tool.waitForReadyRead(200);
      said += tool.readAllStandardOutput();
    }
    QVERIFY2(said.contains("dialog open"), tool.readAllStandardError().constData());
    tool.terminate();  // SIGTERM: the tool ends as it does when its window closes
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server_.userSettings(), settings);
    QCOMPARE(server_.serverDefault(), serverDefault);
    QCOMPARE(server_.jobs().size(), jobsBefore_);
  }

  // Last: the scheduler stops while pages go out. The document cannot be
  // handed over, and the message says so, naming the printer.
  void schedulerStoppedMidJob() {
    select({"a_red.png", "b_green.png", "c_blue.png"});
    const QByteArray settings = server_.userSettings();
    ModalAnswers answers;
    answerOk(answers);
    QString message;
    answerMessage(answers, &message);
    PrinterObject* printer = w().打印机1;
    QTimer stopper;
    connect(&stopper, &QTimer::timeout, [&] {
      if (printer->documentOpen() && printer->progressWindow()->pageNumber() == 2) {
        stopper.stop();
        server_.stop();
      }
    });
    stopper.start(0);
    print();
    QCOMPARE(answers.answered(), 2);
    QVERIFY2(message.contains(kPdfQueue.name), qPrintable(message));
    QVERIFY(w().状态条->paneText(0) != SentText(kPdfQueue.name, 3));
    QCOMPARE(server_.userSettings(), settings);
  }
};

QTEST_MAIN(PrintJobTest)
#include "print_job_test.moc"
