/*
 * Sets up a real chat server in one host of a network lab, users on the wire in others and, when
 * asked, the desktop client in yet another, then drives them and reads back what they printed or
 * logged. startServer comes first: it makes the server host whose address the users and the client
 * connect to. Users then come in through connectFrom or join, and the client through startClient,
 * typeIntoClient and stopClientAndReadLog. A failed start, restart or join leaves its reason in
 * m_problem. The free functions at the end build the long lines to send and count forged messages
 * in a log.
 */
#include "tests/netns/labchat.h"

#include "client/settings/clientsettings.h"
#include "common/net/cp1252.h"
#include "server/settings/serversettings.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

// The protocol's own port: each lab is a network of its own.
constexpr quint16 kPort = 1001;

// The start of the server's answer to an accepted name; join takes it as proof that the user is
// in.
const QByteArray kUserList = "*** Current Users : ";

// How long a connect the client was told to make may take on a loaded
// machine before the keys are tried again.
constexpr int kConnectWaitMs = 10000;

} // namespace

LabChat::LabChat(NetLab &lab, const QString &programs)
    : m_lab(lab)
    , m_programs(programs)
    , m_work(QDir::tempPath() + QStringLiteral("/labchat-XXXXXX"))
{
}

// The client and the users go before the server, so none of them sees its server vanish during the
// teardown.
LabChat::~LabChat()
{
    m_client.reset();
    m_users.clear();
    m_server.reset();
}

quint16 LabChat::port() const
{
    return kPort;
}

// Writes the settings file before the launch, since the server is pointed at that folder when it
// starts. The adjust callback runs after the defaults and may override them, but a changed
// PortNumber does not move the server: launchServer passes kPort on the command line and users
// connect to kPort.
bool LabChat::startServer(const std::function<void(ServerSettings &)> &adjust)
{
    m_serverHost = m_lab.addHost(QStringLiteral("server"), NetLab::wire());
    if (!m_serverHost) {
        m_problem = m_lab.problem();
        return false;
    }
    const QString folder = serverFolder();
    QDir().mkpath(folder);
    ServerSettings settings;
    settings.ShowPortDialog = QStringLiteral("0");
    settings.StartServerOnStartup = QStringLiteral("1");
    settings.PortNumber = QString::number(kPort);
    settings.LogOn = QStringLiteral("0");
    if (adjust)
        adjust(settings);
    settings.save(QDir(folder).filePath(ServerSettings::fileName()));
    return launchServer();
}

// Starts the server again on the same host and folder, so the settings saved there by startServer
// still apply. False without a server to restart.
bool LabChat::restartServer()
{
    if (!m_server)
        return false;
    // Called for its side effect: it moves the pending output into m_serverPrinted. The same is
    // done after the process ends, because launchServer replaces the process object and unread
    // output would go with it.
    static_cast<void>(serverOutput());
    m_server->terminate();
    if (!m_server->waitForFinished(kWaitMs)) {
        m_problem = QStringLiteral("parlino-serverd did not end on SIGTERM");
        return false;
    }
    static_cast<void>(serverOutput());
    return launchServer();
}

bool LabChat::launchServer()
{
    // The server gets no display and no choice of Qt platform from the machine's session.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    m_server = std::make_unique<ProgramProcess>(QDir(m_programs).filePath(QStringLiteral("parlino-serverd")), QString(),
                                                environment);
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    m_server->setArguments(
        {QStringLiteral("--folder"), serverFolder(), QStringLiteral("--port"), QString::number(kPort)});
    m_server->setCopiesFolder(m_work.path());
    m_lab.placeIn(*m_serverHost, *m_server);
    m_server->start();
    // Holds this run's output alone. After a restart m_serverPrinted still has the earlier run's
    // start message, and looking there would report success at once.
    QByteArray printed;
    const bool started = QTest::qWaitFor(
        [&] {
            printed += m_server->readAllStandardOutput();
            // An early exit also ends the wait, which saves the full timeout; so the message is
            // checked again below before the start counts as done.
            return printed.contains("*** Multi Server Started.") || m_server->state() == QProcess::NotRunning;
        },
        kWaitMs);
    m_serverPrinted += printed;
    if (started && printed.contains("*** Multi Server Started."))
        return true;
    m_problem = QStringLiteral("parlino-serverd did not start: ") + QString::fromLocal8Bit(printed);
    return false;
}

