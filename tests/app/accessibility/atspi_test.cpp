// The tool as a screen reader sees it: the real program on a virtual X
// display, with Qt's AT-SPI bridge on a private D-Bus session, read back over
// the accessibility bus.

#include "support/cups_test_server.h"
#include "support/helper_process.h"
#include "support/tool_fixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using yyf::testing::CupsTestServer;
using yyf::testing::writePicture;

namespace {

// Address of one accessible object: the bus name that owns it and its path there. The two stream
// operators must keep this field order, which is the order of the D-Bus structure.
struct ObjectRef {
  QString service;
  QDBusObjectPath path;
};

const QDBusArgument& operator>>(const QDBusArgument& in, ObjectRef& ref) {
  in.beginStructure();
  in >> ref.service >> ref.path;
  in.endStructure();
  return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const ObjectRef& ref) {
  out.beginStructure();
  out << ref.service << ref.path;
  out.endStructure();
  return out;
}

}  // namespace

// Specialises a template of Qt's, so it has to stand at global scope; the unnamed namespace closes
// before it and opens again after.
Q_DECLARE_METATYPE(ObjectRef)

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// AT-SPI state bits.
constexpr int kFocusable = 11;
constexpr int kSelected = 23;
constexpr int kSensitive = 24;
constexpr int kShowing = 25;

struct Node {
  QString name;
  QString roleName;
  uint role = 0;
  QVector<uint> states;
  // The states come as a bit set in 32-bit words: state 25 is bit 25 of word 0, state 33 would be
  // bit 1 of word 1. A word the reply did not bring reads as not set, so a failed call gives a
  // node without states.
  bool has(int state) const {
    const int word = state / 32;
    return word < states.size() && (states[word] >> (state % 32)) & 1u;
  }
};

}  // namespace

class AtspiTest : public QObject {
  Q_OBJECT

  QTemporaryDir runtime_;
  yyf::testing::HelperProcess bus_;
  yyf::testing::HelperProcess display_;
  yyf::testing::HelperProcess tool_;
  QString sessionAddress_;
  QString displayName_;
  CupsTestServer printers_;
  QTemporaryDir photos_;
  std::unique_ptr<QTemporaryDir> toolConfig_;
  ObjectRef app_;

  // Looks up by name the connection that initTestCase opened; it does not connect by itself.
  QDBusConnection a11y() const { return QDBusConnection(QStringLiteral("a11y")); }

  // One call on the accessibility bus; an object that has gone answers with
  // an error, which reads as no value.
  QVariant call(const ObjectRef& ref, const QString& interface, const QString& method,
                const QVariantList& arguments = {}) const {
    QDBusMessage message =
        QDBusMessage::createMethodCall(ref.service, ref.path.path(), interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = a11y().call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
      return QVariant();
    return reply.arguments().first();
  }

  Node node(const ObjectRef& ref) const {
    Node n;
    const QVariant name =
        call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
    n.name = name.value<QDBusVariant>().variant().toString();
    n.role = call(ref, kAccessible, QStringLiteral("GetRole")).toUInt();
    n.roleName = call(ref, kAccessible, QStringLiteral("GetRoleName")).toString();
    const QVariant states = call(ref, kAccessible, QStringLiteral("GetState"));
    if (states.canConvert<QDBusArgument>()) states.value<QDBusArgument>() >> n.states;
    return n;
  }

  QList<ObjectRef> children(const ObjectRef& ref) const {
    QList<ObjectRef> list;
    const QVariant reply = call(ref, kAccessible, QStringLiteral("GetChildren"));
    if (reply.canConvert<QDBusArgument>()) reply.value<QDBusArgument>() >> list;
    return list;
  }

  // The whole text a reader reads of an object that has text.
  QString textOf(const ObjectRef& ref) const {
    return call(ref, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1})
        .toString();
  }

