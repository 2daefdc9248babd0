/*
 * Drives the client core without a window and checks three things for each command: what the call
 * returns, what the pane shows and in which style, and what reaches the other end of a real
 * session. Text enters through the input line, or through the command object that the dialogs use,
 * and a recording pane takes the output. A fake chat server plays either a server or a lone peer,
 * because the two sessions frame chat, names and wake-ups differently. Delivery is asynchronous,
 * so received data is polled with a timeout, while pane and return values are checked directly
 * after the call.
 */
#include "common/net/protocol.h"
#include "tests/support/corefixture.h"

#include <QSignalSpy>

using AfterEnter = InputLine::AfterEnter;
using KickKind = OutgoingCommands::KickKind;
using WakeUpStart = OutgoingCommands::WakeUpStart;

namespace {

// Every test that joins through a server builds its fake with this greeting; the peer sessions
// build theirs without it.
const QString kWelcome = QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!");

} // namespace

// Qt Test runs each private slot as a test and takes the rows for it from the slot of the same
// name ending in _data. Every test builds its own fixture, so rows can run alone or in another
// order; a row that changes the name does not affect the next, which again expects Alice.
class ClientCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the input line while not connected

    void enterWhileNotConnected_data()
    {
        // The column types must match what the rows stream in. Qt Test stores a plain string
        // literal as a QString, which is why the literals below fit QString columns.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("shown");  // last pane line; empty: nothing
        QTest::addColumn<QString>("signal"); // "game", "quit" or ""

        QTest::newRow("empty line") << "" << false << ""
                                    << "";
        // Refused chat stays in the input line, so the user does not lose what was typed.
        QTest::newRow("chat keeps its text") << "hello" << false << "*** Not Connected."
                                             << "";
        QTest::newRow("game") << "/tttz0r" << false << ""
                              << "game";
        // The game command is matched with its case, unlike /quit and /exit below, which are taken
        // in any case.
        QTest::newRow("game command in capitals is chat") << "/TTTZ0R" << false << "*** Not Connected."
                                                          << "";
        QTest::newRow("quit") << "/quit" << false << ""
                              << "quit";
        QTest::newRow("QUIT") << "/QUIT" << false << ""
                              << "quit";
        QTest::newRow("Exit") << "/Exit" << false << ""
                              << "quit";
        // The whole line has to be the quit command; a line that merely begins with it is treated
        // as chat.
        QTest::newRow("quit with a tail is chat") << "/quit now" << false << "*** Not Connected."
                                                  << "";
        // A name change needs no connection, so here the line is used up and the text cleared.
        QTest::newRow("name") << "/nick bob" << true << "*** Changed Name To bob"
                              << "";
        QTest::newRow("name command in capitals is chat") << "/NICK bob" << false << "*** Not Connected."
                                                          << "";
        // The blank belongs to the command: "/nick" is chat, while "/nick " is a name change to an
        // empty name, as the changeName rows show.
        QTest::newRow("name command without blank is chat") << "/nick" << false << "*** Not Connected."
                                                            << "";
    }
    void enterWhileNotConnected()
    {
        QFETCH(QString, line);
        QFETCH(bool, cleared);
        QFETCH(QString, shown);
        QFETCH(QString, signal);
        CoreFixture f;
        // The spies have to exist before enter() is called, since a spy records only the emissions
        // that follow its construction.
        QSignalSpy game(&f.core.inputLine(), &InputLine::startTicTacToeRequested);
        QSignalSpy quit(&f.core.inputLine(), &InputLine::quitRequested);

        QCOMPARE(f.core.inputLine().enter(line), cleared ? AfterEnter::ClearText : AfterEnter::KeepText);
        // When nothing was written, lastLine() gives a null string; Qt compares null and empty
        // strings as equal, so the rows with an empty `shown` pass.
        QCOMPARE(f.pane.lastLine(), shown);
        QCOMPARE(game.size(), signal == "game" ? 1 : 0);
        QCOMPARE(quit.size(), signal == "quit" ? 1 : 0);
        // first() needs a recorded emission, so the argument is looked at only in the row that
        // expects the signal.
        if (signal == "game")
            QCOMPARE(game.first().at(0).toInt(), 1);
        // With an empty pane runHolding() returns no run, and dereferencing that would be
        // undefined, so the style is checked only where a line is expected.
        if (!shown.isEmpty()) {
            QCOMPARE(f.pane.runHolding(shown)->colour, CoreFixture::ServerColour);
            QVERIFY(f.pane.runHolding(shown)->bold);
        }
    }

    // ---- chat lines

    void peerChatIsEchoedAndMarked_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("chat") << "hello";
        QTest::newRow("name command in capitals") << "/NICK bob";
        // A peer session has no third party to address, so the command goes to the peer as
        // ordinary chat, word for word.
        QTest::newRow("private message command") << "/msg bob hi";
    }
    void peerChatIsEchoedAndMarked()
    {
        QFETCH(QString, line);
        // Declared before the fixture and so destroyed after it: the client side is taken down
        // while its peer still exists.
        FakeChatServer peer;
        CoreFixture f;
        QVERIFY(f.joinPeer(peer));
        // Drops whatever joining wrote, so that the run count below covers this line alone. The
        // pane's clear() empties text and runs but keeps the current colour and weight.
        f.pane.clear();

        QCOMPARE(f.core.inputLine().enter(line), AfterEnter::ClearText);
        const QList<RecordingPane::Run> runs = f.pane.runs();
        // The pane joins neighbouring appends of one style, so two runs means exactly one change
        // of style, between name and text, however many appends were made.
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].text, QString("<Alice> "));
        QCOMPARE(runs[0].colour, CoreFixture::LocalNameColour);
        QVERIFY(runs[0].bold);
        QCOMPARE(runs[1].text, line + "\r\n");
        QCOMPARE(runs[1].colour, CoreFixture::NormalTextColour);
        QVERIFY(!runs[1].bold);
        // The yen sign in front marks chat between peers; the local echo above is shown without
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(peer.receivedText(), "¥" + line, kWaitMs);
    }

    // Through a server the line carries no mark in front. "/NICK bob" is used because the input
    // line does not take the capitals as a name change, so it must travel unchanged.
    void serverChatGoesOutAsTyped()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        // The pane is compared with this copy only after the server holds the line, by which time
        // an echo made on sending would have shown up.
        const QString before = f.pane.plainText();
        QCOMPARE(f.core.inputLine().enter("/NICK bob"), AfterEnter::ClearText);
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QString("/NICK bob"), kWaitMs);
        // Shown only when the server echoes it.
        QCOMPARE(f.pane.plainText(), before);
    }

    // ---- ChangeName

    void changeName_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("name"); // LocalName after
        QTest::addColumn<QString>("shown");

        QTest::newRow("command") << "/nick bob"
                                 << "bob"
                                 << "*** Changed Name To bob";
        // ChangeName strips the command in any case, whereas the input line recognises it in lower
        // case only. The same text is therefore chat when typed and a name change when passed
        // here.
        QTest::newRow("command in capitals") << "/NICK bob"
                                             << "bob"
                                             << "*** Changed Name To bob";
        // Text without the command is taken as the name itself, so the dialog and the input line
        // can share one method.
        QTest::newRow("dialog text") << "bob"
                                     << "bob"
                                     << "*** Changed Name To bob";
        QTest::newRow("spaces everywhere") << "/nick   b o  b  "
                                           << "bob"
                                           << "*** Changed Name To bob";
        QTest::newRow("cut to eight") << "/nick abcdefghij"
                                      << "abcdefgh"
                                      << "*** Changed Name To abcdefgh";
        // The order matters: cutting first would leave "a b c d " and then "abcd", while removing
        // the blanks first gives "abcdefghi", cut to "abcdefgh".
        QTest::newRow("spaces removed before the cut") << "/nick a b c d e f g h i"
                                                       << "abcdefgh"
                                                       << "*** Changed Name To abcdefgh";
        QTest::newRow("server") << "/nick server"
                                << "Alice"
                                << "*** Name \"Server\" Is Not Allowed.";
        QTest::newRow("SeRvEr") << "/nick SeRvEr"
                                << "Alice"
                                << "*** Name \"Server\" Is Not Allowed.";
        // The reserved name is looked for after the blanks are gone, so "ser ver" counts as
        // "server" and the old name stays.
        QTest::newRow("server with a blank inside") << "/nick ser ver"
                                                    << "Alice"
                                                    << "*** Name \"Server\" Is Not Allowed.";
        // Only the whole name is reserved; a longer name that starts with it is allowed.
        QTest::newRow("servers") << "/nick servers"
                                 << "servers"
                                 << "*** Changed Name To servers";
        // Nine characters that are not equal to "server", so the name is accepted and loses its
        // last letter.
        QTest::newRow("refused before the cut") << "/nick serverxyz"
                                                << "serverxy"
                                                << "*** Changed Name To serverxy";
        // An empty name is accepted, and the line shown ends in the blank that would precede the
        // name.
        QTest::newRow("command alone") << "/nick "
                                       << ""
                                       << "*** Changed Name To ";
    }
    void changeName()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        CoreFixture f;
        f.core.commands().ChangeName(proposed);
        QCOMPARE(f.settings.LocalName, name);
        // Compares the full list, so a second line, such as a refusal followed by a success, would
        // fail the test.
        QCOMPARE(f.pane.lines(), QStringList{shown});
        QCOMPARE(f.pane.runHolding(shown)->colour, CoreFixture::ServerColour);
        QVERIFY(f.pane.runHolding(shown)->bold);
    }

    void changeNameAnnouncesWhenConnected_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("peer") << false << "/nick bob"
                              << "¥/nick bob";
        // An empty name is announced too, with the blank after the command kept on the wire.
        QTest::newRow("peer, empty name") << false << "/nick "
                                          << "¥/nick ";
        QTest::newRow("server") << true << "/nick bob"
                                << "/nick bob";
        QTest::newRow("server, empty name") << true << "/nick "
                                            << "/nick ";
    }
    void changeNameAnnouncesWhenConnected()
    {
        QFETCH(bool, throughServer);
        QFETCH(QString, proposed);
        QFETCH(QString, sent);
        FakeChatServer other(throughServer ? kWelcome : QString());
        CoreFixture f;
        // Either way the command is sent with its "/nick " part; only the peer session adds the
        // mark in front.
        QVERIFY(throughServer ? f.joinServer(other) : f.joinPeer(other));
        QCOMPARE(f.core.inputLine().enter(proposed), AfterEnter::ClearText);
        QTRY_COMPARE_WITH_TIMEOUT(other.receivedText(), sent, kWaitMs);
    }

    // ---- dialogs

    void dialogsSendAndShow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<quint32>("colour");

        // A row value must have exactly the column's type, so the colours are held or cast as
        // quint32 here and turned back into Bgr for the comparison.
        const quint32 server = CoreFixture::ServerColour;
        QTest::newRow("message") << "msg"
                                 << "bob"
                                 << "hi there"
                                 << "/msg bob hi there"
                                 << "Msg To bob: hi there" << quint32(CoreFixture::MessageColour);
        // The recipient is not checked: an empty one leaves two blanks in a row on the wire.
        QTest::newRow("message, empty recipient") << "msg"
                                                  << ""
                                                  << "hi"
                                                  << "/msg  hi"
                                                  << "Msg To : hi" << quint32(CoreFixture::MessageColour);
        // The pane confirms the submission without showing the password.
        QTest::newRow("password") << "op"
                                  << ""
                                  << "s3cret"
                                  << "/op s3cret"
                                  << "*** Submitted Operator Password" << server;
        QTest::newRow("kick") << "kick"
                              << "bob"
                              << ""
                              << "/kick bob"
                              << "*** Attempting To Kick bob" << server;
        QTest::newRow("ban") << "ban"
                             << "bob"
                             << ""
                             << "/ban bob"
                             << "*** Attempting To Kick/Ban bob" << server;
        // The target follows the closing mark directly, with no blank between them.
        QTest::newRow("wake-up for a user") << "wake"
                                            << "bob"
                                            << ""
                                            << "ääWAK3ääbob"
                                            << "*** Sent Wake Up Call" << server;
        QTest::newRow("wake-up for the server") << "wake"
                                                << "Server"
                                                << ""
                                                << "ääWAK3ääServer"
                                                << "*** Sent Wake Up Call" << server;
        QTest::newRow("wake-up for all") << "wake"
                                         << "all"
                                         << ""
                                         << "ääWAK3ääall"
                                         << "*** Sent Wake Up Call" << server;
        // An empty target still sends the bare mark, the same bytes a peer session sends, and
        // still reports the call as sent.
        QTest::newRow("wake-up cancelled") << "wake"
                                           << ""
                                           << ""
                                           << "ääWAK3ää"
                                           << "*** Sent Wake Up Call" << server;
    }
    void dialogsSendAndShow()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        QFETCH(quint32, colour);
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        f.pane.clear();

        OutgoingCommands &commands = f.core.commands();
        if (action == "msg") {
            commands.sendPrivateMessage(name, text);
        } else if (action == "op") {
            commands.submitOperatorPassword(text);
            // The password is also stored in the settings, not just sent.
            QCOMPARE(f.settings.OperatorPassword, text);
        } else if (action == "kick" || action == "ban") {
            commands.kickUser(name, action == "ban" ? KickKind::KickAndBan : KickKind::Kick);
        } else {
            // In a server session a wake-up takes two steps. The first only asks for a target and
            // must leave the pane untouched; the second sends the call and shows the line.
            QCOMPARE(commands.startWakeUp(), WakeUpStart::NeedsTarget);
            QVERIFY(f.pane.lines().isEmpty());
            commands.finishWakeUp(name);
        }
        QCOMPARE(f.pane.lines(), QStringList{shown});
        QCOMPARE(f.pane.runHolding(shown)->colour, Bgr(colour));
        QVERIFY(f.pane.runHolding(shown)->bold);
        // Compares raw bytes in the wire's Windows-1252, where "ä" is the single byte E4 and not
        // the two bytes of UTF-8.
        QTRY_COMPARE_WITH_TIMEOUT(server.received(), Cp1252::encode(sent), kWaitMs);
    }

    // A server reads no more than one message's worth as one message: a
    // longer line or private message would reach it as two, the second as
    // chat to everybody. The client refuses to send it.
    void aMessageLongerThanAServerReadsIsNotSent_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("sent");

        // The limit is taken from the protocol, and the rows test it from both sides: exactly that
        // many characters, then one more.
        const int longest = int(Wire::MaxTextLength);
        QTest::newRow("the longest chat line") << "line"
                                               << "" << longest << true;
        QTest::newRow("a chat line one longer") << "line"
                                                << "" << longest + 1 << false;
        QTest::newRow("the longest private message") << "msg"
                                                     << "bob" << longest << true;
        QTest::newRow("a private message one longer") << "msg"
                                                      << "bob" << longest + 1 << false;
        // The text alone is within the limit, but "/msg ", forty letters and a blank add 46
        // characters, against nine for "bob". The length of the whole message counts as well as
        // that of its text.
        QTest::newRow("the longest text to a long name") << "msg" << QString(40, 'n') << longest << false;
    }
    void aMessageLongerThanAServerReadsIsNotSent()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(int, length);
        QFETCH(bool, sent);
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        f.pane.clear();

        const QString text(length, 'x');
        QString expected;
        if (action == "line") {
            const InputLine::AfterEnter after = f.core.inputLine().enter(text);
            // A refused line stays in the input line to be shortened. A private message has no
            // such result here, so for it the pane and the wire are the evidence.
            QCOMPARE(after, sent ? InputLine::AfterEnter::ClearText : InputLine::AfterEnter::KeepText);
            expected = text;
        } else {
            f.core.commands().sendPrivateMessage(name, text);
            expected = "/msg " + name + ' ' + text;
        }
        if (sent) {
            QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), expected, kWaitMs);
            return;
        }
        // The number is written out here while the rows use Wire::MaxTextLength, so a change of
        // that constant needs a change of this text too.
        QCOMPARE(f.pane.lines(), QStringList{"*** Not Sent: A Message Can Hold At Most 32767 Characters."});
        // What goes next arrives alone: nothing went before it.
        f.core.inputLine().enter("next");
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QString("next"), kWaitMs);
    }

    // A line with characters the wire cannot carry is not sent changed: it
    // is not sent at all, stays in the input line, and the pane names what
    // cannot go, in either session; the next line goes out alone.
    void aLineTheWireCannotCarryIsNotSent_data()
    {
        QTest::addColumn<bool>("throughServer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // Each character is named once by its code point: the emoji, a surrogate pair in UTF-16,
        // appears as one U+1F44D and not as two halves. The ordinary letters around it are not
        // listed.
        QTest::newRow("pasted through the server")
            << true << QStringLiteral("thumbs \U0001F44D and \u4E2D\u6587 ok")
            << QStringLiteral("*** Not Sent: These Characters Cannot Be Sent: \U0001F44D (U+1F44D), \u4E2D (U+4E2D), "
                              "\u6587 (U+6587).");
        // Windows-1252 has "é", so only the snowman is named, yet the whole line is held back.
        QTest::newRow("typed to a peer") << false << QStringLiteral("caf\u00e9 \u2603")
                                         << QStringLiteral(
                                                "*** Not Sent: These Characters Cannot Be Sent: \u2603 (U+2603).");
        // A zero-width space and a direction mark would show nothing, or disturb the note itself,
        // so they are given by number alone.
        QTest::newRow("invisible ones by number")
            << true << QStringLiteral("a\u200Bb\u202Ec")
            << QStringLiteral("*** Not Sent: These Characters Cannot Be Sent: U+200B, U+202E.");
        QTest::newRow("a private message command too")
            << true << QStringLiteral("/msg bob \u263A")
            << QStringLiteral("*** Not Sent: These Characters Cannot Be Sent: \u263A (U+263A).");
    }
    void aLineTheWireCannotCarryIsNotSent()
    {
        QFETCH(bool, throughServer);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        FakeChatServer other(throughServer ? kWelcome : QString());
        CoreFixture f;
        QVERIFY(throughServer ? f.joinServer(other) : f.joinPeer(other));
        f.pane.clear();

        QCOMPARE(f.core.inputLine().enter(line), AfterEnter::KeepText);
        QCOMPARE(f.pane.lines(), QStringList{shown});
        QCOMPARE(f.pane.runHolding(shown)->colour, CoreFixture::ServerColour);
        f.core.inputLine().enter("next");
        // The match is exact, so any part of the refused line that had gone out would make it
        // fail.
        QTRY_COMPARE_WITH_TIMEOUT(other.receivedText(), throughServer ? QString("next") : QString("\u00a5next"),
                                  kWaitMs);
    }

    // A name the wire cannot carry is refused whole, typed or from the
    // dialog: the name stays, nothing is announced, and the command stays
    // in the input line to be changed.
    void aNameTheWireCannotCarryIsRefused()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        f.pane.clear();

        // The "ö" can be sent and is not named; the emoji alone makes the name fail, and nothing
        // of it is applied in a shortened form.
        QCOMPARE(f.core.inputLine().enter(QStringLiteral("/nick j\u00f6rg\U0001F600")), AfterEnter::KeepText);
        QCOMPARE(f.core.commands().ChangeName(QStringLiteral("\u0416enya")), OutgoingCommands::NameChange::Unsendable);
        QCOMPARE(f.settings.LocalName, QStringLiteral("Alice"));
        // The extra parentheses are needed: QCOMPARE is a macro, and the comma between the braces
        // would otherwise split the list into two arguments.
        QCOMPARE(f.pane.lines(),
                 (QStringList{"*** Name Not Changed: These Characters Cannot Be Sent: \U0001F600 (U+1F600).",
                              "*** Name Not Changed: These Characters Cannot Be Sent: \u0416 (U+0416)."}));
        // The same name without the emoji goes through. As the server's whole received text equals
        // this one command, neither refused name was announced.
        f.core.inputLine().enter("/nick j\u00f6rg");
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QStringLiteral("/nick j\u00f6rg"), kWaitMs);
    }

    void dialogsWhileNotConnected()
    {
        CoreFixture f;
        // A known earlier value, so that the last check proves the password was replaced and not
        // merely set.
        f.settings.OperatorPassword = "old";
        OutgoingCommands &commands = f.core.commands();
        commands.sendPrivateMessage("bob", "hi");
        commands.submitOperatorPassword("new");
        commands.kickUser("bob", KickKind::Kick);
        commands.kickUser("bob", KickKind::KickAndBan);
        QCOMPARE(commands.startWakeUp(), WakeUpStart::NotConnected);
        // One line for each of the five calls above, wake-up included. The dialogs' text has no
        // full stop, unlike the "*** Not Connected." of the input line.
        QCOMPARE(f.pane.lines(), QStringList(5, "*** Not Connected"));
        QCOMPARE(f.pane.runHolding("*** Not Connected")->colour, CoreFixture::ServerColour);
        // The password is kept all the same.
        QCOMPARE(f.settings.OperatorPassword, QString("new"));
    }

    // With a single other party there is nobody to choose, so startWakeUp() sends at once and
    // finishWakeUp() is not called.
    void wakeUpInAPeerSessionNeedsNoTarget()
    {
        FakeChatServer peer;
        CoreFixture f;
        QVERIFY(f.joinPeer(peer));
        f.pane.clear();
        QCOMPARE(f.core.commands().startWakeUp(), WakeUpStart::Sent);
        QCOMPARE(f.pane.lines(), QStringList{"*** Sent Wake Up Call"});
        QTRY_COMPARE_WITH_TIMEOUT(peer.received(), QByteArray("\xE4\xE4WAK3\xE4\xE4"), kWaitMs);
    }

    void wakeUpTargetChosenAfterTheConnectionWent()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        QCOMPARE(f.core.commands().startWakeUp(), WakeUpStart::NeedsTarget);
        // The connection goes between the two steps, as it can while a user is still choosing a
        // target.
        server.closeLatest();
        // The client learns of the close through its event loop, so the test waits for the state
        // to reach 0; going on earlier could find the session still open.
        QTRY_COMPARE_WITH_TIMEOUT(f.session().state(), 0, kWaitMs);
        f.pane.clear();
        // The earlier NeedsTarget is no promise: the second step has to check the connection again
        // and report its loss instead of a sent call.
        f.core.commands().finishWakeUp("all");
        QCOMPARE(f.pane.lines(), QStringList{"*** Not Connected"});
    }
};

// An application object without a GUI is enough, since the pane is a recorder and not a window,
// and it gives the sockets and timed waits their event loop. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ClientCommandsTest)
#include "tst_client_commands.moc"
