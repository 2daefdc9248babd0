/*
 * Feeds incoming messages to the client's dispatcher and checks what they cause: lines in the
 * recording pane with colour and weight, session mode, operator pictures, sound commands and
 * signals. Some tests call dispatch() directly and check at once; others send through a
 * FakeChatServer and wait with the QTRY macros, since the text then crosses a socket. Each _data
 * slot fills the rows that its namesake reads with QFETCH. Every test builds its own core, so no
 * session state passes from one to the next.
 */
#include "common/core/linebreaks.h"
#include "tests/support/corefixture.h"

#include <QSignalSpy>

using Picture = ChatSession::Picture;

// Lets QTest hold this type in a data column; piecesOfAMessage_data() adds one and
// piecesOfAMessage() fetches it.
Q_DECLARE_METATYPE(MessageAssembler::Follows)

namespace {

// Greets the client in tests that need a joined server session before their own message.
// serverTags() does without it, so the row's own message has to switch the session to Multi.
const QString kWelcome = QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!");

// Which operator pictures are shown: "picop", "picmsg", "pickick" joined by spaces.
QString operatorPictures(const ChatSession &session)
{
    // The order is fixed, so a test can compare the whole set as one text: picop and picmsg give
    // "picop picmsg", and no picture at all gives "".
    QStringList shown;
    if (session.isShown(Picture::picop))
        shown << "picop";
    if (session.isShown(Picture::picmsg))
        shown << "picmsg";
    if (session.isShown(Picture::pickick))
        shown << "pickick";
    return shown.join(' ');
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from its slot, so later lines may lean on earlier ones: the
// size of a list is compared before its entries are read.
class ClientDispatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- peer protocol

    void peerMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("remoteName"); // after the message
        QTest::addColumn<QString>("line");       // empty: nothing shown

        QTest::newRow("name") << "¥/nick bob"
                              << "bob"
                              << "*** Remote Changed Name To bob";
        // The name command is matched in any letter case, unlike the server's tags, where "¶stat¶"
        // is not "¶Stat¶".
        QTest::newRow("name command in capitals") << "¥/NICK bob"
                                                  << "bob"
                                                  << "*** Remote Changed Name To bob";
        QTest::newRow("long name taken whole") << "¥/nick abcdefghijkl"
                                               << "abcdefghijkl"
                                               << "*** Remote Changed Name To abcdefghijkl";
        // The blank belongs to the prefix, so what remains is an empty name. It is accepted, and
        // the line ends in the blank after "To".
        QTest::newRow("empty name") << "¥/nick "
                                    << ""
                                    << "*** Remote Changed Name To ";
        // A command counts only at the very start. One leading marker is taken off and the rest is
        // shown as it came, a later marker included.
        QTest::newRow("prefix further on is chat") << "¥hello¥/nick bob"
                                                   << "Remote"
                                                   << "<Remote> hello¥/nick bob";
        // A second prefix turns the whole message into chat: neither "bob" nor "eve" becomes the
        // name, and just the first marker is removed.
        QTest::newRow("prefix twice is chat") << "¥/nick bob¥/nick eve"
                                              << "Remote"
                                              << "<Remote> /nick bob¥/nick eve";
        QTest::newRow("prefix without its blank is chat") << "¥/nickbob"
                                                          << "Remote"
                                                          << "<Remote> /nickbob";
        // Empty chat text still makes a line, with the name and its blank but nothing after them.
        QTest::newRow("marker alone") << "¥"
                                      << "Remote"
                                      << "<Remote> ";
        // An offer has to be the whole message; one more letter after it makes it chat and no
        // signal is sent.
        QTest::newRow("offer with a tail is chat") << "¥FileSendReq¥x"
                                                   << "Remote"
                                                   << "<Remote> FileSendReq¥x";
        // The pane stays empty here, so its last line compares equal to the empty text.
        QTest::newRow("no marker is ignored") << "hello"
                                              << "Remote"
                                              << "";
        // The wake-up text is compared exactly, and without the peer marker it cannot be chat
        // either, so nothing is shown.
        QTest::newRow("wake-up in capitals is ignored") << "ÄÄWAK3ÄÄ"
                                                        << "Remote"
                                                        << "";
    }
    void peerMessages()
    {
        QFETCH(QString, message);
        QFETCH(QString, remoteName);
        QFETCH(QString, line);
        CoreFixture f;
        QSignalSpy receive(&f.core.dispatcher(), &IncomingDispatcher::startReceiveRequested);
        QSignalSpy game(&f.core.dispatcher(), &IncomingDispatcher::startTicTacToeRequested);

        f.core.dispatcher().dispatch(message);
        QCOMPARE(f.session().RemoteName(), remoteName);
        QCOMPARE(f.pane.lastLine(), line);
        // No peer message may switch the session into server mode, whatever its text.
        QVERIFY(!f.session().MultiMode());
        // The sum is zero only if neither signal was sent, so one comparison covers both.
        QCOMPARE(receive.size() + game.size(), 0);
        // Just the status lines are checked for colour and weight here; the runs of a chat line
        // are checked in peerChatLineRuns().
        if (line.startsWith("***")) {
            QCOMPARE(f.pane.runHolding(line)->colour, CoreFixture::ServerColour);
            QVERIFY(f.pane.runHolding(line)->bold);
        }
    }