  // What a reader finds for a drop-down list: its text and the names of the
  // items of its list child that are selected.
  struct Choice {
    QString text;
    QString childRole;
    QStringList selected;
    int items = 0;
    int selectedRow = -1;  // the first selected item's
  };
  Choice choiceOf(const ObjectRef& box) const {
    Choice c;
    c.text = textOf(box);
    const QList<ObjectRef> lists = children(box);
    if (lists.size() != 1) return c;
    c.childRole = node(lists.first()).roleName;
    for (const ObjectRef& item : children(lists.first())) {
      const Node n = node(item);
      if (n.has(kSelected)) {
        if (c.selected.isEmpty()) c.selectedRow = c.items;
        c.selected << n.name;
      }
      ++c.items;
    }
    return c;
  }

  // Every object below the application, by name, once the window's
  // controls are up.
  QMultiMap<QString, ObjectRef> objectsByName() const {
    QMultiMap<QString, ObjectRef> all;
    for (QDeadlineTimer settle(15000); !settle.hasExpired(); QTest::qWait(300)) {
      all.clear();
      QList<ObjectRef> pending{app_};
      for (int visited = 0; !pending.isEmpty() && visited < 4000; ++visited) {
        const ObjectRef ref = pending.takeFirst();
        all.insert(node(ref).name, ref);
        pending += children(ref);
      }
      if (all.contains(QStringLiteral("页面预览"))) break;
    }
    return all;
  }

