#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "server/settings/serversettings.h"
#include "tests/support/programprocess.h"
#include "tests/support/serverprocess.h"
#include "tests/support/sessionbus.h"
#include "tests/support/testclient.h"
#include "tests/support/xdesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Far longer than a start, a join or a walk of the tree takes, even on a
// loaded machine.
constexpr int kWaitMs = 30000;

const QString kAtspiBusName = QStringLiteral("org.a11y.Bus");
const QString kRegistryName = QStringLiteral("org.a11y.atspi.Registry");

// Where a tool is: in PATH, or in the folders where Debian keeps the
// accessibility bus's helpers.
QString findTool(const QString &name)
{
    const QString inPath = QStandardPaths::findExecutable(name);
    if (!inPath.isEmpty())
        return inPath;
    return QStandardPaths::findExecutable(name,
                                          {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")});
}

// A Python that can read the accessibility bus: the one in PATH, else the
// system's, whichever has the bindings.
QString pythonWithBindings()
{
    for (const QString &python :
         {QStandardPaths::findExecutable(QStringLiteral("python3")), QStringLiteral("/usr/bin/python3")}) {
        if (python.isEmpty() || !QFile::exists(python))
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("from pyatspi import Registry")});
        if (probe.waitForFinished(kWaitMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return {};
}

// A session bus of the test's own, never the machine's, with the
// accessibility bus in it, as a desktop session has them: the launcher that
// starts the accessibility bus and hands out its address, and the registry on
// that bus, which screen readers ask for the applications. The session bus
// activates nothing, so every process here is one this object started; they
// end with it, the last started first.
class AccessibilityBus
{
public:
    // What is missing to start the buses, or nothing.
    static QString missingTool()
    {
        if (!SessionBus::isAvailable())
            return QStringLiteral("dbus-daemon");
        for (const char *tool : {"at-spi-bus-launcher", "at-spi2-registryd"}) {
            if (findTool(QString::fromLatin1(tool)).isEmpty())
                return QString::fromLatin1(tool);
        }
        return {};
    }

    explicit AccessibilityBus(const QString &display)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_sessionBus.folder());
        m_environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        m_environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

        if (!startSessionBus() || !startLauncher() || !startRegistry())
            return;
        m_ready = true;
    }

    ~AccessibilityBus()
    {
        QDBusConnection::disconnectFromBus(kSessionConnection);
        QDBusConnection::disconnectFromBus(kAtspiConnection);
        // ProgramProcess ends its process by its id; the registry goes
        // before the launcher, and the launcher ends the accessibility bus.
        while (!m_processes.empty())
            m_processes.pop_back();
    }

    bool isReady() const { return m_ready; }
    QString problem() const { return m_problem; }

    // The environment of a program on `base`'s desktop that finds these
    // buses, as every program of the session does.
    QProcessEnvironment env(QProcessEnvironment base) const
    {
        base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionAddress);
        base.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_sessionBus.folder());
        base.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        return base;
    }

