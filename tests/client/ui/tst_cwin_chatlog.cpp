// Clear Chat, the exit and the chat logs, as the client's window writes them:
// each line as it is shown, each conversation to its own log.

#include "client/core/clientcore.h"
#include "common/net/protocol.h"
#include "tests/client/ui/cwinfixture.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// A log as text, a character a byte.
QString text(const QString &path)
{
    return QString::fromLatin1(readFile(path));
}

} // namespace

class WindowChatLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { removeSetupFile(); }

    void clearChatLogsBeforeClearingAndExitLogsTheRest()
    {
        QTemporaryDir logs;
        QVERIFY(logs.isValid());
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.settings().LogOn = QStringLiteral("1");
        f.settings().LogDirectory = logs.path();
        // A conversation with bob, as a peer session begins one.
        Q_EMIT f.w().session().conversationStarted();
        f.w().session().setRemoteName(QStringLiteral("bob"));

        f.pane().append(QStringLiteral("first\r\n"));
        f.activate(QStringLiteral("Clearpic"));
        QCOMPARE(f.pane().plainText(), QString());
        f.pane().append(QStringLiteral("second\r\n"));
        f.activate(QStringLiteral("mnubufclr"));
        f.w().close();

        QCOMPARE(text(QDir(logs.path()).filePath(QStringLiteral("bob.log"))),
                 QStringLiteral("first\r\n\r\nsecond\r\n\r\n\r\n"));
    }

    // A session through a server, then one with a peer: each conversation's
    // lines are in its own log, and the peer's log holds nothing of the
    // server's chat (a private message in it least of all).
    void eachConversationIsLoggedApart()
    {
        QTemporaryDir logs;
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.settings().LogOn = QStringLiteral("1");
        f.settings().LogDirectory = logs.path();

        FakeChatServer server(QStringLiteral("\u00b6Stat\u00b6*** Welcome"));
        QVERIFY(f.connectTo(server));
        QTRY_VERIFY_WITH_TIMEOUT(f.w().session().MultiMode(), kWaitMs);
        server.send(QStringLiteral("\u00b6NMsg\u00b6Msg From alice : the key is under the mat"));
        QTRY_VERIFY_WITH_TIMEOUT(f.pane().plainText().contains(QStringLiteral("under the mat")), kWaitMs);
        f.w().session().disconnectClicked();

        FakeChatServer peer;
        QVERIFY(f.connectTo(peer));
        peer.send(QStringLiteral("\u00a5/nick carol"));
        QTRY_COMPARE_WITH_TIMEOUT(f.w().session().RemoteName(), QStringLiteral("carol"), kWaitMs);
        peer.send(QStringLiteral("\u00a5hi, it is carol"));
        QTRY_VERIFY_WITH_TIMEOUT(f.pane().plainText().contains(QStringLiteral("it is carol")), kWaitMs);
        f.w().close();

        const QString multi = text(QDir(logs.path()).filePath(QStringLiteral("Multi.log")));
        const QString carol = text(QDir(logs.path()).filePath(QStringLiteral("carol.log")));
        QVERIFY2(multi.contains(QStringLiteral("under the mat")), qPrintable(multi));
        QVERIFY2(multi.startsWith(QStringLiteral("*** Connecting To 127.0.0.1\r\n")), qPrintable(multi));
        QVERIFY(!multi.contains(QStringLiteral("carol")));
        QVERIFY(multi.endsWith(QStringLiteral("\r\n\r\n")));
        QVERIFY2(carol.startsWith(QStringLiteral("*** Connecting To 127.0.0.1\r\n")), qPrintable(carol));
        QVERIFY(carol.contains(QStringLiteral("<carol> hi, it is carol\r\n")));
        QVERIFY(!carol.contains(QStringLiteral("under the mat")));
        QVERIFY(carol.endsWith(QStringLiteral("\r\n\r\n")));
    }

    // Lines reach the log as they are shown, so a pane that lets its oldest
    // lines go loses nothing: the log ends up holding exactly what a pane
    // without a limit writes at Clear Chat and exit. With logging off
    // nothing is written.
    void fullPaneLogsWhatAnUnboundedPaneWould_data()
    {
        QTest::addColumn<QString>("logOn");
        QTest::newRow("logging on") << QStringLiteral("1");
        QTest::newRow("logging off") << QStringLiteral("0");
    }
    void fullPaneLogsWhatAnUnboundedPaneWould()
    {
        QFETCH(QString, logOn);
        constexpr qsizetype kSmallLimit = 3'000;

        const auto logOf = [&](qsizetype limit) {
            QTemporaryDir logs;
            WindowFixture f;
            if (!f.w().Load())
                return QStringLiteral("<not loaded>");
            f.settings().LogOn = logOn;
            f.settings().LogDirectory = logs.path();
            Q_EMIT f.w().session().conversationStarted();
            f.w().session().setRemoteName(QStringLiteral("bob"));
            f.pane().setCharacterLimit(limit);
            const auto say = [&](int i) {
                const QString line =
                    QStringLiteral("<bob> line %1, h\u00e4 ").arg(i) + QStringLiteral("w").repeated(i % 90);
                Pane::appendLine(f.pane(), BgrColour::Black, i % 7 == 0, line);
                return f.pane().plainText().endsWith(line + QStringLiteral("\r\n"))
                       && f.pane().heldCharacters() <= limit;
            };
            for (int i = 0; i < 200; ++i) {
                if (!say(i))
                    return QStringLiteral("<newest line not shown, or pane over its limit>");
            }
            f.activate(QStringLiteral("Clearpic"));
            for (int i = 200; i < 300; ++i) {
                if (!say(i))
                    return QStringLiteral("<newest line not shown, or pane over its limit>");
            }
            f.w().close();
            return text(QDir(logs.path()).filePath(QStringLiteral("bob.log")));
        };

        const QString unbounded = logOf(ChatPane::kMaxCharacters);
        QCOMPARE(logOf(kSmallLimit), unbounded);
        QCOMPARE(unbounded.startsWith(QStringLiteral("<bob> line 0, h\u00e4 \r\n")), logOn == u"1");
    }

    void missingLogFolderSaysSoAndStillClears()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.settings().LogOn = QStringLiteral("1");
        f.settings().LogDirectory = QDir::current().filePath(QStringLiteral("no-such-folder"));
        f.pane().append(QStringLiteral("lost\r\n"));

        QString caption;
        ModalDriver::onNext([&](QWidget *modal) {
            caption = modal->windowTitle();
            modal->close();
        });
        f.activate(QStringLiteral("Clearpic"));
        QCOMPARE(caption, QStringLiteral("No Log"));
        QCOMPARE(f.pane().plainText(), QString());
    }
};

QTEST_MAIN(WindowChatLogTest)
#include "tst_cwin_chatlog.moc"
