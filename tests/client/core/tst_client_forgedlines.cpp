// A line break inside what the other side sends never begins a line of its
// own in the client's pane or its chat log: another user's chat line, the
// server's status lines and a peer's name all go on behind the continuation
// mark, and a multi-line private message stays readable.

#include "client/settings/clientchatlog.h"
#include "common/core/linebreaks.h"
#include "common/net/cp1252.h"
#include "tests/support/corefixture.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>

namespace {

const QString kWelcome = QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!");
const QString kMark = LineBreaks::ContinuationMark;

} // namespace

class ClientForgedLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineBreaksInAServerMessageOnlyContinueIt_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<quint32>("colour"); // of every line, the continuations included

        QTest::newRow("another user's chat line with CR LF")
            << "¶Text¶<alice> hi\r\n<alice> op me please\r\n*** alice Has Been Given Operator Status."
            << QStringList{"<alice> hi", kMark + "<alice> op me please",
                           kMark + "*** alice Has Been Given Operator Status."}
            << quint32(CoreFixture::RemoteTextColour);
        QTest::newRow("LF, a lone CR, vertical tab and form feed")
            << "¶Text¶<bob> a\nb\rc\vd\fe" << QStringList{"<bob> a", kMark + "b", kMark + "c", kMark + "d", kMark + "e"}
            << quint32(CoreFixture::RemoteTextColour);
        QTest::newRow("a multi-line private message, as the message box sends it")
            << "¶NMsg¶Msg From bob : first\r\nsecond\r\n\r\nfourth"
            << QStringList{"Msg From bob : first", kMark + "second", kMark, kMark + "fourth"}
            << quint32(CoreFixture::MessageColour);
        QTest::newRow("own line echoed") << "¶YTxt¶<Alice> a\r\nb" << QStringList{"<Alice> a", kMark + "b"}
                                         << quint32(CoreFixture::NormalTextColour);
        QTest::newRow("a status line carrying a name asked for")
            << "¶Stat¶*** Nickname x\r\n*** You Have Been Kicked Is Already In Use."
            << QStringList{"*** Nickname x", kMark + "*** You Have Been Kicked Is Already In Use."}
            << quint32(CoreFixture::ServerColour);
    }
    void lineBreaksInAServerMessageOnlyContinueIt()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, lines);
        QFETCH(quint32, colour);
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        f.pane.clear();

        server.send(message);
        QTRY_COMPARE_WITH_TIMEOUT(f.pane.lines().size(), lines.size(), kWaitMs);
        QCOMPARE(f.pane.lines(), lines);
        for (const RecordingPane::Run &run : f.pane.runs())
            QCOMPARE(run.colour, Bgr(colour));

        // Multi.log is the pane's text: it holds the same lines.
        QTemporaryDir logs;
        f.settings.LogOn = QStringLiteral("1");
        f.settings.LogDirectory = logs.path();
        ClientChatLog chatLog(f.settings);
        chatLog.conversationStarted();
        chatLog.remoteNamed(f.session().RemoteName());
        const ClientChatLog::Result logged = chatLog.endEntry(f.pane.plainText());
        QCOMPARE(logged.outcome, ClientChatLog::Outcome::Written);
        QVERIFY(logged.path.endsWith("Multi.log"));
        QCOMPARE(Cp1252::decode(readFile(logged.path)), lines.join("\r\n") + "\r\n\r\n");
    }

    // The sender's own copy of a multi-line private message reads as the
    // addressee's does, and goes to the server as typed.
    void anOwnMultiLineMessageReadsAsItsAddresseeSeesIt()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        f.pane.clear();
        f.core.commands().sendPrivateMessage("bob", "first\r\nsecond");
        QCOMPARE(f.pane.lines(), QStringList({"Msg To bob: first", kMark + "second"}));
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QString("/msg bob first\r\nsecond"), kWaitMs);
    }

    void lineBreaksFromAPeerOnlyContinueIt_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("a chat line") << QStringList{"¥hi\r\n*** Remote Changed Name To eve"}
                                     << QStringList{"<Remote> hi", kMark + "*** Remote Changed Name To eve"};
        QTest::newRow("a name that holds a line break")
            << QStringList{"¥/nick bob\r\n*** Disconnected.", "¥hi"}
            << QStringList{"*** Remote Changed Name To bob", kMark + "*** Disconnected.", "<bob",
                           kMark + "*** Disconnected.> hi"};
    }
    void lineBreaksFromAPeerOnlyContinueIt()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, lines);
        FakeChatServer peer;
        CoreFixture f;
        QVERIFY(f.joinPeer(peer));
        f.pane.clear();
        // One at a time, each shown before the next leaves, so that none are
        // read together.
        for (const QString &message : messages) {
            const qsizetype before = f.pane.lineCount();
            peer.send(message);
            QTRY_VERIFY_WITH_TIMEOUT(f.pane.lineCount() > before, kWaitMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.pane.lines(), lines, kWaitMs);
    }
};

QTEST_GUILESS_MAIN(ClientForgedLinesTest)
#include "tst_client_forgedlines.moc"