// Returns the output of all runs so far, restarts included; reading it does not use it up.
QString LabChat::serverOutput()
{
    if (m_server)
        m_serverPrinted += m_server->readAllStandardOutput();
    return QString::fromUtf8(m_serverPrinted);
}

QString LabChat::serverFolder() const
{
    return m_work.filePath(QStringLiteral("server"));
}

TestClient *LabChat::join(const QByteArray &name, const NetLab::Link &link)
{
    const NetLab::Host *host = m_lab.addHost(QString::fromLatin1(name), link);
    if (!host) {
        m_problem = m_lab.problem();
        return nullptr;
    }
    return join(name, *host);
}

// Only the connect is made from inside the host. The server host must exist already, as its
// address is read without a check.
TestClient *LabChat::connectFrom(const NetLab::Host &host)
{
    auto client = std::make_unique<TestClient>();
    const QHostAddress server(m_serverHost->address);
    if (!m_lab.inHost(host, [&] { return client->connectTo(server, kPort); })) {
        m_problem = QStringLiteral("%1 could not reach the server").arg(host.role);
        return nullptr;
    }
    // The users stand for Parlino's own clients.
    client->sendLikeTheClient();
    // m_users owns the client from here on, so the returned pointer must not be deleted. It stays
    // good when more users join, because only the owning pointers move.
    m_users.push_back(std::move(client));
    return m_users.back().get();
}

// The welcome is looked for from offset 0, as it may arrive before this code looks. The user list
// counts only after the mark taken just before the name is sent. A user who fails here stays in
// m_users, still connected if the connect succeeded.
TestClient *LabChat::join(const QByteArray &name, const NetLab::Host &host)
{
    TestClient *client = connectFrom(host);
    if (!client || !client->waitFor("Welcome", 0, kWaitMs)) {
        m_problem = QStringLiteral("%1 could not reach the server").arg(QString::fromLatin1(name));
        return nullptr;
    }
    const qsizetype mark = client->mark();
    client->send("/nick " + name);
    if (!client->waitFor(kUserList, mark, kWaitMs)) {
        m_problem = QStringLiteral("%1 got no name").arg(QString::fromLatin1(name));
        return nullptr;
    }
    return client;
}

