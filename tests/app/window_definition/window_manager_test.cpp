// The real program under a real window manager (openbox on a virtual X
// display of 1366 x 768 at 125 %), read back with the X tools a user's
// desktop relies on: where the frame lies, whether maximising is offered,
// what maximising and restoring do.

#include "support/helper_process.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class WindowManagerTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  yyf::testing::HelperProcess display_;
  yyf::testing::HelperProcess manager_;
  yyf::testing::HelperProcess tool_;
  QString displayName_;
  QString window_;  // the tool's X window id

  QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName_);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A sanitized build on a loaded machine takes a while to show its window.
    if (!process.waitForStarted() || !process.waitForFinished(90000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // The client area on the screen, as X has it.
  QRect client() {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window_});
    const auto number = [&](const char* label) {
      const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
      return line.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
  }

  // The client area with the frame the window manager puts around it.
  QRect frame() {
    const QString extents =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window_, "_NET_FRAME_EXTENTS"});
    const QStringList sides =
        extents.section(u'=', 1).split(u',', Qt::SkipEmptyParts);  // left, right, top, bottom
    if (sides.size() != 4) return {};
    return client().adjusted(-sides[0].trimmed().toInt(), -sides[2].trimmed().toInt(),
                             sides[1].trimmed().toInt(), sides[3].trimmed().toInt());
  }

  QString property(const char* name) {
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), window_, QLatin1String(name)});
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    bool started = false;
    displayName_ = yyf::testing::startDisplay(display_, QStringLiteral("1366x768x24"), &started);
    QVERIFY2(started, "Xvfb is needed");
    QVERIFY(displayName_.size() > 1);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName_);
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath("config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath("cache"));
    manager_.process.setProcessEnvironment(env);
    manager_.process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY2(manager_.process.waitForStarted(), "openbox is needed");
    // The manager is up once it owns the screen's manager selection.
    QTRY_VERIFY_WITH_TIMEOUT(
        run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"),
        10000);

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.25"));
    tool_.process.setProcessEnvironment(env);
    tool_.process.start(QStringLiteral(YYF_TOOL), {});
    QVERIFY(tool_.process.waitForStarted());
    window_ = run(QStringLiteral("xdotool"),
                  {"search", "--sync", "--onlyvisible", "--name", QStringLiteral("印影坊2022")})
                  .section(u'\n', 0, 0)
                  .trimmed();
    QVERIFY2(!window_.isEmpty(), "xdotool is needed; the tool's window did not show");
    // Framed and placed once the manager has told the tool its frame.
    QTRY_VERIFY_WITH_TIMEOUT(QRect(0, 0, 1366, 768).contains(frame()), 30000);
  }

  // The whole frame, title bar first, is on the screen.
  void frameIsOnTheScreen() {
    const QRect f = frame();
    QVERIFY2(
        QRect(0, 0, 1366, 768).contains(f),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())));
    QVERIFY(f.top() < client().top());  // a title bar above the client area
  }

  // The manager offers maximising, and moving; maximised, the window fills
  // the screen; restored, it has its own size again.
  void maximiseAndRestore() {
    const QString allowed = property("_NET_WM_ALLOWED_ACTIONS");
    QVERIFY2(allowed.contains("_NET_WM_ACTION_MAXIMIZE_HORZ") &&
                 allowed.contains("_NET_WM_ACTION_MAXIMIZE_VERT") &&
                 allowed.contains("_NET_WM_ACTION_MOVE"),
             qPrintable(allowed));
    const QRect normal = client();
    run(QStringLiteral("wmctrl"), {"-i", "-r", window_, "-b", "add,maximized_vert,maximized_horz"});
    QTRY_VERIFY_WITH_TIMEOUT(property("_NET_WM_STATE").contains("MAXIMIZED_HORZ"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(frame(), QRect(0, 0, 1366, 768), 10000);
    run(QStringLiteral("wmctrl"),
        {"-i", "-r", window_, "-b", "remove,maximized_vert,maximized_horz"});
    QTRY_VERIFY_WITH_TIMEOUT(!property("_NET_WM_STATE").contains("MAXIMIZED"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(client().size(), normal.size(), 10000);
  }

  // A size asked from outside, as a dragged border asks it, does not stay.
  void sizeStaysFixed() {
    const QSize normal = client().size();
    run(QStringLiteral("xdotool"), {"windowsize", window_, "1366", "768"});
    QTest::qWait(1000);
    QTRY_COMPARE_WITH_TIMEOUT(client().size(), normal, 10000);
  }
};

QTEST_GUILESS_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