private:
    static inline const QString kSessionConnection = QStringLiteral("screenreader-test-session");
    static inline const QString kAtspiConnection = QStringLiteral("screenreader-test-atspi");

    ProgramProcess &start(const QString &tool, const QStringList &arguments)
    {
        m_processes.push_back(std::make_unique<ProgramProcess>(findTool(tool), QString(), m_environment));
        ProgramProcess &process = *m_processes.back();
        process.setArguments(arguments);
        process.start();
        return process;
    }

    bool fail(const QString &problem)
    {
        m_problem = problem;
        return false;
    }

    bool startSessionBus()
    {
        if (!m_sessionBus.isReady())
            return fail(m_sessionBus.problem());
        m_sessionAddress = m_sessionBus.address();
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionAddress);

        const QDBusConnection session = QDBusConnection::connectToBus(m_sessionAddress, kSessionConnection);
        if (!session.isConnected())
            return fail(QStringLiteral("cannot connect to the session bus at ") + m_sessionAddress
                        + QStringLiteral(": ") + session.lastError().message());
        return true;
    }

    bool startLauncher()
    {
        start(QStringLiteral("at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        const QDBusConnection session(kSessionConnection);
        QString address;
        const bool given = QTest::qWaitFor(
            [&] {
                if (!session.interface()->isServiceRegistered(kAtspiBusName))
                    return false;
                QDBusInterface launcher(kAtspiBusName, QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                        session);
                const QDBusReply<QString> reply = launcher.call(QStringLiteral("GetAddress"));
                address = reply.isValid() ? reply.value() : QString();
                return !address.isEmpty();
            },
            kWaitMs);
        if (!given)
            return fail(QStringLiteral("the accessibility bus launcher gave no address"));
        const QDBusConnection atspi = QDBusConnection::connectToBus(address, kAtspiConnection);
        if (!atspi.isConnected())
            return fail(QStringLiteral("cannot connect to the accessibility bus at ") + address + QStringLiteral(": ")
                        + atspi.lastError().message());
        return true;
    }

    bool startRegistry()
    {
        start(QStringLiteral("at-spi2-registryd"), {});
        const QDBusConnection atspi(kAtspiConnection);
        if (!QTest::qWaitFor([&] { return atspi.interface()->isServiceRegistered(kRegistryName).value(); }, kWaitMs))
            return fail(QStringLiteral("the registry never came onto the accessibility bus"));
        return true;
    }

    SessionBus m_sessionBus;
    QProcessEnvironment m_environment;
    QString m_sessionAddress;
    std::vector<std::unique_ptr<ProgramProcess>> m_processes; // after the bus: ended before it goes
    QString m_problem;
    bool m_ready = false;
};

// A text as the scripts quote it, without its quotes: a backslash before a
// quote, a backslash or an "n" (a line end).
QString unquoted(const QString &quoted)
{
    QString text;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        QChar c = quoted.at(i);
        if (c == u'\\' && i + 1 < quoted.size()) {
            c = quoted.at(++i);
            if (c == u'n')
                c = u'\n';
        }
        text.append(c);
    }
    return text;
}

// One node of the printed tree: "  [list item] \"bob\" (description) {states} <keys>".
struct SpokenNode
{
    int depth = 0;
    QString role;
    QString name;
    QStringList states;
};

std::optional<SpokenNode> parseNode(const QString &line)
{
    static const QRegularExpression shape(
        QStringLiteral("^( *)\\[([^\\]]*)\\] \"((?:[^\"\\\\]|\\\\.)*)\"(?:.*? \\{([^}]*)\\})?.*$"));
    const QRegularExpressionMatch match = shape.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return SpokenNode{int(match.captured(1).size() / 2), match.captured(2), unquoted(match.captured(3)),
                      match.captured(4).split(QStringLiteral(", "), Qt::SkipEmptyParts)};
}

// The first node with `role` and `name`, as printed.
std::optional<SpokenNode> nodeOf(const QString &tree, const QString &role, const QString &name)
{
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const std::optional<SpokenNode> node = parseNode(line);
        if (node && node->role == role && node->name == name)
            return node;
    }
    return std::nullopt;
}

// The children of the first node with `role` and `name`, as printed.
QList<SpokenNode> childrenOf(const QString &tree, const QString &role, const QString &name)
{
    QList<SpokenNode> children;
    std::optional<int> parentDepth;
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const std::optional<SpokenNode> node = parseNode(line);
        if (!node)
            continue;
        if (!parentDepth) {
            if (node->role == role && node->name == name)
                parentDepth = node->depth;
            continue;
        }
        if (node->depth <= *parentDepth)
            break;
        if (node->depth == *parentDepth + 1)
            children.append(*node);
    }
    return children;
}

QStringList namesOf(const QList<SpokenNode> &nodes)
{
    QStringList names;
    for (const SpokenNode &node : nodes)
        names.append(node.name);
    return names;
}

