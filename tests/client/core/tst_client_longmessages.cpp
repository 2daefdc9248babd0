#include "client/settings/clientchatlog.h"
#include "common/core/linebreaks.h"
#include "common/net/tcppath.h"
#include "tests/support/corefixture.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

const QString kWelcome = QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!");

// A chat line of `length` letters, different for every line, so a lost or
// repeated piece shows.
QString lineText(int index, int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + (index + i) % 26);
    return text;
}

// What the pane shows of a stream of chat lines, whatever pieces they came in
// and however they were joined: their characters, in order. A piece that
// came on its own is shown on a continuation line of its own.
QString charactersShown(QString paneText)
{
    return paneText.remove(Pane::LineEnd + LineBreaks::ContinuationMark)
        .remove(QStringLiteral("\r\n"))
        .remove(QStringLiteral("¶Text¶"));
}

// A server on a thread of its own, so it goes on sending while the client is
// busy: it greets the one client it accepts, waits for its name, then sends
// each message in one write, `gapMs` apart.
class PacedServerThread : public QThread
{
public:
    PacedServerThread(const QString &greeting, const QStringList &messages, int gapMs)
        : m_greeting(greeting)
        , m_messages(messages)
        , m_gapMs(gapMs)
    {
    }
    ~PacedServerThread() override
    {
        m_mayClose.release();
        wait();
    }

    bool waitUntilListening() { return m_listening.tryAcquire(1, kWaitMs); }
    bool hasSentAll() const { return m_sent.available() > 0; }
    quint16 port() const { return m_port; }

protected:
    void run() override
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0))
            return;
        m_port = server.serverPort();
        m_listening.release();
        if (!server.waitForNewConnection(kWaitMs))
            return;
        std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
        client->write(Cp1252::encode(m_greeting));
        if (!client->waitForBytesWritten(kWaitMs) || !client->waitForReadyRead(kWaitMs))
            return;
        for (const QString &message : m_messages) {
            QThread::msleep(m_gapMs);
            client->write(Cp1252::encode(message));
            while (client->bytesToWrite() > 0) {
                if (!client->waitForBytesWritten(kWaitMs))
                    return;
            }
        }
        // The connection stays open: its close would add the session's end
        // lines to the pane.
        m_sent.release();
        m_mayClose.acquire();
    }

private:
    QString m_greeting;
    QStringList m_messages;
    int m_gapMs;
    std::atomic<quint16> m_port = 0;
    QSemaphore m_listening;
    QSemaphore m_sent;
    QSemaphore m_mayClose;
};

} // namespace

// Long server messages that arrive faster than the client shows them, or in
// pieces: the client never drops a character it received.
class ClientLongMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longLinesFasterThanThePaneShowsThemAllReachThePaneAndTheLog()
    {
        CoreFixture f;
        // The window lays out a long line slower than the server sends them.
        f.pane.setDelayPerLongAppend(100);
        constexpr int kLines = 60;
        constexpr int kLength = 20000;
        QStringList messages;
        QString expected;
        for (int i = 0; i < kLines; ++i) {
            messages << QStringLiteral("¶Text¶<bob> ") + lineText(i, kLength);
            expected += QStringLiteral("<bob> ") + lineText(i, kLength);
        }
        PacedServerThread server(kWelcome, messages, 10);
        server.start();
        QVERIFY(server.waitUntilListening());
        f.settings.PortNumber = QString::number(server.port());
        f.session().Connect();
        QTRY_VERIFY_WITH_TIMEOUT(f.session().MultiMode(), kWaitMs);
        // The lines follow the name the session announces a second later.
        f.pane.clear();

        QTRY_VERIFY_WITH_TIMEOUT(server.hasSentAll(), kWaitMs * 6);
        QTRY_COMPARE_WITH_TIMEOUT(charactersShown(f.pane.plainText()).size(), expected.size(), kWaitMs * 6);
        QCOMPARE(charactersShown(f.pane.plainText()), expected);

        QTemporaryDir logs;
        QVERIFY(logs.isValid());
        f.settings.LogOn = QStringLiteral("1");
        f.settings.LogDirectory = logs.path();
        ClientChatLog chatLog(f.settings);
        chatLog.conversationStarted();
        chatLog.remoteNamed(f.session().RemoteName());
        const ClientChatLog::Result logged = chatLog.endEntry(f.pane.plainText());
        QCOMPARE(logged.outcome, ClientChatLog::Outcome::Written);
        QFile log(logged.path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(charactersShown(Cp1252::decode(log.readAll())), expected);
    }

    void aLineThatArrivesInPiecesIsShownWholeInItsColour()
    {
        CoreFixture f;
        FakeChatServer server(kWelcome);
        QVERIFY(f.joinServer(server));
        f.pane.clear();

        // Pieces further apart than any wait for the rest of a message: the
        // later ones begin inside it.
        const QString text = lineText(0, 3000);
        const QString message = QStringLiteral("¶Text¶<bob> ") + text;
        server.send(message.left(1000));
        QTimer::singleShot(100, &server, [&] { server.send(message.mid(1000, 1000)); });
        QTimer::singleShot(200, &server, [&] { server.send(message.mid(2000)); });

        const QString shown = QStringLiteral("<bob> ") + text;
        QTRY_COMPARE_WITH_TIMEOUT(charactersShown(f.pane.plainText()), shown, kWaitMs);
        for (const RecordingPane::Run &run : f.pane.runs())
            QCOMPARE(run.colour, CoreFixture::RemoteTextColour);
    }

    void aLineThatStallsAfterWholeSegmentsIsShownWholeWithItsTagsAsText()
    {
        // A line as a slow link delivers it: whole segments, then a pause,
        // then the rest, which a hostile sender began with a tag.
        CoreFixture f;
        FakeChatServer server(kWelcome);
        QVERIFY(server.setSegmentBytes(524));
        QVERIFY(f.joinServer(server));
        f.pane.clear();
        const qsizetype segment = TcpPath::segmentBytes(server.latestDescriptor());
        QVERIFY(segment > 0 && segment <= 524);

        const QString head = QStringLiteral("¶Text¶<mallory> ");
        const QString text = lineText(0, int(4 * segment - head.size()));
        const QString rest = QStringLiteral("¶Kick¶ and ¶Op4U¶ and ¶Stat¶*** alice Has Been Given Operator Status.");
        server.send(head + text);
        QTimer::singleShot(300, &server, [&] { server.send(rest); });

        const QString shown = QStringLiteral("<mallory> ") + text + rest;
        QTRY_COMPARE_WITH_TIMEOUT(f.pane.lastLine(), shown, kWaitMs);
        QVERIFY(f.session().isConnected());
        QVERIFY(!f.session().isShown(ChatSession::Picture::pickick));
        QCOMPARE(f.pane.lineCount(), 1);
    }
};

QTEST_MAIN(ClientLongMessagesTest)
#include "tst_client_longmessages.moc"