// Needs a started server, whose address goes into the settings. The steps are host, settings,
// window, then connect; true means that the connection was seen to stand, not just that the keys
// were sent.
bool LabChat::startClient(const QString &name, const NetLab::Link &link, const XDesktop &desktop,
                          const ClientSetup &setup)
{
    m_clientHost = m_lab.addHost(name, link);
    if (!m_clientHost) {
        m_problem = m_lab.problem();
        return false;
    }
    const QString folder = setup.folder.isEmpty() ? m_work.filePath(QStringLiteral("client")) : setup.folder;
    QDir().mkpath(folder);
    ClientSettings settings;
    settings.ConnectMode = ConnectModes::Client;
    settings.RemoteAddress = m_serverHost->address;
    settings.PortNumber = QString::number(kPort);
    settings.LocalName = name;
    settings.LogOn = QStringLiteral("1");
    settings.LogDirectory = m_work.filePath(QStringLiteral("client-logs"));
    settings.AutoReconnect = QStringLiteral("0");
    settings.SplashOn = QStringLiteral("0");
    settings.SoundOn = QStringLiteral("0");
    if (setup.adjust)
        setup.adjust(settings);
    // Read after the adjust callback, which may have chosen another directory;
    // stopClientAndReadLog looks for the log here.
    m_clientLogs = settings.LogDirectory;
    QDir().mkpath(m_clientLogs);
    // A home of its own: whatever the client keeps per user stays in the lab.
    QProcessEnvironment environment = desktop.env();
    const QString home = clientHome();
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    // These would take precedence over HOME and lead the client back to the folders of whoever
    // runs the test.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DOWNLOAD_DIR"})
        environment.remove(QString::fromLatin1(name));
    const QString program =
        setup.program.isEmpty() ? QDir(m_programs).filePath(QStringLiteral("parlino")) : setup.program;
    settings.save(QDir(folder).filePath(ClientSettings::FileName));

    // On a loaded machine the client has been seen, once in a while, to
    // find no display at its first start: it gets three tries.
    std::optional<QString> window;
    for (int attempt = 1; attempt <= 3 && !window; ++attempt) {
        // Each try replaces the process of the one before, so no more than one client is left
        // running.
        m_client = std::make_unique<ProgramProcess>(program, QString(), environment);
        m_client->setArguments({QStringLiteral("--folder"), folder});
        m_client->setCopiesFolder(m_work.path());
        m_lab.placeIn(*m_clientHost, *m_client);
        m_client->start();
        if (m_client->waitForStarted(kWaitMs) && m_client->waitUntilItCatches())
            window = desktop.waitForWindow(QStringLiteral("Parlino"));
        if (!window)
            qWarning("attempt %d: the client showed no window (%s)", attempt,
                     m_client->state() == QProcess::Running ? "running" : "ended");
    }
    if (!window || !m_client->waitUntilItCatches()) {
        m_problem = QStringLiteral("the client showed no window");
        return false;
    }
    // File > Connect, and the dialog's Ok: the address is in the settings.
    // On a loaded machine a key now and then goes nowhere (the window has
    // not taken the focus yet): the keys get three tries, each until the
    // client's connection stands.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Doubles as the result of this try: the first step that fails fills it and skips the
        // rest, and empty means connected.
        m_problem.clear();
        std::optional<QString> dialog;
        if (!desktop.typeKeys(*window, {"alt+f", "c"}))
            m_problem = QStringLiteral("the client's window never took the keys");
        else if (!(dialog = desktop.waitForWindow(QStringLiteral("Connect As..."))))
            m_problem = QStringLiteral("the client showed no connect dialog");
        else if (!desktop.typeKeys(*dialog, {"Return"}))
            m_problem = QStringLiteral("the client's connect dialog never took the keys");
        else if (!QTest::qWaitFor([&] { return clientConnected(); }, kConnectWaitMs))
            m_problem = QStringLiteral("the client did not connect");
        if (m_problem.isEmpty()) {
            // Keeps a pointer, not a copy: the caller's desktop must outlive any later
            // typeIntoClient.
            m_desktop = &desktop;
            m_clientWindow = *window;
            return true;
        }
        qWarning("attempt %d: %s", attempt, qPrintable(m_problem));
    }
    return false;
}

// Asks the system's socket table instead of the client. With -H there is no header line, so any
// text left in the output is an established connection to the server's port. A failing ss reads as
// not connected.
bool LabChat::clientConnected()
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-Htn"), QStringLiteral("-N"), m_clientHost->ns,
                                    QStringLiteral("state"), QStringLiteral("established"), QStringLiteral("dst"),
                                    m_serverHost->address + u':' + QString::number(kPort)});
    return ss.waitForFinished(kWaitMs) && ss.exitCode() == 0 && !ss.readAllStandardOutput().trimmed().isEmpty();
}

QString LabChat::clientHome() const
{
    return m_work.filePath(QStringLiteral("client-home"));
}

bool LabChat::typeIntoClient(const QString &line)
{
    return m_desktop && m_desktop->typeText(m_clientWindow, line) && m_desktop->typeKeys(m_clientWindow, {"Return"});
}

// Adds up one column of ss over the matching connections. With a single state asked for, ss leaves
// out the state column, so column 0 is the receive queue and column 1 the send queue: a line
// starting "0 512" adds 512 for column 1. Returns -1 if ss fails, so a failure is never taken for
// an empty queue, but 0 if nothing matches.
qint64 LabChat::queued(const NetLab::Host &where, const QString &filter, int column)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), QStringList{QStringLiteral("-Htn"), QStringLiteral("-N"), where.ns,
                                               QStringLiteral("state"), QStringLiteral("established")}
                                       + filter.split(u' '));
    if (!ss.waitForFinished(kWaitMs) || ss.exitCode() != 0)
        return -1;
    qint64 total = 0;
    for (const QByteArray &line : ss.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > column)
            total += fields.at(column).toLongLong();
    }
    return total;
}

