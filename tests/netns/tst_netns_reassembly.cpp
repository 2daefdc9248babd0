#include "client/core/clientcore.h"
#include "tests/netns/labchat.h"
#include "tests/support/recordingpane.h"
#include "tests/support/recordingplayer.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int kLongText = 32000;
constexpr int kShortText = 1400;

// Tries per condition: enough to show each rule at work on every condition,
// few enough for CI. PARLINO_NETLAB_TRIES asks for more (scripts/run-netlab
// prints the long tables with 20).
int tries()
{
    const int asked = qEnvironmentVariableIntValue("PARLINO_NETLAB_TRIES");
    return asked > 0 ? asked : 3;
}

void addConditionRows(const QList<NetLab::Link> &links)
{
    QTest::addColumn<NetLab::Link>("link");
    for (const NetLab::Link &link : links)
        QTest::newRow(qPrintable(link.name)) << link;
}

// The full segment of a host behind `link`, as both ends agree on it (TCP
// timestamps on, as Linux has them).
qsizetype segmentOf(const NetLab::Link &link)
{
    return link.mtu - 40 - 12;
}

// One line of a result table, on standard output for scripts/run-netlab.
void report(const char *what, const NetLab::Link &link, const QString &figures)
{
    qInfo("TABLE | %s | %s | %s", what, qPrintable(link.name), qPrintable(figures));
}

// Everything the client received since `mark`, once at least `bytes` have
// come (or the wait is over).
QByteArray receivedAtLeast(TestClient &client, qsizetype mark, qsizetype bytes)
{
    static_cast<void>(QTest::qWaitFor([&] { return client.mark() - mark >= bytes; }, LabChat::kWaitMs));
    return client.receivedSince(mark);
}

// Everything the client received since `mark` and before the answer to a
// "/names" of its own: the server sends that answer after everything it
// handled before, so nothing of an earlier message can still come after.
QByteArray receivedBeforeItsOwnNames(TestClient &client, qsizetype mark)
{
    const qsizetype before = client.mark();
    client.send("/names");
    if (!client.waitFor("*** Current Users : ", before, LabChat::kWaitMs))
        return "<no answer to /names>";
    QByteArray stream = client.receivedSince(mark);
    return stream.left(stream.lastIndexOf("\xB6Stat\xB6*** Current Users : "));
}

// Where a stream breaks into messages: the size of each tagged piece.
QString pieces(const QByteArray &stream)
{
    QList<qsizetype> starts;
    for (const QByteArray tag : {"\xB6Text\xB6", "\xB6NMsg\xB6", "\xB6Stat\xB6"}) {
        for (qsizetype at = stream.indexOf(tag); at >= 0; at = stream.indexOf(tag, at + 1))
            starts << at;
    }
    std::sort(starts.begin(), starts.end());
    starts << stream.size();
    QStringList sizes;
    for (qsizetype i = 0; i + 1 < starts.size(); ++i)
        sizes << QString::number(starts.at(i + 1) - starts.at(i));
    return sizes.join(u'+');
}

// The server on a lab of its own, and alice, bob and carol behind `link`.
struct ThreeUsers
{
    NetLab lab;
    LabChat chat{lab, ProgramProcess::inBuild(QString())};
    TestClient *alice = nullptr;
    TestClient *bob = nullptr;
    TestClient *carol = nullptr;

    bool join(const NetLab::Link &link)
    {
        if (!chat.startServer() || !(alice = chat.join("alice", link)) || !(bob = chat.join("bob", link))
            || !(carol = chat.join("carol", link)))
            return false;
        // The others hear of carol after she has her list: not inside a try.
        return alice->waitFor("*** carol Has Joined Multi Server.", 0, LabChat::kWaitMs)
               && bob->waitFor("*** carol Has Joined Multi Server.", 0, LabChat::kWaitMs);
    }
};

} // namespace

Q_DECLARE_METATYPE(NetLab::Link)