// A chat user on the wire: connected, named, and sent the user list.
std::unique_ptr<TestClient> join(quint16 port, const QByteArray &name)
{
    auto client = std::make_unique<TestClient>();
    if (!client->connectTo(port) || !client->waitFor(Cp1252::encode(Wire::StatTag + Wire::Welcome), 0, kWaitMs))
        return nullptr;
    const qsizetype mark = client->mark();
    client->send(Cp1252::encode(Wire::NickPrefix) + name);
    if (!client->waitFor(Cp1252::encode(Wire::StatTag + Wire::CurrentUsersPrefix), mark, kWaitMs))
        return nullptr;
    return client;
}

// One event as the listener prints it:
// "object:text-changed:insert [text] \"Chat\" detail1=120 \"<alice> hi\"".
struct HeardEvent
{
    QString type;
    QString role;
    QString name;
    int detail1 = 0;
    QString data;
};

std::optional<HeardEvent> parseEvent(const QString &line)
{
    static const QRegularExpression shape(QStringLiteral(
        "^(\\S+) \\[([^\\]]*)\\] \"((?:[^\"\\\\]|\\\\.)*)\" detail1=(-?\\d+) \"((?:[^\"\\\\]|\\\\.)*)\"$"));
    const QRegularExpressionMatch match = shape.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return HeardEvent{match.captured(1), match.captured(2), unquoted(match.captured(3)), match.captured(4).toInt(),
                      unquoted(match.captured(5))};
}

// What a screen reader hears of the desktop's applications: the events of
// the given types, printed by atspi_events.py as they come. The script stops
// by itself after kListenSeconds, and a test done sooner ends it by its id as
// the listener goes.
class EventListener
{
public:
    // Longer than any test that listens runs.
    static constexpr int kListenSeconds = 180;

    EventListener(const QString &python, const QProcessEnvironment &environment, const QStringList &types)
        : m_process(python, QString(), environment)
    {
        m_process.setArguments(QStringList{QStringLiteral(PARLINO_ATSPI_EVENTS_SCRIPT), QString::number(kListenSeconds)}
                               + types);
        m_process.start();
    }

    // True once the registry knows of the listener: what happens after it is
    // heard.
    bool waitUntilListening()
    {
        return QTest::qWaitFor(
                   [&] {
                       readLines();
                       return m_listening || m_process.state() == QProcess::NotRunning;
                   },
                   kWaitMs)
               && m_listening;
    }

    QList<HeardEvent> events()
    {
        readLines();
        return m_events;
    }

    // Everything the script printed so far, for a failure's message.
    QString transcript()
    {
        readLines();
        return m_lines.join(QLatin1Char('\n'));
    }

private:
    void readLines()
    {
        m_unread += m_process.readAllStandardOutput();
        for (qsizetype end = m_unread.indexOf('\n'); end >= 0; end = m_unread.indexOf('\n')) {
            const QString line = QString::fromUtf8(m_unread.left(end));
            m_unread.remove(0, end + 1);
            m_lines.append(line);
            if (line == QStringLiteral("listening"))
                m_listening = true;
            else if (const std::optional<HeardEvent> event = parseEvent(line))
                m_events.append(*event);
        }
    }

    ProgramProcess m_process;
    QByteArray m_unread;
    QStringList m_lines;
    QList<HeardEvent> m_events;
    bool m_listening = false;
};

// The text inserts heard on the chat pane that carry `line`.
QList<HeardEvent> insertsOf(const QList<HeardEvent> &events, const QString &line)
{
    QList<HeardEvent> inserts;
    for (const HeardEvent &event : events) {
        if (event.type == QStringLiteral("object:text-changed:insert") && event.role == QStringLiteral("text")
            && event.name == QStringLiteral("Chat") && event.data.contains(line))
            inserts.append(event);
    }
    return inserts;
}

} // namespace