  // Presses a key on the virtual display, as a user would.
  void press(const QString& key) {
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName_);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    QVERIFY2(xdotool.waitForStarted(), "xdotool is needed");
    QVERIFY(xdotool.waitForFinished());
    QCOMPARE(xdotool.exitCode(), 0);
  }

 private slots:
  void initTestCase() {
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<QList<ObjectRef>>();
    QVERIFY(runtime_.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    // A session bus of the test's own: the accessibility bus is started on
    // it by D-Bus activation, as on a desktop.
    bus_.process.setProcessEnvironment(env);
    bus_.process.start(QStringLiteral("dbus-daemon"),
                       {"--session", "--nofork", "--nosyslog", "--print-address=1"});
    QVERIFY2(bus_.process.waitForStarted(), "dbus-daemon (package dbus) is needed");
    sessionAddress_ = yyf::testing::firstLine(bus_.process);
    QVERIFY(!sessionAddress_.isEmpty());

    bool started = false;
    displayName_ = yyf::testing::startDisplay(display_, QStringLiteral("1280x800x24"), &started);
    QVERIFY2(started, "Xvfb is needed");
    QVERIFY(displayName_.size() > 1);

    QDBusConnection session = QDBusConnection::connectToBus(sessionAddress_, "session");
    QVERIFY(session.isConnected());
    QDBusReply<QString> a11yAddress = session.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    QVERIFY2(a11yAddress.isValid(), qPrintable(a11yAddress.error().message()));
    QVERIFY(QDBusConnection::connectToBus(a11yAddress.value(), "a11y").isConnected());

    // The tool, with the test scheduler's printers and two pictures given.
    QVERIFY(printers_.start());
    const QString first = writePicture(photos_.filePath("a.jpg"), 60, 40);
    writePicture(photos_.filePath("b.jpg"), 40, 60);
    QProcessEnvironment toolEnv = QProcessEnvironment::systemEnvironment();
    toolEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    toolEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress_);
    toolEnv.insert(QStringLiteral("DISPLAY"), displayName_);
    toolEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    toolEnv.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    toolConfig_ = yyf::testing::giveOwnConfigHome(toolEnv);
    tool_.process.setProcessEnvironment(toolEnv);
    tool_.process.setProcessChannelMode(QProcess::ForwardedChannels);
    tool_.process.start(QStringLiteral(YYF_TOOL), {first});
    QVERIFY(tool_.process.waitForStarted());

    // The tool registers with the registry once its window is up.
    const ObjectRef registry{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath("/org/a11y/atspi/accessible/root")};
    QDeadlineTimer patience(30000);
    while (app_.service.isEmpty() && !patience.hasExpired()) {
      for (const ObjectRef& candidate : children(registry))
        if (node(candidate).name == u"yinyingfang") app_ = candidate;
      if (app_.service.isEmpty()) QTest::qWait(200);
    }
    QVERIFY2(!app_.service.isEmpty(), "the tool did not show up on the accessibility bus");
  }

  void cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
    QDBusConnection::disconnectFromBus(QStringLiteral("session"));
  }

  void everyFocusableControlIsNamed() {
    // The window's controls appear once its first frame is up.
    QStringList names;
    QStringList unnamed;
    int focusable = 0;
    for (QDeadlineTimer settle(15000); !settle.hasExpired(); QTest::qWait(300)) {
      names.clear();
      unnamed.clear();
      focusable = 0;
      QList<ObjectRef> pending{app_};
      for (int visited = 0; !pending.isEmpty() && visited < 4000; ++visited) {
        const ObjectRef ref = pending.takeFirst();
        const Node n = node(ref);
        names << n.name;
        if (n.has(kFocusable) && n.has(kShowing) && n.has(kSensitive)) {
          ++focusable;
          if (n.name.trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (role %2)").arg(ref.path.path()).arg(n.role);
        }
        pending += children(ref);
      }
      if (names.contains(QStringLiteral("页面预览"))) break;
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    QVERIFY(focusable >= 20);
    for (const char* expected : {"印影坊2022", "驱动器", "文件夹", "图片文件", "页面预览", "份数",
                                 "份数加一", "份数减一", "纸张", "打印机", "打印方案", "位置",
                                 "统一边距（厘米）", "上边距（厘米）", "打印", "上一张", "下一张"})
      QVERIFY2(names.contains(QString::fromUtf8(expected)), expected);
    // The list's pictures are read by their file names.
    QVERIFY(names.contains(QStringLiteral("a.jpg")) && names.contains(QStringLiteral("b.jpg")));
  }

  // Each drop-down list is read by its label's name, as a combo box whose
  // text is its choice and whose list child has that choice selected.
  void comboBoxesReadTheirChoice_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("choice");  // empty: whatever the tool chose
    QTest::addColumn<int>("items");       // -1: as many as the system has
    QTest::newRow("paper") << QStringLiteral("纸张") << QStringLiteral("A4") << 2;
    QTest::newRow("scheme") << QStringLiteral("打印方案") << QStringLiteral("铺满") << 8;
    QTest::newRow("position") << QStringLiteral("位置") << QStringLiteral("居中") << 3;
    QTest::newRow("printer") << QStringLiteral("打印机") << QString() << 7;
    QTest::newRow("drive") << QStringLiteral("驱动器") << QString() << -1;
  }

  void comboBoxesReadTheirChoice() {
    QFETCH(QString, name);
    QFETCH(QString, choice);
    QFETCH(int, items);
    const QMultiMap<QString, ObjectRef> all = objectsByName();
    const QList<ObjectRef> found = all.values(name);
    QList<ObjectRef> boxes;
    for (const ObjectRef& ref : found)
      if (node(ref).roleName == u"combo box") boxes << ref;
    QCOMPARE(boxes.size(), 1);
    const ObjectRef box = boxes.first();
    Choice read = choiceOf(box);
    QCOMPARE(read.childRole, QStringLiteral("list"));
    if (items >= 0) QCOMPARE(read.items, items);
    if (!choice.isEmpty()) QCOMPARE(read.text, choice);
    if (name == u"打印机") QVERIFY(read.text.startsWith(u"YYF_"));  // the spooler's first queue
    if (!read.text.isEmpty()) QCOMPARE(read.selected, QStringList{read.text});

    // A choice made on the keyboard is read at once, in the text and in the list.
    QVERIFY(call(box, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"))
                .toBool());
    const Choice before = read;
    if (read.items < 2 && read.selectedRow >= 0) return;  // nothing else to choose
    press(read.selectedRow + 1 < read.items ? QStringLiteral("Down") : QStringLiteral("Up"));
    for (QDeadlineTimer wait(10000); !wait.hasExpired(); QTest::qWait(100)) {
      read = choiceOf(box);
      if (read.text != before.text) break;
    }
    QVERIFY2(read.text != before.text, qPrintable(read.text));
    QVERIFY(!read.text.isEmpty());
    QCOMPARE(read.selected, QStringList{read.text});
    QCOMPARE(node(box).name, name);  // still the label's name, not the choice
  }
};

// The test process opens no window, so it runs without a display of its own; only the tool
// connects to Xvfb.
QTEST_GUILESS_MAIN(AtspiTest)
#include "atspi_test.moc"