    void peerChatLineRuns()
    {
        CoreFixture f;
        // Sets the empty name first, so the name part of the chat line is reduced to "<> ".
        // Clearing the pane then removes the rename line, which would otherwise add to the runs
        // counted below.
        f.core.dispatcher().dispatch("¥/nick ");
        f.pane.clear();
        f.core.dispatcher().dispatch("¥hi there");
        const QList<RecordingPane::Run> runs = f.pane.runs();
        // A chat line is written in two parts: the bracketed name with its blank in bold, then the
        // text with its line end in plain weight.
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].text, QString("<> "));
        QCOMPARE(runs[0].colour, CoreFixture::RemoteNameColour);
        QVERIFY(runs[0].bold);
        QCOMPARE(runs[1].text, QString("hi there\r\n"));
        QCOMPARE(runs[1].colour, CoreFixture::RemoteTextColour);
        QVERIFY(!runs[1].bold);
    }

    void messageLongerThan32767IsOneMessage()
    {
        CoreFixture f;
        // 100000 is beyond both 32767 and 65535, so a length held in 16 bits, signed or not, would
        // cut or split the line.
        const QString text(100000, 'a');
        f.core.dispatcher().dispatch("¥" + text);
        QCOMPARE(f.pane.lines(), QStringList{"<Remote> " + text});
    }

    void longReadOverTheConnectionIsShownWhole()
    {
        FakeChatServer peer;
        CoreFixture f;
        QVERIFY(f.joinPeer(peer));
        // A text this long can reach the client in several reads. The whole line has to appear as
        // one, so a line cut at a read would not match.
        const QString text(40000, 'b');
        peer.send("¥" + text);
        QTRY_VERIFY_WITH_TIMEOUT(f.pane.hasLine("<Remote> " + text), kWaitMs);
    }

    void fileOfferFromPeer()
    {
        FakeChatServer peer;
        CoreFixture f;
        QVERIFY(f.joinPeer(peer));
        QSignalSpy receive(&f.core.dispatcher(), &IncomingDispatcher::startReceiveRequested);
        // Counted after joining, which may write lines of its own; the offer itself must add none,
        // only the signal.
        const qsizetype linesBefore = f.pane.lines().size();
        peer.send("¥FileSendReq¥");
        QTRY_COMPARE_WITH_TIMEOUT(receive.size(), 1, kWaitMs);
        // The peer's offer holds no address, yet the signal must carry one along with the port. An
        // offer through a server brings the address in its text, as fileOfferThroughServer()
        // shows.
        QCOMPARE(receive.first().at(0).toString(), QString("127.0.0.1"));
        QCOMPARE(receive.first().at(1).value<quint16>(), quint16(4445));
        QCOMPARE(f.pane.lines().size(), linesBefore);
    }

    void gameInvitation()
    {
        CoreFixture f;
        QSignalSpy game(&f.core.dispatcher(), &IncomingDispatcher::startTicTacToeRequested);
        // The invitation leads to exactly one signal with the argument 2, and leaves the pane
        // empty.
        f.core.dispatcher().dispatch("ääTTTää");
        QCOMPARE(game.size(), 1);
        QCOMPARE(game.first().at(0).toInt(), 2);
        QVERIFY(f.pane.lines().isEmpty());
    }

    void wakeUp_data()
    {
        QTest::addColumn<QString>("soundOn");
        QTest::addColumn<QStringList>("commands");
        // The order matters: the player is closed before it is given the file, and opened and
        // rewound before it plays. With the sound off the line is still shown, but no command is
        // sent.
        QTest::newRow("sound on") << "1" << QStringList{"Close", "File:/snd/bell.wav", "Open", "Prev", "Play"};
        QTest::newRow("sound off") << "0" << QStringList{};
    }
    void wakeUp()
    {
        QFETCH(QString, soundOn);
        QFETCH(QStringList, commands);
        CoreFixture f;
        f.settings.SoundOn = soundOn;
        f.settings.WakeUpSoundFile = "/snd/bell.wav";
        // Keeps the pane as it was when the player got its first command, which proves that the
        // line is shown before the sound starts. The order could not be seen from the final state.
        QStringList paneAtFirstCommand;
        f.player.onCommand = [&] {
            if (paneAtFirstCommand.isEmpty())
                paneAtFirstCommand = f.pane.lines();
        };
        f.core.dispatcher().dispatch("ääWAK3ää");
        QCOMPARE(f.pane.lines(), QStringList{"*** Received Wake Up Call"});
        QVERIFY(f.pane.runHolding("*** Received Wake Up Call")->bold);
        QCOMPARE(f.player.commands, commands);
        // With the sound off no command runs, the copy stays empty and there is no order to check.
        if (!commands.isEmpty())
            QCOMPARE(paneAtFirstCommand, QStringList{"*** Received Wake Up Call"});
    }

    void wakeUpWithoutPlayerIsShown()
    {
        // Built by hand instead of with CoreFixture, to pass a null player. Settings and pane are
        // declared before the core, so they are destroyed after it.
        ClientSettings settings;
        RecordingPane pane;
        ClientCore core(settings, pane, nullptr);
        core.dispatcher().dispatch("ääWAK3ää");
        QCOMPARE(pane.lines(), QStringList{"*** Received Wake Up Call"});
        core.runExitSteps();
    }

    // ---- server messages

    void serverTags_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line"); // the row's own line, last in the pane; empty: none
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("endsSession");
        QTest::addColumn<QString>("pictures");

        const quint32 server = CoreFixture::ServerColour;
        // The tag alone is sent, so the words shown are the client's own. In rows such as NUFF or
        // Stat the words come from the server and follow the tag.
        QTest::newRow("DeOp") << "¶DeOp¶"
                              << "*** You Have Lost Operator Status" << server << true << false << "picop picmsg";
        // Once the session has ended no operator picture is left, hence the empty set here and in
        // the other rows that end it.
        QTest::newRow("SBan") << "¶SBan¶"
                              << "*** You Are Banned." << server << true << true << "";
        QTest::newRow("NUFF") << "¶NUFF¶*** User bob Does Not Exist, File Send Canceled."
                              << "*** User bob Does Not Exist, File Send Canceled." << server << true << false
                              << "picop picmsg";
        // The address goes into the signal and not into the line; fileOfferThroughServer() checks
        // it.
        QTest::newRow("File") << "¶File¶127.1.2.3"
                              << "*** File Send Requested." << server << true << false << "picop picmsg";
        QTest::newRow("BanD") << "¶BanD¶"
                              << "*** You Have Been Kick/Banned." << server << true << true << "";
        QTest::newRow("Kick") << "¶Kick¶"
                              << "*** You Have Been Kicked" << server << true << true << "";
        // The one message here that ends the session and yet has its line in plain weight.
        QTest::newRow("Extr") << "¶Extr¶"
                              << "*** Server Is Full" << server << false << true << "";
        // Operator status swaps picop for pickick, while picmsg stays.
        QTest::newRow("Op4U") << "¶Op4U¶"
                              << "*** You Have Been Given Operator Status" << server << true << false
                              << "picmsg pickick";
        // YTxt and Text are laid out alike and differ in colour: the first takes the normal text
        // colour, the second the remote one.
        QTest::newRow("YTxt") << "¶YTxt¶<Alice> hi"
                              << "<Alice> hi" << quint32(CoreFixture::NormalTextColour) << false << false
                              << "picop picmsg";
        QTest::newRow("Text") << "¶Text¶<bob> hi"
                              << "<bob> hi" << quint32(CoreFixture::RemoteTextColour) << false << false
                              << "picop picmsg";
        QTest::newRow("NMsg") << "¶NMsg¶Msg From bob : psst"
                              << "Msg From bob : psst" << quint32(CoreFixture::MessageColour) << false << false
                              << "picop picmsg";
        QTest::newRow("SMsg") << "¶SMsg¶Msg From Server : psst"
                              << "Msg From Server : psst" << quint32(CoreFixture::MessageColour) << false << false
                              << "picop picmsg";
        QTest::newRow("Stat") << "¶Stat¶*** bob Has Joined Multi Server."
                              << "*** bob Has Joined Multi Server." << server << true << false << "picop picmsg";
        // Nothing is shown, but the message still puts the session in server mode with its
        // pictures. Colour and weight are not looked at, as the test returns early for an empty
        // line.
        QTest::newRow("unknown tag") << "¶Zzzz¶hello"
                                     << "" << server << false << false << "picop picmsg";
        QTest::newRow("tag compared exactly") << "¶stat¶*** x"
                                              << "" << server << false << false << "picop picmsg";
        // A tag is read at the start of a message only, so a second message joined to the first
        // stays visible as part of its text.
        QTest::newRow("joined messages are one line")
            << "¶Stat¶*** bob Has Joined Multi Server.¶Text¶<bob> hi"
            << "*** bob Has Joined Multi Server.¶Text¶<bob> hi" << server << true << false << "picop picmsg";
    }
    void serverTags()
    {
        QFETCH(QString, message);
        QFETCH(QString, line);
        QFETCH(quint32, colour);
        QFETCH(bool, bold);
        QFETCH(bool, endsSession);
        QFETCH(QString, pictures);

        FakeChatServer server; // no greeting: the row's message comes first
        CoreFixture f;
        QVERIFY(f.connectTo(server));
        f.pane.clear();

        server.send(message);
        // The name turns to Multi for every row, even for an unknown tag or a message that ends
        // the session, so it tells that the message has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(f.session().RemoteName() == "Multi", kWaitMs);
        QCOMPARE(operatorPictures(f.session()), pictures);

        if (endsSession) {
            QCOMPARE(f.session().state(), 0);
            QVERIFY(!f.session().MultiMode());
            const QStringList lines = f.pane.lines();
            // The two lines of the closing session come first and the row's own line last. The
            // second is compared by its beginning, as a time follows it.
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.at(0), QString("*** Disconnected."));
            QVERIFY(lines.at(1).startsWith("*** Session Closed At "));
            // The client's end is closed already; the server learns of it through the socket, so
            // this has to wait.
            QTRY_VERIFY_WITH_TIMEOUT(!server.latestIsOpen(), kWaitMs);
        } else {
            QCOMPARE(f.session().state(), 7);
            QVERIFY(f.session().MultiMode());
        }

        if (line.isEmpty()) {
            QVERIFY(f.pane.lines().isEmpty());
            return;
        }
        QCOMPARE(f.pane.lastLine(), line);
        // Every output ends with bold off and CR LF.
        const auto run = f.pane.runs().constLast();
        // The line end may be in the same run as the text or in a run of its own; both are
        // accepted.
        QVERIFY(run.text.endsWith(line + "\r\n") || run.text == "\r\n");
        QVERIFY(!run.bold);
        const auto own = f.pane.runHolding(line);
        QCOMPARE(own->colour, Bgr(colour));
        QCOMPARE(own->bold, bold);
        QVERIFY(!f.pane.bold());
    }

    void fileOfferThroughServer()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        QSignalSpy receive(&f.core.dispatcher(), &IncomingDispatcher::startReceiveRequested);
        QStringList paneAtOffer;
        // Copies the pane at the moment of the signal, since afterwards the line is there in
        // either order.
        connect(&f.core.dispatcher(), &IncomingDispatcher::startReceiveRequested, this,
                [&] { paneAtOffer = f.pane.lines(); });
        server.send("¶File¶127.1.2.3");
        QTRY_COMPARE_WITH_TIMEOUT(receive.size(), 1, kWaitMs);
        QCOMPARE(receive.first().at(0).toString(), QString("127.1.2.3"));
        QCOMPARE(receive.first().at(1).value<quint16>(), quint16(4445));
        // The offer opens before the line about it.
        QVERIFY(!paneAtOffer.contains("*** File Send Requested."));
        QCOMPARE(f.pane.lastLine(), QString("*** File Send Requested."));
    }

    void operatorPicturesFollowTheServer()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        QCOMPARE(operatorPictures(f.session()), QString("picop picmsg"));

        server.send("¶Op4U¶");
        QTRY_COMPARE_WITH_TIMEOUT(operatorPictures(f.session()), QString("picmsg pickick"), kWaitMs);
        // Later messages do not bring the password picture back ...
        server.send("¶Text¶<bob> hi");
        // Waiting for the chat line proves that the message was handled. Without it the next check
        // could pass before the message had arrived.
        QTRY_COMPARE_WITH_TIMEOUT(f.pane.lastLine(), QString("<bob> hi"), kWaitMs);
        QCOMPARE(operatorPictures(f.session()), QString("picmsg pickick"));
        // ... losing the status does.
        server.send("¶DeOp¶");
        QTRY_COMPARE_WITH_TIMEOUT(operatorPictures(f.session()), QString("picop picmsg"), kWaitMs);
    }

    void serverFullAfterSessionLinesWithReconnect()
    {
        FakeChatServer server;
        CoreFixture f;
        f.settings.AutoReconnect = "1";
        QVERIFY(f.joinPeer(server));
        f.pane.clear();

        server.send("¶Extr¶");
        QTRY_COMPARE_WITH_TIMEOUT(f.pane.lastLine(), QString("*** Server Is Full"), kWaitMs);
        const QStringList lines = f.pane.lines();
        // With reconnecting on there is one line more than in serverTags(): "*** Reconnecting"
        // comes after the session's closing lines and before the reason.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QString("*** Disconnected."));
        QCOMPARE(lines.at(2), QString("*** Reconnecting"));
        QVERIFY(f.pane.runHolding("*** Reconnecting")->bold);
        const auto full = f.pane.runHolding("*** Server Is Full");
        QCOMPARE(full->colour, CoreFixture::ServerColour);
        QVERIFY(!full->bold);
        // The reconnect is still pending when the lines are shown; the second connection at the
        // server proves that it then takes place.
        QVERIFY(f.session().isReconnectPending());
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(), 2, kWaitMs);
    }

    // ---- pieces of a message

    void piecesOfAMessage_data()
    {
        using Follows = MessageAssembler::Follows;
        QTest::addColumn<QString>("piece");
        QTest::addColumn<Follows>("follows");
        QTest::addColumn<QString>("line"); // the pane's last line after it

        // The line already in the pane before the piece, and so the expected last line when the
        // piece is dropped.
        const QString head = "<mallory> a long line";
        // The rest goes on a marked continuation line, so whatever it holds
        // it cannot pass for a line of its own.
        const QString mark = LineBreaks::ContinuationMark;
        QTest::newRow("a kick inside a cut line is its text") << "¶Kick¶" << Follows::CutMessage << mark + "¶Kick¶";
        QTest::newRow("an operator grant inside a cut line is its text")
            << "¶Op4U¶ and more" << Follows::CutMessage << mark + "¶Op4U¶ and more";
        QTest::newRow("a server status inside a cut line is its text")
            << "¶Stat¶*** alice Has Been Given Operator Status." << Follows::CutMessage
            << mark + "¶Stat¶*** alice Has Been Given Operator Status.";
        QTest::newRow("a wake-up inside a cut line is its text")
            << "ääWAK3ää" << Follows::CutMessage << mark + "ääWAK3ää";
        QTest::newRow("a file offer inside a cut line is its text")
            << "¶File¶198.18.0.9" << Follows::CutMessage << mark + "¶File¶198.18.0.9";
        // After a long message only a piece without a tag is its rest; a tagged one is a message,
        // as the last row shows. After a cut message even a tag is text.
        QTest::newRow("an unmarked piece right after a long line is its rest")
            << "the rest" << Follows::LongMessage << mark + "the rest";
        QTest::newRow("an unmarked piece otherwise is nobody's message") << "the rest" << Follows::Nothing << head;
        QTest::newRow("a server message right after a long line is a message")
            << "¶Stat¶*** bob Has Joined Multi Server." << Follows::LongMessage << "*** bob Has Joined Multi Server.";
    }
    void piecesOfAMessage()
    {
        QFETCH(QString, piece);
        QFETCH(MessageAssembler::Follows, follows);
        QFETCH(QString, line);
        CoreFixture f;
        QSignalSpy receive(&f.core.dispatcher(), &IncomingDispatcher::startReceiveRequested);
        // Gives the piece a chat line to continue and puts the session in server mode, so the
        // pictures have a known state to keep.
        f.core.dispatcher().dispatch("¶Text¶<mallory> a long line");
        QCOMPARE(operatorPictures(f.session()), "picop picmsg");

        f.core.dispatcher().dispatch(piece, follows);
        QCOMPARE(f.pane.lastLine(), line);
        // A continuation keeps the colour of the chat line it belongs to, even if it begins with a
        // tag that has another colour, such as "¶Stat¶".
        if (line == LineBreaks::ContinuationMark + piece)
            QCOMPARE(f.pane.runHolding(line)->colour, CoreFixture::RemoteTextColour);
        // Shows that no tag inside a piece took effect: "¶Op4U¶" would change the pictures,
        // "¶Kick¶" would end server mode and "¶File¶" would send the signal.
        QCOMPARE(operatorPictures(f.session()), "picop picmsg");
        QVERIFY(f.session().MultiMode());
        QVERIFY(f.player.commands.isEmpty());
        QCOMPARE(receive.size(), 0);
    }
};

// Runs on a QCoreApplication: sockets and timers need its event loop, but the recording pane needs
// no window.
QTEST_GUILESS_MAIN(ClientDispatcherTest)
#include "tst_client_dispatcher.moc"