// The server window as a screen reader reads it: the real program on a
// desktop of the test's own, read over a real accessibility bus by the same
// library screen readers use.
class ScreenReaderTest : public QObject
{
    Q_OBJECT

    // The desktop's and the bus's environment for the server, which Qt then
    // serves on the bus: a screen reader's session asks for that by a
    // setting this session lacks.
    static QProcessEnvironment servedOn(const AccessibilityBus &bus, const XDesktop &desktop)
    {
        QProcessEnvironment environment = bus.env(desktop.env());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        return environment;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!XDesktop::toolsInstalled())
            QSKIP("Xvfb, openbox, xdotool or xprop is not installed");
        const QString missing = AccessibilityBus::missingTool();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is not installed (package at-spi2-core or dbus-daemon)")));
        m_python = pythonWithBindings();
        if (m_python.isEmpty())
            QSKIP("no python3 with the accessibility bindings (package python3-pyatspi)");
    }

    // Three users, one of them an operator: the user panel reads as a list
    // of their names, the operator's marked, inside the "Parlino Server"
    // window.
    void theUserPanelListsTheUsersByName()
    {
        XDesktop desktop;
        QVERIFY2(desktop.isReady(), qPrintable(desktop.problem()));
        AccessibilityBus bus(desktop.display());
        QVERIFY2(bus.isReady(), qPrintable(bus.problem()));

        const QProcessEnvironment environment = servedOn(bus, desktop);
        ServerSettings settings;
        settings.OperatorsEnabled = QStringLiteral("1");
        settings.OperatorPassword = QStringLiteral("s3cret");
        ServerProcess server(ProgramProcess::inBuild(QStringLiteral("parlino-server")), settings, environment);
        QVERIFY(server.waitUntilListening());

        std::unique_ptr<TestClient> alice = join(server.port(), "alice");
        std::unique_ptr<TestClient> bob = join(server.port(), "bob");
        std::unique_ptr<TestClient> carol = join(server.port(), "carol");
        QVERIFY(alice && bob && carol);
        const qsizetype mark = alice->mark();
        alice->send(Cp1252::encode(Wire::OpPrefix + settings.OperatorPassword));
        QVERIFY(alice->waitFor(Cp1252::encode(Wire::OpGrantedTag), mark, kWaitMs));

        const QStringList expected{QStringLiteral("alice, operator"), QStringLiteral("bob"), QStringLiteral("carol")};
        QString tree;
        QStringList listed;
        const bool allListed = QTest::qWaitFor(
            [&] {
                tree = readTree(bus.env(desktop.env()));
                listed = namesOf(childrenOf(tree, QStringLiteral("list"), QStringLiteral("Users")));
                // In slot order, and which slot each user gets depends on
                // when the server saw the start-up probe's connection close.
                listed.sort();
                return listed == expected;
            },
            kWaitMs);
        // What a screen reader reads, to be seen with ctest -V.
        if (allListed)
            qInfo().noquote() << QStringLiteral("the screen reader read:\n") + tree;
        else
            qWarning().noquote() << QStringLiteral("the screen reader read:\n") + tree;
        QVERIFY2(allListed, qPrintable(QStringLiteral("the users listed: ") + listed.join(QStringLiteral(" | "))));
        for (const SpokenNode &item : childrenOf(tree, QStringLiteral("list"), QStringLiteral("Users")))
            QCOMPARE(item.role, QStringLiteral("list item"));
        // The list is the server window's.
        const QList<SpokenNode> windows =
            childrenOf(tree, QStringLiteral("application"), QStringLiteral("Parlino Server"));
        QVERIFY(!windows.isEmpty());
        QCOMPARE(windows.first().role, QStringLiteral("frame"));
        QCOMPARE(windows.first().name, QStringLiteral("Parlino Server"));

        QVERIFY(server.stop());
    }

    // A chat line reaches a screen reader as text inserted once at the end
    // of the "Chat" pane, while the focus stays on the "Message" line where
    // the operator types: the screen reader reads the line and the operator
    // goes on typing.
    void newChatIsHeardOnceWithoutMovingTheFocus()
    {
        XDesktop desktop;
        QVERIFY2(desktop.isReady(), qPrintable(desktop.problem()));
        AccessibilityBus bus(desktop.display());
        QVERIFY2(bus.isReady(), qPrintable(bus.problem()));

        const QProcessEnvironment environment = servedOn(bus, desktop);
        ServerProcess server(ProgramProcess::inBuild(QStringLiteral("parlino-server")), ServerSettings(), environment);
        QVERIFY(server.waitUntilListening());

        EventListener listener(m_python, bus.env(desktop.env()), {QStringLiteral("object:text-changed:insert")});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.transcript()));
        const auto messageFocused = [](const QString &tree) {
            const std::optional<SpokenNode> message = nodeOf(tree, QStringLiteral("text"), QStringLiteral("Message"));
            return message && message->states.contains(QStringLiteral("focused"));
        };
        // The window starts with the focus on its input line.
        QString tree;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         tree = readTree(bus.env(desktop.env()));
                         return messageFocused(tree);
                     },
                     kWaitMs),
                 qPrintable(QStringLiteral("the focus is not on the input line:\n") + tree));

        // The users join once the listener is registered: the server, told of
        // it by the registry, sends its text events from then on.
        std::unique_ptr<TestClient> alice = join(server.port(), "alice");
        std::unique_ptr<TestClient> bob = join(server.port(), "bob");
        QVERIFY(alice && bob);

        // Drawn up to a frame after it arrived, so waited for.
        const QString first = QStringLiteral("Is anyone reading the first line?");
        alice->send(Cp1252::encode(first));
        QVERIFY2(QTest::qWaitFor([&] { return !insertsOf(listener.events(), first).isEmpty(); }, kWaitMs),
                 qPrintable(QStringLiteral("heard:\n") + listener.transcript()));
        const QString second = QStringLiteral("Heard it, and now the second.");
        bob->send(Cp1252::encode(second));
        QVERIFY2(QTest::qWaitFor([&] { return !insertsOf(listener.events(), second).isEmpty(); }, kWaitMs),
                 qPrintable(QStringLiteral("heard:\n") + listener.transcript()));
        // What a screen reader heard, to be seen with ctest -V.
        qInfo().noquote() << QStringLiteral("the screen reader heard:\n") + listener.transcript();

        // Each line read once, and the second where the first ended: text
        // inserted at the end, never the pane rewritten.
        const QList<HeardEvent> firstHeard = insertsOf(listener.events(), first);
        const QList<HeardEvent> secondHeard = insertsOf(listener.events(), second);
        QCOMPARE(firstHeard.size(), 1);
        QCOMPARE(secondHeard.size(), 1);
        QCOMPARE(secondHeard.first().detail1, firstHeard.first().detail1 + firstHeard.first().data.size());

        tree = readTree(bus.env(desktop.env()));
        QVERIFY2(messageFocused(tree), qPrintable(QStringLiteral("the focus left the input line:\n") + tree));

        QVERIFY(server.stop());
    }

private:
    // The application's tree as the script prints it, or what went wrong.
    QString readTree(const QProcessEnvironment &environment) const
    {
        QProcess reader;
        reader.setProcessEnvironment(environment);
        reader.start(m_python, {QStringLiteral(PARLINO_ATSPI_TREE_SCRIPT), QStringLiteral("Parlino Server")});
        if (!reader.waitForFinished(kWaitMs)) {
            reader.kill();
            reader.waitForFinished(kWaitMs);
            return QStringLiteral("(the reader did not finish)");
        }
        return QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
    }

    QString m_python;
};

QTEST_MAIN(ScreenReaderTest)
#include "tst_e2e_screenreader.moc"