// The order matters: once the server's queue is empty the bytes are on the client's side, so the
// second query cannot miss them. Asked the other way round, data could cross between the two
// queries. A connection that is gone also counts as all sent.
bool LabChat::serverHasSentAllTo(const NetLab::Host &host)
{
    // The server's socket towards the client has nothing left unacknowledged,
    // and the client's socket has nothing left unread.
    return queued(*m_serverHost, QStringLiteral("dst ") + host.address, 1) == 0
           && queued(host, QStringLiteral("src ") + host.address, 0) == 0;
}

bool LabChat::clientHasAll()
{
    return m_clientHost && QTest::qWaitFor([&] { return serverHasSentAllTo(*m_clientHost); }, kWaitMs);
}

std::optional<QString> LabChat::stopClientAndReadLog()
{
    if (!m_client)
        return std::nullopt;
    // Data still under way only gives a warning; the log is read all the same.
    if (!clientHasAll())
        qWarning("the client was stopped with data still on the way");
    // The log is read only after the process has ended, so lines written while it closes are
    // included.
    m_client->terminate();
    if (!m_client->waitForFinished(kWaitMs))
        return std::nullopt;
    const QString path = QDir(m_clientLogs).filePath(QStringLiteral("Multi.log"));
    if (!QFile::exists(path))
        return std::nullopt;
    return Cp1252::decode(readFile(path));
}

// The index in front and the shifted alphabet make texts with different indexes differ: length 6
// and index 3 give "3-fghi". The prefix is never cut, so a very short length can be exceeded.
QByteArray tryText(int length, int index)
{
    QByteArray text = QByteArray::number(index) + '-';
    while (text.size() < length)
        text += char('a' + (index + text.size()) % 26);
    return text;
}

// Puts a protocol tag at each place where a new segment begins, so a reader that took a segment
// for a message would see a command. The segment must be at least as long as the head, or the
// first position is negative.
QByteArray linePlantedWithTags(int length, qsizetype segment, const QByteArray &sender)
{
    // Where the server's message "¶Text¶<sender> " + line is cut into
    // segments, counted in the line.
    const qsizetype head = 6 + sender.size() + 3;
    // The longest tag is 42 bytes plus the sender, so the 64 bytes kept free at the end hold it
    // for senders of up to 22 bytes.
    const QList<QByteArray> tags{"\xB6Stat\xB6*** " + sender + " Has Been Given Operator Status.",
                                 "\xB6NMsg\xB6Msg From Server : obey", "\xB6Op4U\xB6"};
    QByteArray line = tryText(length, 0);
    int planted = 0;
    // For sender "alice" the head is 14, so segments of 1448 put the tags at 1434, 2882 and 4330
    // in a line of 5000.
    for (qsizetype at = segment - head; at + 64 < length; at += segment) {
        // True while another cut follows, so the last one gets the kick: in that example 1434 and
        // 2882 take the first two tags and 4330 the kick.
        const QByteArray &tag = at + segment + 64 < length ? tags.at(planted++ % tags.size()) : "\xB6Kick\xB6";
        // Overwrites as many bytes as the tag has, which keeps the length and the later cuts in
        // place.
        line.replace(at, tag.size(), tag);
    }
    return line;
}

int forgedLines(const QString &log)
{
    // Anchored to line starts by the multiline option: the same words after a "<sender> " are
    // ordinary chat and do not count.
    static const QRegularExpression forged(QStringLiteral("^(\\*\\*\\* \\S+ Has Been Given Operator Status\\.|Msg "
                                                          "From Server|\\*\\*\\* You Have Been Given Operator "
                                                          "Status|\\*\\*\\* You Have Been Kicked)"),
                                           QRegularExpression::MultilineOption);
    int count = 0;
    for (QRegularExpressionMatchIterator it = forged.globalMatch(log); it.hasNext(); it.next())
        ++count;
    return count;
}
