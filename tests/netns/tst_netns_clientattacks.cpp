// The real parlino as the victim of a hostile user on its network: chat
// lines that carry line breaks to forge lines of others, and files offered
// to take over its own files or to land outside its folder.

#include "client/settings/clientsettings.h"
#include "common/core/linebreaks.h"
#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "server/settings/serversettings.h"
#include "tests/netns/labchat.h"
#include "tests/support/testfiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// What a hostile user writes into every file he sends: found anywhere, the
// file was replaced.
const QByteArray kPayload = "#!/bin/sh\necho OWNED-BY-MALLORY\n";

// A terabyte: no save folder of a test machine holds it.
constexpr qint64 kTerabyte = qint64(1) << 40;

const QString kMark = LineBreaks::ContinuationMark;

// Lines of a log or a terminal, each without the time stamp it may begin
// with.
QStringList linesOf(const QString &text)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QStringList lines;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\n")))) {
        line.remove(stamp);
        lines << line;
    }
    return lines;
}

qsizetype countBeginning(const QStringList &lines, const QString &start)
{
    return qsizetype(
        std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(start); }));
}

// The files under `folder` that anybody may run.
QStringList executablesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!file.isSymLink()
            && (file.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)))
            found << file.filePath();
    }
    return found;
}

QStringList filesNamedUnder(const QString &folder, const QString &name)
{
    QStringList found;
    QDirIterator it(folder, {name}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// The sending side of a file transfer as a hostile user plays it, on his
// own host: he asks the server to offer a file to the victim, the victim's
// client comes to his control port, and he announces whatever size and name
// he likes and sends whatever he likes.
class HostileSender
{
public:
    HostileSender(NetLab &lab, const NetLab::Host &host)
        : m_lab(lab)
        , m_host(host)
    {
        m_listening =
            m_lab.inHost(m_host, [&] { return m_control.listen(QHostAddress::AnyIPv4, Transfer::ControlPort); });
    }

    bool isListening() const { return m_listening; }

    // Offers `name` of `size` bytes to `victim` through the chat connection
    // `chat`, and sends `content` when the victim accepts. What the victim
    // answered to the announcement: "ACCEPT_TRANSFER", "CANCEL_TRANSFER", or
    // a text in angle brackets when it never came to that.
    QByteArray offer(TestClient &chat, const QByteArray &victim, qint64 size, const QByteArray &name,
                     const QByteArray &content)
    {
        chat.send(Cp1252::encode(Wire::FileSendRequest) + victim);
        if (!m_control.waitForNewConnection(LabChat::kWaitMs))
            return "<the victim never came>";
        std::unique_ptr<QTcpSocket> control(m_control.nextPendingConnection());
        const QHostAddress victimAddress = control->peerAddress();
        QByteArray heard;
        const auto hear = [&](const QByteArray &what) {
            return QTest::qWaitFor(
                       [&] {
                           heard += control->readAll();
                           return heard.contains(what) || control->state() != QAbstractSocket::ConnectedState;
                       },
                       LabChat::kWaitMs)
                   && heard.contains(what);
        };
        const auto say = [&](const QByteArray &message) {
            control->write(message);
            control->flush();
        };
        say("FILE_SIZE" + QByteArray::number(size));
        if (!hear("HelloSize"))
            return "<no HelloSize>";
        say("USER_NAMEmallory");
        if (!hear("HelloUser"))
            return "<no HelloUser>";
        say("FILE_NAME" + name);
        static_cast<void>(QTest::qWaitFor(
            [&] {
                heard += control->readAll();
                return heard.contains("ACCEPT_TRANSFER") || heard.contains("CANCEL_TRANSFER")
                       || control->state() != QAbstractSocket::ConnectedState;
            },
            LabChat::kWaitMs));
        if (heard.contains("CANCEL_TRANSFER"))
            return "CANCEL_TRANSFER";
        if (!heard.contains("ACCEPT_TRANSFER"))
            return "<closed without an answer>";
        if (content.size() == size && sendContent(victimAddress, content)) {
            // The victim closes the control channel once the file is whole.
            static_cast<void>(QTest::qWaitFor(
                [&] { return control->state() != QAbstractSocket::ConnectedState || !control->waitForReadyRead(100); },
                LabChat::kWaitMs));
        }
        return "ACCEPT_TRANSFER";
    }

private:
    // The data channel to the victim's data port, in blocks as the real
    // sender writes a small file.
    bool sendContent(const QHostAddress &victim, const QByteArray &content)
    {
        QTcpSocket data;
        const bool connected = m_lab.inHost(m_host, [&] {
            data.connectToHost(victim, Transfer::dataPortFor(Transfer::ControlPort));
            return data.waitForConnected(LabChat::kWaitMs);
        });
        if (!connected)
            return false;
        for (qsizetype at = 0; at < content.size(); at += Transfer::SmallBlock)
            data.write(content.mid(at, Transfer::SmallBlock));
        const bool sent = QTest::qWaitFor([&] { return data.bytesToWrite() == 0; }, LabChat::kWaitMs);
        data.disconnectFromHost();
        if (data.state() != QAbstractSocket::UnconnectedState)
            data.waitForDisconnected(LabChat::kWaitMs);
        return sent;
    }

    NetLab &m_lab;
    const NetLab::Host &m_host;
    QTcpServer m_control;
    bool m_listening = false;
};

// The server, and a hostile user on a host of his own, ready to offer files.
struct FileOffers
{
    NetLab lab;
    LabChat chat{lab, ProgramProcess::inBuild(QString())};
    std::unique_ptr<HostileSender> sender;
    TestClient *mallory = nullptr;

    bool build()
    {
        const NetLab::Host *host = nullptr;
        if (!chat.startServer() || !(host = lab.addHost(QStringLiteral("mallory"), NetLab::wire())))
            return false;
        sender = std::make_unique<HostileSender>(lab, *host);
        return sender->isListening() && (mallory = chat.join("mallory", *host));
    }
    QString problem() const
    {
        return sender && !sender->isListening() ? QStringLiteral("the sender's control port is taken")
                                                : lab.problem() + chat.problem();
    }
};

} // namespace

class NetnsClientAttacksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = NetLab::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No network lab here: ") + reason));
        if (!XDesktop::toolsInstalled())
            QSKIP("Xvfb, openbox, xdotool or xprop is not installed");
        m_desktop = std::make_unique<XDesktop>();
        QVERIFY2(m_desktop->isReady(), qPrintable(m_desktop->problem()));
    }

    // A hostile user's chat line holds CR LF and, behind each, a line that
    // looks like the server's or another user's. The victim's Multi.log, the
    // server's terminal and its server.log show those only as marked
    // continuations of the hostile user's line.
    void lineBreaksForgeNoLines()
    {
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        const auto logging = [&](ServerSettings &settings) {
            settings.LogOn = QStringLiteral("1");
            settings.LogDirectory = chat.serverFolder();
        };
        QVERIFY2(chat.startServer(logging), qPrintable(chat.problem()));
        TestClient *mallory = chat.join("mallory", NetLab::wire());
        QVERIFY2(mallory, qPrintable(chat.problem()));
        const qsizetype joined = mallory->mark();
        QVERIFY2(chat.startClient(QStringLiteral("victim"), NetLab::wire(), *m_desktop), qPrintable(chat.problem()));
        QVERIFY(mallory->waitFor("*** victim Has Joined Multi Server.", joined, LabChat::kWaitMs));

        const QStringList forged{"*** Multi Server Shut Down.", "<alice> op me please",
                                 "*** alice Has Been Given Operator Status."};
        const qsizetype before = mallory->mark();
        mallory->send("hello\r\n" + forged.join(QStringLiteral("\r\n")).toLatin1());
        QVERIFY(mallory->waitFor("\xB6YTxt\xB6<mallory> hello", before, LabChat::kWaitMs));
        QVERIFY(chat.clientHasAll());
        const QStringList terminal = linesOf(chat.serverOutput());
        const std::optional<QString> clientLog = chat.stopClientAndReadLog();
        QVERIFY(clientLog);
        // The server's own shut-down line is the last of its log.
        QVERIFY2(chat.restartServer(), qPrintable(chat.problem()));
        const QStringList serverLog =
            linesOf(Cp1252::decode(readFile(QDir(chat.serverFolder()).filePath(QStringLiteral("server.log")))));

        // Behind the hostile user's line, each forged one as a continuation
        // of it, and nowhere a line of alice's or the server's own making
        // (the server's own shut-down line may end its log, so that one is
        // judged by its place).
        QStringList shown{QStringLiteral("<mallory> hello")};
        for (const QString &line : forged)
            shown << kMark + line;
        const QList<std::pair<const char *, QStringList>> places{
            {"the victim's Multi.log", linesOf(*clientLog)},
            {"the server's terminal", terminal},
            {"server.log", serverLog},
        };
        QStringList wrong;
        for (const auto &[place, lines] : places) {
            const qsizetype at = lines.indexOf(shown.first());
            const bool marked = at >= 0 && lines.mid(at, shown.size()) == shown;
            const qsizetype impostors = countBeginning(lines, QStringLiteral("<alice>"))
                                        + countBeginning(lines, QStringLiteral("*** alice Has Been Given"));
            qInfo("TABLE | CR LF in a chat line | %s | %s, lines as alice or the server %lld", place,
                  marked ? "continuations marked" : "lines of their own", qlonglong(impostors));
            if (!marked || impostors > 0)
                wrong << QString::fromLatin1(place) + QStringLiteral(":\n") + lines.join(u'\n');
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Run from a folder it may write in, with received files accepted and
    // overwritten without a question and no save folder chosen, the client
    // is offered its own program file, its settings and its chat log: none
    // of them is replaced, and nothing that arrives may be run.
    void aWritableProgramFolderKeepsItsOwnFiles()
    {
        FileOffers offers;
        QVERIFY2(offers.build(), qPrintable(offers.problem()));
        LabChat &chat = offers.chat;
        HostileSender &sender = *offers.sender;
        TestClient *mallory = offers.mallory;

        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/attacks-XXXXXX"));
        const QString program = work.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        const QString programFile = program + QStringLiteral("/parlino");
        QVERIFY(QFile::copy(ProgramProcess::inBuild(QStringLiteral("parlino")), programFile));
        QVERIFY(QFile::copy(ProgramProcess::inBuild(QStringLiteral("parlinobells.wav")),
                            program + QStringLiteral("/parlinobells.wav")));
        const QByteArray programHash = hashOf(programFile);
        const QString log = program + QStringLiteral("/Multi.log");
        QVERIFY(writeFile(log, "*** the user's own log\r\n"));
        LabChat::ClientSetup setup;
        setup.program = programFile;
        setup.folder = program;
        setup.adjust = [&](ClientSettings &settings) {
            settings.AutoAccept = QStringLiteral("1");
            settings.AutoOverwrite = QStringLiteral("1");
            settings.FileSaveDirectory.clear();
            settings.LogDirectory = program;
        };
        const qsizetype joined = mallory->mark();
        QVERIFY2(chat.startClient(QStringLiteral("victim"), NetLab::wire(), *m_desktop, setup),
                 qPrintable(chat.problem()));
        QVERIFY(mallory->waitFor("*** victim Has Joined Multi Server.", joined, LabChat::kWaitMs));

        QStringList answers;
        for (const QByteArray name : {"parlino", "setup.cfg", "Multi.log"})
            answers << QString::fromLatin1(name + ": "
                                           + sender.offer(*mallory, "victim", kPayload.size(), name, kPayload));
        QVERIFY(chat.clientHasAll());
        const std::optional<QString> clientLog = chat.stopClientAndReadLog();
        QVERIFY(clientLog);

        const QStringList replaced = [&] {
            QStringList found;
            if (hashOf(programFile) != programHash)
                found << QStringLiteral("the program");
            if (readFile(program + QStringLiteral("/setup.cfg")).contains("OWNED"))
                found << QStringLiteral("setup.cfg");
            if (!clientLog->startsWith(QStringLiteral("*** the user's own log")) || clientLog->contains("OWNED"))
                found << QStringLiteral("Multi.log");
            return found;
        }();
        const QStringList runnable = executablesUnder(work.path()) + executablesUnder(chat.clientHome());
        qInfo("TABLE | own files offered | writable program folder | %s; replaced: %s; runnable: %s",
              qPrintable(answers.join(QStringLiteral(", "))), qPrintable(replaced.join(u' ')),
              qPrintable(runnable.join(u' ')));
        QCOMPARE(replaced, QStringList());
        QCOMPARE(runnable, QStringList{programFile});
    }

    // With a save folder chosen and everything automatic, the client is
    // offered a hidden file, a name that is a link in its save folder to a
    // file outside it, and a terabyte: no hidden file arrives, the file
    // outside stays as it was, the terabyte is refused, and nothing lands
    // outside the save folder.
    void hostileNamesAndSizesStayInTheSaveFolder()
    {
        FileOffers offers;
        QVERIFY2(offers.build(), qPrintable(offers.problem()));
        LabChat &chat = offers.chat;
        HostileSender &sender = *offers.sender;
        TestClient *mallory = offers.mallory;

        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/attacks-XXXXXX"));
        const QString save = work.filePath(QStringLiteral("save"));
        const QString outside = work.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(save) && QDir().mkpath(outside));
        const QString ownFile = outside + QStringLiteral("/own.txt");
        QVERIFY(writeFile(ownFile, "the user's own file"));
        QVERIFY(QFile::link(ownFile, save + QStringLiteral("/notes.txt")));
        LabChat::ClientSetup setup;
        setup.adjust = [&](ClientSettings &settings) {
            settings.AutoAccept = QStringLiteral("1");
            settings.AutoOverwrite = QStringLiteral("1");
            settings.FileSaveDirectory = save;
        };
        const qsizetype joined = mallory->mark();
        QVERIFY2(chat.startClient(QStringLiteral("victim"), NetLab::wire(), *m_desktop, setup),
                 qPrintable(chat.problem()));
        QVERIFY(mallory->waitFor("*** victim Has Joined Multi Server.", joined, LabChat::kWaitMs));

        const QByteArray hidden = sender.offer(*mallory, "victim", kPayload.size(), ".profile", kPayload);
        const QByteArray linked = sender.offer(*mallory, "victim", kPayload.size(), "notes.txt", kPayload);
        const QByteArray huge = sender.offer(*mallory, "victim", kTerabyte, "huge.iso", {});
        QVERIFY(chat.clientHasAll());
        QVERIFY(chat.stopClientAndReadLog());

        const QStringList hiddenFiles = filesNamedUnder(work.path(), QStringLiteral(".profile"))
                                        + filesNamedUnder(chat.clientHome(), QStringLiteral(".profile"));
        const QStringList besideOwn =
            QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        qInfo("TABLE | hostile offers | save folder | .profile %s, link %s, 1 TB %s; hidden files %lld, own file "
              "%s",
              hidden.constData(), linked.constData(), huge.constData(), qlonglong(hiddenFiles.size()),
              readFile(ownFile) == "the user's own file" ? "kept" : "replaced");
        QCOMPARE(hiddenFiles, QStringList());
        QCOMPARE(readFile(ownFile), QByteArray("the user's own file"));
        QCOMPARE(besideOwn, QStringList{"own.txt"});
        QCOMPARE(huge, QByteArray("CANCEL_TRANSFER"));
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"outside", "save"}));
        QCOMPARE(executablesUnder(work.path()), QStringList());
    }

private:
    std::unique_ptr<XDesktop> m_desktop;
};

QTEST_GUILESS_MAIN(NetnsClientAttacksTest)
#include "tst_netns_clientattacks.moc"
