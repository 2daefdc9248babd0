// A browser's WebSocket is one more slot: it chats with the wire clients
// both ways in Unicode, is refused what the wire cannot carry, and is held
// to every rule a wire client is held to.

#include "common/net/cp1252.h"
#include "server/core/banlist.h"
#include "server/core/passwordguard.h"
#include "tests/support/webserverfixture.h"

#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// 0xB6 is the pilcrow in Windows-1252, the sign set before and after a message's tag. On the web
// side the same tag reads ¶Stat¶.
const QByteArray kStat = "\xB6Stat\xB6";

// Gives the bytes a wire client should see for a Unicode text, one byte for each character that
// Windows-1252 has.
QByteArray wire(const QString &text)
{
    return Cp1252::encode(text);
}

// An upgrade request for /chat on `port` with the page's own Origin.
QByteArray upgradeRequest(quint16 port)
{
    // The port belongs to the host, and Host and Origin must agree for the upgrade to be accepted,
    // so both are built from this one value.
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    return "GET /chat HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host
           + "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
}

// A client's text frame, masked as a browser masks it.
QByteArray maskedTextFrame(const QByteArray &payload)
{
    QByteArray frame;
    // 0x81 is the final-fragment bit with opcode 1, text: the message fits in a single frame.
    frame.append(char(0x81));
    // Up to 125 bytes the length sits in the second byte beside the mask bit 0x80; "/nick slow"
    // has 10 bytes and gives 0x8A.
    if (payload.size() < 126) {
        frame.append(char(0x80 | payload.size()));
    } else {
        // 126 announces a 16-bit length, high byte first, so 300 becomes 0x01 0x2C. This form ends
        // at 65535 bytes, which is the most a payload given here may have.
        frame.append(char(0x80 | 126));
        frame.append(char(payload.size() >> 8));
        frame.append(char(payload.size() & 0xFF));
    }
    // The protocol demands masking from clients but not a particular key. The key goes ahead of
    // the data, and payload byte i is XORed with key byte i % 4.
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    frame.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(char(payload[i] ^ mask[i % 4]));
    return frame;
}

// The usual room: bob on the wire and ann in a browser, both named.
struct Room
{
    // Both stay null until enterRoom() fills them, and neither is deleted through this struct.
    TestClient *bob = nullptr;
    WebTestClient *web = nullptr;
};

// Starts the server, then brings in bob before ann. False means some step failed; ann is not tried
// without bob, and `room` may then be half filled.
bool enterRoom(WebServerFixture &fx, Room &room)
{
    if (!fx.start())
        return false;
    room.bob = fx.connectNamed("bob");
    room.web = room.bob ? fx.joinWeb(QStringLiteral("ann")) : nullptr;
    return room.web != nullptr;
}

} // namespace