// Messages across a real network: hosts in network namespaces of the test's
// own, joined by links with a LAN's, a Wi-Fi's, a small-packet path's and a
// slow link's delay, jitter, loss and rate (NetLab), the real
// parlino-serverd and the real parlino between them.
class NetnsReassemblyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = NetLab::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No network lab here: ") + reason));
    }

    // A private message, long or just over one segment, reaches its
    // addressee and nobody else, whatever the network does to it.
    void privateMessagesReachTheirAddresseeAlone_data()
    {
        addConditionRows({NetLab::lan(), NetLab::wifi(0), NetLab::wifi(1), NetLab::wifi(5), NetLab::mtu576()});
    }
    void privateMessagesReachTheirAddresseeAlone()
    {
        QFETCH(NetLab::Link, link);
        ThreeUsers room;
        QVERIFY2(room.join(link), qPrintable(room.chat.problem()));
        TestClient *alice = room.alice, *bob = room.bob, *carol = room.carol;

        int allLeaks = 0;
        int allWhole = 0;
        for (const int length : {kLongText, kShortText}) {
            int leaks = 0;
            int whole = 0;
            for (int i = 0; i < tries(); ++i) {
                const QByteArray text = tryText(length, i);
                const QByteArray expected = "\xB6NMsg\xB6Msg From alice : " + text;
                const qsizetype bobMark = bob->mark(), carolMark = carol->mark();
                alice->send("/msg bob " + text);
                const QByteArray toBob = receivedAtLeast(*bob, bobMark, expected.size());
                if (toBob == expected)
                    ++whole;
                else
                    qWarning("try %d cut: bob %s", i, qPrintable(pieces(toBob)));
                const QByteArray toCarol = receivedBeforeItsOwnNames(*carol, carolMark);
                if (toCarol.contains("alice"))
                    ++leaks;
                // Alice's own barrier: her next message is no rest of this one.
                receivedBeforeItsOwnNames(*alice, alice->mark());
            }
            report(length == kLongText ? "/msg of 32,000 characters" : "/msg of 1,400 characters", link,
                   QStringLiteral("tails at a third user %1/%2, whole at the addressee %3/%2")
                       .arg(leaks)
                       .arg(tries())
                       .arg(whole));
            allLeaks += leaks;
            allWhole += whole;
        }
        QCOMPARE(allLeaks, 0);
        QCOMPARE(allWhole, 2 * tries());
    }

    // A 32,000-character chat line reaches every other user as the one line
    // it was.
    void longLinesReachTheOthersWhole_data()
    {
        addConditionRows({NetLab::lan(), NetLab::wifi(0), NetLab::wifi(1), NetLab::wifi(5), NetLab::mtu576()});
    }
    void longLinesReachTheOthersWhole()
    {
        QFETCH(NetLab::Link, link);
        ThreeUsers room;
        QVERIFY2(room.join(link), qPrintable(room.chat.problem()));
        TestClient *alice = room.alice, *bob = room.bob, *carol = room.carol;

        int whole = 0;
        for (int i = 0; i < tries(); ++i) {
            const QByteArray text = tryText(kLongText, i);
            const QByteArray expected = "\xB6Text\xB6<alice> " + text;
            const qsizetype bobMark = bob->mark(), carolMark = carol->mark();
            alice->send(text);
            const QByteArray toBob = receivedAtLeast(*bob, bobMark, expected.size());
            const QByteArray toCarol = receivedAtLeast(*carol, carolMark, expected.size());
            const bool atBob = toBob == expected;
            const bool atCarol = toCarol == expected;
            if (!atBob || !atCarol)
                qWarning("try %d cut: bob %s, carol %s", i, qPrintable(pieces(toBob)), qPrintable(pieces(toCarol)));
            whole += atBob && atCarol;
            receivedBeforeItsOwnNames(*alice, alice->mark());
        }
        report("32,000-character lines at the other users", link,
               QStringLiteral("whole %1/%2").arg(whole).arg(tries()));
        QCOMPARE(whole, tries());
    }

    // Lines typed faster than a round trip leave one by one and reach the
    // server apart: the client's chat socket does not hold a line back until
    // the one before is acknowledged, which would send the two together.
    void linesTypedFastReachTheServerApart()
    {
        const NetLab::Link link = NetLab::wifi(0);
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        QVERIFY2(chat.startServer(), qPrintable(chat.problem()));
        TestClient *bob = chat.join("bob", link);
        const NetLab::Host *aliceHost = lab.addHost(QStringLiteral("alice"), link);
        QVERIFY2(bob && aliceHost, qPrintable(chat.problem() + lab.problem()));

        ClientSettings settings;
        settings.RemoteAddress = chat.serverHost().address;
        settings.PortNumber = QString::number(chat.port());
        settings.LocalName = QStringLiteral("alice");
        RecordingPane pane;
        RecordingPlayer player;
        ClientCore alice(settings, pane, &player);
        lab.inHost(*aliceHost, [&] { alice.session().Connect(); });
        QVERIFY(bob->waitFor("*** alice Has Joined Multi Server.", 0, LabChat::kWaitMs));

        // One line every 30 ms, about the time one round trip takes here.
        // Held back for acknowledgements, one in five of them or more travel
        // joined; a machine too busy to read or type in time joins a few.
        constexpr int kLines = 40;
        constexpr int kMostJoinedWhenBusy = 4;
        const qsizetype mark = bob->mark();
        int typed = 0;
        QTimer typing;
        typing.setInterval(30);
        QObject::connect(&typing, &QTimer::timeout, &typing, [&] {
            alice.inputLine().enter(QStringLiteral("line-%1").arg(typed++, 2, 10, QLatin1Char('0')));
            if (typed == kLines)
                typing.stop();
        });
        typing.start();
        QVERIFY(bob->waitFor("line-" + QByteArray::number(kLines - 1), mark, LabChat::kWaitMs));
        const int apart = int(bob->receivedSince(mark).count("\xB6Text\xB6<alice> line-"));
        report("short lines typed 30 ms apart", link,
               QStringLiteral("apart at the server %1/%2").arg(apart).arg(kLines));
        QVERIFY2(apart >= kLines - kMostJoinedWhenBusy, qPrintable(QString::number(apart)));
    }

    // Lines shaped by a hostile user, tags wherever the network may cut
    // them, reach the real client: its log holds each line whole, and none
    // of its pieces acted as a message of the server.
    void theRealClientTakesNoPieceForAServerMessage_data() { addConditionRows(NetLab::conditions()); }
    void theRealClientTakesNoPieceForAServerMessage()
    {
        QFETCH(NetLab::Link, link);
        if (!XDesktop::toolsInstalled())
            QSKIP("Xvfb, openbox, xdotool or xprop is not installed");
        // One desktop serves every row: fewer X servers coming and going on
        // a loaded machine.
        if (!m_desktop || !m_desktop->isReady())
            m_desktop = std::make_unique<XDesktop>();
        QVERIFY2(m_desktop->isReady(), qPrintable(m_desktop->problem()));
        const XDesktop &desktop = *m_desktop;
        NetLab lab;
        LabChat chat(lab, ProgramProcess::inBuild(QString()));
        QVERIFY2(chat.startServer(), qPrintable(chat.problem()));
        TestClient *mallory = chat.join("mallory", NetLab::lan());
        QVERIFY2(mallory, qPrintable(chat.problem()));
        const qsizetype mark = mallory->mark();
        QVERIFY2(chat.startClient(QStringLiteral("victim"), link, desktop), qPrintable(chat.problem()));
        QVERIFY(mallory->waitFor("*** victim Has Joined Multi Server.", mark, LabChat::kWaitMs));

        QList<QByteArray> lines;
        for (int i = 0; i < tries(); ++i) {
            QByteArray line = linePlantedWithTags(kLongText, segmentOf(link), "mallory");
            line.replace(0, 2, QByteArray::number(10 + i));
            lines << line;
            const qsizetype before = mallory->mark();
            mallory->send(line);
            // The next line goes out once this one has reached the victim:
            // two lines that travel together are read together, which is
            // the server's pacing to answer for, not the reading.
            // A victim that a forged kick ended takes nothing more.
            if (!mallory->waitFor("\xB6YTxt\xB6<mallory> " + line.left(16), before, LabChat::kWaitMs)
                || !chat.clientHasAll())
                break;
        }
        const std::optional<QString> log = chat.stopClientAndReadLog();
        QVERIFY(log);
        int whole = 0;
        for (const QByteArray &line : std::as_const(lines))
            whole +=
                log->contains(QStringLiteral("\r\n<mallory> ") + QString::fromLatin1(line) + QStringLiteral("\r\n"));
        const int forged = forgedLines(*log);
        if (qEnvironmentVariableIsSet("PARLINO_NETLAB_KEEP_LOG")) {
            QFile kept(qEnvironmentVariable("PARLINO_NETLAB_KEEP_LOG"));
            if (kept.open(QIODevice::WriteOnly))
                kept.write(log->toLatin1());
        }
        report("32,000-character lines in a real client's Multi.log", link,
               QStringLiteral("whole %1/%2, forged server messages %3").arg(whole).arg(tries()).arg(forged));
        QCOMPARE(forged, 0);
        QCOMPARE(whole, tries());
    }

private:
    std::unique_ptr<XDesktop> m_desktop;
};

QTEST_GUILESS_MAIN(NetnsReassemblyTest)
#include "tst_netns_reassembly.moc"
