/*
 * Installs the finished build into a temporary prefix and checks the result from outside, by
 * running programs on it and reading the files it left. The install runs first, and the tests of
 * the program, desktop entry, metainfo and icons read that one shared tree without changing it.
 * The package test stands apart: it packs the build directory afresh into a folder of its own.
 * External tools go through one helper that turns a process into an exit code and its text, so a
 * failed check can show what the tool said.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kId = QStringLiteral(YYF_APP_ID);

// The code stays -1 when the program did not start, timed out or crashed, so none of these passes
// for an exit code of 0.
struct Run {
  int code = -1;
  QString output;  // stdout and stderr
};

Run run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  Run result;
  // False both for a program that never started and for one still running after three minutes; the
  // second wait lets the killed process end before its QProcess is destroyed.
  if (!process.waitForFinished(180000)) {
    process.kill();
    process.waitForFinished();
    result.output = QStringLiteral("timed out or did not start: ") + process.errorString();
    return result;
  }
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = QString::fromUtf8(process.readAll());
  return result;
}

// A file that can't be opened reads as empty text, so the callers' searches for expected content
// fail on it.
QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

}  // namespace

class InstallTest : public QObject {
  Q_OBJECT

  QTemporaryDir prefix_;

  QString installed(const QString& relative) const { return prefix_.filePath(relative); }

 private slots:
  // When a check fails here, Qt Test skips the test functions, so none of them runs on a
  // half-filled prefix.
  void initTestCase() {
    QVERIFY(prefix_.isValid());
    const Run install =
        run(QStringLiteral(YYF_CMAKE), {"--install", YYF_BUILD_DIR, "--prefix", prefix_.path()});
    QVERIFY2(install.code == 0, qPrintable(install.output));
  }

  void program() {
    const QFileInfo program(installed("bin/yinyingfang"));
    QVERIFY(program.isExecutable());
    const Run version = run(program.filePath(), {"--version"});
    QCOMPARE(version.code, 0);
    // The whole output is compared with stderr merged in, so even a stray warning fails this.
    QCOMPARE(version.output, QStringLiteral("印影坊2022 " YYF_VERSION "\n"));
  }

  void desktopEntry() {
    const QString path = installed("share/applications/" + kId + ".desktop");
    const Run validate = run("desktop-file-validate", {path});
    // The validator can print hints and still exit with 0, hence the check for empty output.
    QVERIFY2(validate.code == 0 && validate.output.isEmpty(), qPrintable(validate.output));
    const QStringList lines = readText(path).split(u'\n');
    for (const QString& line : {
             QStringLiteral("Name=印影坊2022"),
             QStringLiteral("Exec=yinyingfang %F"),
             "Icon=" + kId,
             QStringLiteral("Categories=Graphics;Photography;"),
             QStringLiteral("MimeType=image/jpeg;image/png;image/gif;image/bmp;"),
         })
      QVERIFY2(lines.contains(line), qPrintable(line));
    // The lengths 12 and 8 are those of the keys with their equals signs: a bare "Comment=" has
    // size 8 and does not count.
    bool generic = false, comment = false;
    for (const QString& line : lines) {
      generic = generic || (line.startsWith("GenericName=") && line.size() > 12);
      comment = comment || (line.startsWith("Comment=") && line.size() > 8);
    }
    QVERIFY(generic && comment);
  }

  void metainfo() {
    const QString path = installed("share/metainfo/" + kId + ".metainfo.xml");
    const Run validate = run("appstreamcli", {"validate", "--no-net", "--pedantic", path});
    QVERIFY2(validate.code == 0, qPrintable(validate.output));
    const QString text = readText(path);
    QVERIFY(text.contains("<id>" + kId + "</id>"));
    QVERIFY(text.contains("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"));
    // The closing quote ends the version, so 2022.1 does not match 2022.10, while further
    // attributes may follow.
    QVERIFY(text.contains("<release version=\"" YYF_VERSION "\""));
    QVERIFY(text.contains("<screenshot type=\"default\">"));
    QVERIFY(text.contains("/screenshot.png</image>"));
    // Empty text would pass this one; the searches above have to come first.
    QVERIFY(!text.contains(u'@'));  // every placeholder was filled in
  }

  void icons_data() {
    QTest::addColumn<int>("size");
    for (const QString& size : QStringLiteral(YYF_ICON_SIZES).split(u','))
      QTest::newRow(qPrintable(size)) << size.toInt();
  }

  // Every size is the drawing itself, not an empty square.
  void icons() {
    QFETCH(int, size);
    // Both %1 take the size, as in 48x48. A missing file gives a null image, which the size check
    // stops before any pixel is read.
    const QImage icon(
        installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kId + ".png"));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);  // the corner is transparent
    QSet<QRgb> colours;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) colours.insert(icon.pixel(x, y));
    QVERIFY(colours.size() >= 8);
  }

  void scalableIcon() {
    const QString svg = readText(installed("share/icons/hicolor/scalable/apps/" + kId + ".svg"));
    QVERIFY(svg.contains("<svg"));
  }

  // The package names the libraries it links by their Debian packages, and
  // what it needs at run time besides.
  void debianPackage() {
    QTemporaryDir out;
    const Run pack =
        run(QStringLiteral(YYF_CPACK),
            {"-G", "DEB", "--config", YYF_BUILD_DIR "/CPackConfig.cmake", "-B", out.path()});
    QVERIFY2(pack.code == 0, qPrintable(pack.output));
    // Exactly one package must come out, since the first entry is taken as the one to inspect.
    const QStringList debs = QDir(out.path()).entryList({"*.deb"});
    QCOMPARE(debs.size(), 1);
    const QString deb = out.filePath(debs[0]);
    const Run fields = run("dpkg-deb", {"--field", deb, "Package", "Version", "Depends"});
    QCOMPARE(fields.code, 0);
    QVERIFY2(fields.output.contains("Package: yinyingfang\n"), qPrintable(fields.output));
    QVERIFY(fields.output.contains("Version: " YYF_VERSION "\n"));
    // Found anywhere in the printed fields, so a version constraint after a name does no harm.
    for (const char* dependency :
         {"libqt6widgets6", "libqt6printsupport6", "libjpeg62-turbo", "libpng16-16", "libcups2",
          "qt6-translations-l10n", "qt6-wayland"})
      QVERIFY2(fields.output.contains(QLatin1String(dependency)), dependency);
    const Run contents = run("dpkg-deb", {"--contents", deb});
    QCOMPARE(contents.code, 0);
    for (const QString& file :
         {QStringLiteral("./usr/bin/yinyingfang"), "./usr/share/applications/" + kId + ".desktop",
          "./usr/share/metainfo/" + kId + ".metainfo.xml",
          "./usr/share/icons/hicolor/scalable/apps/" + kId + ".svg",
          "./usr/share/icons/hicolor/48x48/apps/" + kId + ".png"})
      QVERIFY2(contents.output.contains(file), qPrintable(file));
  }
};

// No display is needed: QImage works without a GUI application.
QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
