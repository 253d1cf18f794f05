// Filter lists turned into QFileDialog's syntax.

#include "platform/printing/file_filter.h"

#include <QFileDialog>
#include <QTest>

// Feeds bar-separated pairs of description and patterns through yyf::qtFileFilter and compares the
// result with Qt's ";;"-separated name filters, as text row by row and then as a live QFileDialog
// reads it.
class FileFilterTest : public QObject {
  Q_OBJECT

 private slots:
  void qtFileFilter_data();
  void qtFileFilter();
  void printFileFilterOffersItsPatterns();
};

void FileFilterTest::qtFileFilter_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("expected");

  QTest::newRow("print file") << QStringLiteral("打印输出文件 (*.prn)|*.prn|所有文件 (*.*)|*.*||")
                              << QStringLiteral("打印输出文件 (*.prn);;所有文件 (*.*)");
  // This description lacks the patterns, so they are added in parentheses, where Qt looks for
  // them, with the semicolon turned into a space. A description that already holds its patterns is
  // expected back unchanged.
  QTest::newRow("patterns not in the description") << "Pictures|*.jpg;*.png||"
                                                   << "Pictures (*.jpg *.png)";
  QTest::newRow("no closing bars") << "Text (*.txt)|*.txt"
                                   << "Text (*.txt)";
  QTest::newRow("empty") << ""
                         << "";
}

void FileFilterTest::qtFileFilter() {
  QFETCH(QString, filter);
  QFETCH(QString, expected);
  QCOMPARE(yyf::qtFileFilter(filter), expected);
}

// The dialog shows both filters and picks *.prn first.
void FileFilterTest::printFileFilterOffersItsPatterns() {
  QFileDialog dialog(
      nullptr, QString(), QString(),
      yyf::qtFileFilter(QStringLiteral("打印输出文件 (*.prn)|*.prn|所有文件 (*.*)|*.*||")));
  // With Qt's own dialog the result does not hang on the desktop's native one.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QCOMPARE(dialog.nameFilters(),
           QStringList({QStringLiteral("打印输出文件 (*.prn)"), QStringLiteral("所有文件 (*.*)")}));
  QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("打印输出文件 (*.prn)"));
}

QTEST_MAIN(FileFilterTest)
#include "file_filter_test.moc"