// The tests share one pattern: take a mark, act, then wait for text that came after the mark. A
// mark taken after the action could miss an answer that had already arrived.
class WebSocketsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWebUserAndWireClientsChatBothWays()
    {
        WebServerFixture fx;
        QVERIFY(fx.start());
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(bob);
        // Taken before the web user joins, so the join notice falls after it.
        qsizetype bobMark = bob->mark();
        WebTestClient *web = fx.joinWeb(QStringLiteral("wéb"));
        QVERIFY(web);
        QVERIFY(bob->waitFor(kStat + wire(QStringLiteral("*** wéb Has Joined Multi Server.")), bobMark));

        // Unicode in the frame, Windows-1252 on the wire, and back.
        qsizetype webMark = web->mark();
        web->send(QStringLiteral("café € “quoted”"));
        // Others get the line under the tag Text, the sender gets it back under YTxt, so the two
        // waits look for different tags.
        QVERIFY(bob->waitFor(wire(QStringLiteral("¶Text¶<wéb> café € “quoted”")), bobMark));
        QVERIFY(web->waitFor(QStringLiteral("¶YTxt¶<wéb> café € “quoted”"), webMark));

        webMark = web->mark();
        QVERIFY(fx.sendHandled(bob, wire(QStringLiteral("Grüße, ½ ‰"))));
        QVERIFY(web->waitFor(QStringLiteral("¶Text¶<bob> Grüße, ½ ‰"), webMark));
        // A private message reaches the web user under its own tag, with the accented name found
        // from its Windows-1252 byte.
        QVERIFY(fx.sendHandled(bob, wire(QStringLiteral("/msg wéb leise"))));
        QVERIFY(web->waitFor(QStringLiteral("¶NMsg¶Msg From bob : leise"), webMark));

        // Each frame is one message, however close together they come.
        bobMark = bob->mark();
        // Sent without waiting in between, so the frames may well reach the server in one read.
        for (const QString &line : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            web->send(line);
        // The literal is split after \xE9 because a hex escape runs on as long as hex digits
        // follow, and the b of the name would be taken as one.
        QVERIFY(bob->waitFor("<w\xE9"
                             "b> three",
                             bobMark));
        // Everything since the mark is compared exactly, which proves the order and that no line
        // was joined, lost or doubled.
        const QByteArray got = fx.settle(bob, bobMark);
        QCOMPARE(got, QByteArray("\xB6Text\xB6<w\xE9"
                                 "b> one\xB6Text\xB6<w\xE9"
                                 "b> two\xB6Text\xB6<w\xE9"
                                 "b> three"));

        web->close();
        QVERIFY(bob->waitFor(kStat + wire(QStringLiteral("*** wéb Has Left Multi Server.")), bobMark));
    }

    void aFrameTheWireCannotCarryGoesNowhereAndItsSenderIsTold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        // The note names a character by its code point and speaks of It for one and Them for
        // several.
        QTest::newRow("one character") << QStringLiteral("done ✓") << QStringLiteral("Carry U+2713. Replace It ");
        // The emoji is a surrogate pair, two units in a QString, but has to be reported as the
        // single code point U+1F600.
        QTest::newRow("outside the basic plane")
            << QStringLiteral("😀 and ✓") << QStringLiteral("Carry U+1F600, U+2713. Replace Them ");
        // Commands are held to the same rule as plain text: a nickname or private message with
        // such a character is turned down whole.
        QTest::newRow("in a name") << QStringLiteral("/nick ✓x") << QStringLiteral("Carry U+2713.");
        QTest::newRow("in a private message") << QStringLiteral("/msg bob ✓") << QStringLiteral("Carry U+2713.");
    }

    void aFrameTheWireCannotCarryGoesNowhereAndItsSenderIsTold()
    {
        QFETCH(QString, text);
        QFETCH(QString, note);
        WebServerFixture fx;
        Room room;
        QVERIFY(enterRoom(fx, room));
        auto [bob, web] = room;
        const qsizetype bobMark = bob->mark();
        const qsizetype webMark = web->mark();
        // The number of lines dispatched so far; it must be the same after the refusal.
        const qsizetype handled = fx.handled().size();

        web->send(text);
        QVERIFY(web->waitFor(QStringLiteral("¶Stat¶*** Not Sent: The Chat Cannot Carry "), webMark));
        QVERIFY2(web->hasFrame(note, webMark), qPrintable(web->frames().join(u'|')));
        // Nothing of it reached the dispatcher, nor anyone else.
        QCOMPARE(fx.handled().size(), handled);
        // A second, plain line shows that the connection lives on. Since it is all bob receives
        // after his mark, nothing of the refused text can have slipped through.
        web->send(QStringLiteral("after"));
        QVERIFY(bob->waitFor("<ann> after", bobMark));
        QCOMPARE(fx.settle(bob, bobMark), QByteArray("\xB6Text\xB6<ann> after"));
    }

    void malformedFramesCloseOnlyTheirConnection_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("code");
        QTest::newRow("a binary frame") << true << int(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
        QTest::newRow("a frame beyond the largest message") << false << int(QWebSocketProtocol::CloseCodeTooMuchData);
    }

    void malformedFramesCloseOnlyTheirConnection()
    {
        QFETCH(bool, binary);
        QFETCH(int, code);
        WebServerFixture fx;
        Room room;
        QVERIFY(enterRoom(fx, room));
        auto [bob, web] = room;
        // A second web user, who has to go on chatting after ann's connection is closed.
        WebTestClient *other = fx.joinWeb(QStringLiteral("cy"));
        QVERIFY(other);
        const qsizetype bobMark = bob->mark();

        // The long text has one and a half times MaxMessageLength characters plus one, and € takes
        // three bytes in UTF-8, so the frame has about four and a half times that many bytes.
        if (binary)
            web->sendBinary("\x00\x01\x02");
        else
            web->send(QString(3 * Wire::MaxMessageLength / 2 + 1, QChar(u'€')));
        QVERIFY(web->waitForClose());
        // The code tells the two causes apart: 1003 for a kind of data not accepted, 1009 for a
        // message too big.
        QCOMPARE(int(web->closeCode()), code);
        QVERIFY(bob->waitFor(kStat + "*** ann Has Left Multi Server.", bobMark));
        other->send(QStringLiteral("still here"));
        QVERIFY(bob->waitFor("<cy> still here", bobMark));
    }

    void theLongestMessageArrivesWhole()
    {
        WebServerFixture fx;
        Room room;
        QVERIFY(enterRoom(fx, room));
        auto [bob, web] = room;
        const qsizetype bobMark = bob->mark();
        // Three bytes of UTF-8 each: the largest frame the page sends.
        const QString text(Wire::MaxTextLength, QChar(u'€'));
        web->send(text);
        // 0x80 is € in Windows-1252. This waits for the start of the text, and settle() then
        // collects the rest.
        QVERIFY(bob->waitFor("<ann> \x80", bobMark));
        // On the wire each € is one byte, so MaxTextLength characters come to as many bytes, a
        // third of what the frame carried.
        QCOMPARE(payloads(fx.settle(bob, bobMark), "\xB6Text\xB6<ann> "), wire(text));
    }

    void oneAddressHoldsOneShareWhateverTheTransport()
    {
        WebServerFixture fx;
        // Bob and a client without a name use up both places, so the web user is the third from
        // the same address.
        fx.settings.preferences.connectionsPerAddress = 2;
        QVERIFY(fx.start());
        QVERIFY(fx.connectNamed("bob") && fx.connectClient());
        WebTestClient *web = fx.openWeb();
        // The upgrade itself succeeds: the refusal is sent as a chat frame, which a browser can
        // show, and not as an HTTP status.
        QVERIFY(web->isOpen());
        QVERIFY(web->waitFor(QStringLiteral("¶Extr¶")));
        // The refusal is the sole frame; no welcome comes before or after it.
        QCOMPARE(web->frames().size(), 1);
    }

    void aWebSocketThatTakesNoNameIsClosed()
    {
        ServerLimits limits;
        // Short enough for the test to sit out the server's wait for a name.
        limits.nameWaitMs = 300;
        WebServerFixture fx(limits);
        QVERIFY(fx.start());
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(bob);
        const qsizetype bobMark = bob->mark();
        // openWeb() connects without giving a name, unlike joinWeb(), so the time limit runs on.
        WebTestClient *web = fx.openWeb();
        QVERIFY(web->waitFor(QStringLiteral("Welcome")));
        QVERIFY(web->waitForClose());
        // Having no name yet, the slot leaves under the placeholder Connecting.
        QVERIFY(bob->waitFor(kStat + "*** Connecting Has Left Multi Server.", bobMark));
    }

    void aWebFlooderIsCut()
    {
        ServerLimits limits;
        // With the 400-byte lines sent below, the burst covers five lines; after that, 500 bytes a
        // second allow little more than one.
        limits.chatBurstBytes = 2000;
        limits.chatBytesPerSecond = 500;
        limits.floodCutMs = 800;
        WebServerFixture fx(limits);
        Room room;
        QVERIFY(enterRoom(fx, room));
        auto [bob, web] = room;
        const qsizetype bobMark = bob->mark();
        QTimer pump;
        pump.setInterval(2 * ServerLimits::kTickMs);
        // The timer sends while the wait below runs the event loop. With the client as context,
        // the connection ends if the client is destroyed.
        connect(&pump, &QTimer::timeout, web, [web] { web->send(QString(400, u'f')); });
        pump.start();
        // The result is kept and checked after the timer has stopped, since a failing check
        // returns from the test at once.
        const bool cut = bob->waitFor(kStat + "*** ann Has Left Multi Server.", bobMark, 20'000);
        pump.stop();
        QVERIFY(cut);
        QVERIFY(web->waitForClose());
    }

    void aWebSocketThatKeepsGuessingThePasswordIsClosed()
    {
        ServerLimits limits;
        limits.passwordGuesses.firstBackoffMs = 60'000;
        limits.passwordGuesses.maxBackoffMs = 240'000;
        limits.passwordGuesses.burstQuietMs = 300;
        WebServerFixture fx(limits);
        fx.settings.OperatorsEnabled = QStringLiteral("1");
        fx.settings.OperatorPassword = QStringLiteral("Sesame-42");
        QVERIFY(fx.start());
        WebTestClient *web = fx.joinWeb(QStringLiteral("eve"));
        QVERIFY(web);
        for (int i = 1; i <= PasswordGuessLimits::kGuessesBeforeCut; ++i) {
            const qsizetype mark = web->mark();
            web->send(QStringLiteral("/op guess%1").arg(i));
            // Every guess before the last is answered, and waiting for that answer keeps the
            // guesses apart. The last one is met with the close, so no answer is awaited for it.
            if (i < PasswordGuessLimits::kGuessesBeforeCut)
                QVERIFY(web->waitFor(QStringLiteral("Password"), mark));
        }
        QVERIFY(web->waitForClose());
        // Looks through all frames since the connection began: operator rights were not granted at
        // any point.
        QVERIFY(!web->hasFrame(QStringLiteral("¶Op4U¶")));
    }

    void aBannedAddressIsRefusedAtTheUpgrade()
    {
        WebServerFixture fx;
        QVERIFY(fx.start());
        fx.core().banList().add(QStringLiteral("mallory"), QStringLiteral("127.0.0.1"));
        WebTestClient *web = fx.openWeb();
        // Refused during the handshake, the socket does not open, so there is no chat frame to
        // carry a reason.
        QVERIFY(!web->isOpen());
        QVERIFY(web->frames().isEmpty());
        // The refused attempt must not take up a place in the address's share either.
        QCOMPARE(fx.slotTable().connectionsFrom(QStringLiteral("127.0.0.1")), 0);
    }

    void aKickedWebUserGetsNothingAfterTheKick()
    {
        WebServerFixture fx;
        Room room;
        QVERIFY(enterRoom(fx, room));
        auto [bob, web] = room;
        const qsizetype webMark = web->mark();
        const qsizetype bobMark = bob->mark();
        // He ignores the kick, as a hostile client would.
        fx.core().panel().selectSlot(fx.slotTable().findByName(QStringLiteral("ann"), Qt::CaseSensitive).value(0));
        fx.core().controls().kickSelected();
        QVERIFY(web->waitFor(QStringLiteral("¶Kick¶"), webMark));
        // Chat made after the kick is what would reach ann if the server still sent to her.
        QVERIFY(fx.sendHandled(bob, "after the kick"));
        QVERIFY(bob->waitFor("<bob> after the kick", bobMark));
        // Lets everything outstanding arrive before ann's last frame is looked at; without it a
        // late frame could be missed.
        fx.settle(bob, bobMark);
        QCOMPARE(web->frames().last(), QStringLiteral("¶Kick¶"));
        web->send(QStringLiteral("can anyone hear me"));
        // The client does not close by itself, so it is the server that ends the connection,
        // within 20 seconds.
        QVERIFY(web->waitForClose(20'000));
        QVERIFY(!bob->hasReceived("can anyone hear me", bobMark));
    }

    void aWebSocketThatStopsReadingIsCut()
    {
        ServerLimits limits;
        limits.sendStallMs = 500;
        WebServerFixture fx(limits);
        QVERIFY(fx.start());
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(bob);
        // A raw socket in place of the web client, because the test must stop reading at the
        // socket itself. The upgrade and the frame are therefore written by hand.
        TestClient slow;
        QVERIFY(slow.connectTo(fx.webPort()));
        slow.send(upgradeRequest(fx.webPort()));
        QVERIFY(slow.waitFor("101 Switching Protocols"));
        QVERIFY(slow.waitFor("Welcome"));
        slow.send(maskedTextFrame("/nick slow"));
        // The list of users marks the end of the join. Reading stops after it, so the stall falls
        // on a named user whose leaving bob can see.
        QVERIFY(slow.waitFor("Current Users"));
        slow.stopReading();
        const qsizetype bobMark = bob->mark();
        // Up to 40 lines of 20000 bytes, 800000 in all, are to fill the socket buffers until the
        // server's writes to the silent client stall. The loop ends early once the client has been
        // cut.
        const QByteArray line(20'000, 'x');
        for (int i = 0; i < 40 && !bob->hasReceived("slow Has Left", bobMark); ++i)
            QVERIFY(fx.sendHandled(bob, line));
        QVERIFY(bob->waitFor(kStat + "*** slow Has Left Multi Server.", bobMark, 20'000));
    }
};

// A main without a GUI is enough here, as these tests use sockets and timers but no widgets.
QTEST_GUILESS_MAIN(WebSocketsTest)
#include "tst_server_websockets.moc"
