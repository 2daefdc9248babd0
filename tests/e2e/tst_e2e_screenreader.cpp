#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "server/settings/serversettings.h"
#include "tests/support/programprocess.h"
#include "tests/support/serverprocess.h"
#include "tests/support/testclient.h"
#include "tests/support/xdesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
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
        for (const char *tool : {"dbus-daemon", "at-spi-bus-launcher", "at-spi2-registryd"}) {
            if (findTool(QString::fromLatin1(tool)).isEmpty())
                return QString::fromLatin1(tool);
        }
        return {};
    }

    explicit AccessibilityBus(const QString &display)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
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
        base.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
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
        // Only what a session bus needs, and no service folders: nothing
        // starts behind the test's back.
        QFile config(m_folder.filePath(QStringLiteral("session.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write the session bus's configuration"));
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:dir="
                     + m_folder.path().toUtf8()
                     + "</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n");
        config.close();

        ProgramProcess &bus =
            start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                                  QStringLiteral("--config-file=") + config.fileName()});
        QByteArray printed;
        if (!QTest::qWaitFor(
                [&] {
                    printed += bus.readAllStandardOutput();
                    return printed.contains('\n') || bus.state() == QProcess::NotRunning;
                },
                kWaitMs)
            || !printed.contains('\n'))
            return fail(QStringLiteral("the session bus named no address (its errors are above)"));
        m_sessionAddress = QString::fromUtf8(printed.left(printed.indexOf('\n')).trimmed());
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

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QString m_sessionAddress;
    std::vector<std::unique_ptr<ProgramProcess>> m_processes; // after the folder: ended before it goes
    QString m_problem;
    bool m_ready = false;
};

// One node of the printed tree: "  [list item] \"bob\" (description) {states} <keys>".
struct SpokenNode
{
    int depth = 0;
    QString role;
    QString name;
};

std::optional<SpokenNode> parseNode(const QString &line)
{
    static const QRegularExpression shape(QStringLiteral(R"re(^( *)\[([^\]]*)\] "((?:[^"\\]|\\.)*)")re"));
    const QRegularExpressionMatch match = shape.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    QString name = match.captured(3);
    name.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return SpokenNode{int(match.captured(1).size() / 2), match.captured(2), name};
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

} // namespace

// The server window as a screen reader reads it: the real program on a
// desktop of the test's own, read over a real accessibility bus by the same
// library screen readers use.
class ScreenReaderTest : public QObject
{
    Q_OBJECT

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

        QProcessEnvironment environment = bus.env(desktop.env());
        // Qt serves the bus only when asked to, as a screen reader's session
        // does by a setting that this session lacks.
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        ServerSettings settings;
        settings.OperatorsEnabled = QStringLiteral("1");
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
