/*
 * Drives a running server through connected clients and compares the bytes each client receives
 * and the lines the operator's pane gains. Typically a test starts a fixture, connects clients,
 * settles them so that the traffic of joining is already read, takes marks and then sends; only
 * what comes after the marks counts. A mark taken too early would let a late join line into the
 * comparison. Data-driven tests pair a _data slot, which fills the table, with the slot of the
 * same name, which fetches one row, so a column has to be renamed in both.
 */
#include "common/net/cp1252.h"
#include "tests/support/serverfixture.h"

#include <QTest>

namespace {

const QByteArray kNotConnected = "\xB6Stat\xB6*** Not Connected - Change Name";

} // namespace

// ProcessClientData: the prefix table, the case rules, the unnamed sender,
// and the user commands, as clients see them on the wire.
class DispatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is one message from alice and everything it may cause. The cells are compared
    // whole, so an empty QByteArray means that client must receive nothing, and an empty list
    // means the pane must gain no line.
    void messagesFromANamedUser_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("toSender");
        QTest::addColumn<QByteArray>("toOther");
        QTest::addColumn<QStringList>("pane");

        const QByteArray stat = "\xB6Stat\xB6";
        // Expected result for plain chat: the sender's own copy comes back under YTxt, the others
        // get Text, and both carry the message bytes unchanged after the name.
        auto chat = [](const QByteArray &m) {
            return QList<QVariant>{m, "\xB6YTxt\xB6<alice> " + m, "\xB6Text\xB6<alice> " + m};
        };
        // All of these must come out as chat. A command without its argument is no command, and
        // the prefixes starting with a byte above 0x7F match by exact case: \xC4 is the capital of
        // the \xE4 in the real wake-up call, so that row is only text. Some literals are split
        // because a following C, a, b or f would be read as further digits of the hex escape.
        for (const QByteArray &m : {QByteArray("hello"), QByteArray("/kick"), QByteArray("/op"), QByteArray("/nick"),
                                    QByteArray("\xB6Text\xB6hi"),
                                    QByteArray("\xB6"
                                               "Close\xB6"
                                               "bj\xF6rnsen"),
                                    QByteArray("\xB6Stat\xB6 fake"),
                                    // What only the server says: a leave and a de-op.
                                    QByteArray("\xB6"
                                               "Close\xB6"
                                               "alice"),
                                    QByteArray("\xB6Stat\xB6*** bj\xF6rnsen Has Lost Operator Status."),
                                    QByteArray("\xC4\xC4WAK3\xC4\xC4"
                                               "all"),
                                    QByteArray("\xA5"
                                               "filesendreq\xA5"
                                               "bj\xF6rnsen")}) {
            const QList<QVariant> row = chat(m);
            // Percent-encoding keeps the row name plain ASCII although the messages hold bytes
            // above 0x7F: \xB6Text\xB6hi becomes %B6Text%B6hi. Passing it through %s keeps those
            // percent signs from being read as format directives.
            QTest::addRow("chat: %s", m.toPercentEncoding(" /<>").constData())
                << m << row.at(1).toByteArray() << row.at(2).toByteArray()
                << QStringList{Cp1252::decode("<alice> " + m)};
        }

        // The command is matched as a prefix in either case, so the tail "xyz" is ignored. The
        // list goes to the asker alone.
        QTest::newRow("names with a tail, in capitals")
            << QByteArray("/NAMESxyz") << stat + "*** Current Users : alice, bj\xF6rnsen" << QByteArray()
            << QStringList{};
        QTest::newRow("nick in capitals")
            << QByteArray("/NICK carol") << stat + "*** alice Changed Name To carol"
            << stat + "*** alice Changed Name To carol" << QStringList{"*** alice Changed Name To carol"};
        // Twelve characters are requested, and the first eight, "abcdefgh", become the name that
        // everyone is told.
        QTest::newRow("nick keeps 8 characters")
            << QByteArray("/nick abcdefghijkl") << stat + "*** alice Changed Name To abcdefgh"
            << stat + "*** alice Changed Name To abcdefgh" << QStringList{"*** alice Changed Name To abcdefgh"};
        // \xD6 and \xF6 are the capital and small form of one letter in the code page, so
        // comparing names by ASCII case alone would let this one through.
        QTest::newRow("nick taken in other code page case")
            << QByteArray("/nick BJ\xD6RNSEN") << stat + "*** Nickname BJ\xD6RNSEN Is Already In Use." << QByteArray()
            << QStringList{};
        // The name is cut before it is compared: eight characters leave BJ\xD6RNSEN, which is
        // taken. The refusal still quotes all twelve as they were typed.
        QTest::newRow("nick taken by its first 8 characters")
            << QByteArray("/nick BJ\xD6RNSENxxxx") << stat + "*** Nickname BJ\xD6RNSENxxxx Is Already In Use."
            << QByteArray() << QStringList{};
        // The sender's own slot is not exempt from the check for taken names.
        QTest::newRow("own name again") << QByteArray("/nick alice") << stat + "*** Nickname alice Is Already In Use."
                                        << QByteArray() << QStringList{};
        // A private message gives its sender no echo and leaves no trace in the pane.
        QTest::newRow("msg in capitals, recipient in other case")
            << QByteArray("/MSG BJ\xD6RNSEN hi there") << QByteArray()
            << QByteArray("\xB6NMsg\xB6Msg From alice : hi there") << QStringList{};
        QTest::newRow("msg to nobody") << QByteArray("/msg nobody hi") << QByteArray() << QByteArray() << QStringList{};
        // Unlike a bare "/kick", which goes out as chat, this one disappears without a reply.
        QTest::newRow("msg without text is dropped")
            << QByteArray("/msg bj\xF6rnsen") << QByteArray() << QByteArray() << QStringList{};
        // The server itself can be addressed, in any case of its name; the text then ends in the
        // pane and goes to no client.
        QTest::newRow("msg to the server")
            << QByteArray("/msg SERVER hi") << QByteArray() << QByteArray() << QStringList{"Msg From alice: hi"};
        QTest::newRow("kick without operator status")
            << QByteArray("/kick bj\xF6rnsen") << stat + "*** You Do Not Have Operator Status." << QByteArray()
            << QStringList{Cp1252::decode("*** NonOp alice Attempted To Kick User bj\xF6rnsen.")};
        // The missing status is reported before anyone looks for the target: no user called x is
        // connected, yet the reply is the same as for a kick.
        QTest::newRow("ban without operator status")
            << QByteArray("/BAN x") << stat + "*** You Do Not Have Operator Status." << QByteArray()
            << QStringList{"*** NonOp alice Attempted To Ban User x."};
        QTest::newRow("op while operators are off")
            << QByteArray("/op Rosewind") << stat + "*** Operator Status Is Not Available." << QByteArray()
            << QStringList{};
    }
    // Runs one row on a fresh server with two named users, so a changed name in one row cannot
    // disturb the next.
    void messagesFromANamedUser()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, toSender);
        QFETCH(QByteArray, toOther);
        QFETCH(QStringList, pane);

        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *other = fx.connectNamed("bj\xF6rnsen");
        QVERIFY(alice && other);
        // alice also hears bj\xF6rnsen join. Reading that now keeps it out of the bytes compared
        // below.
        fx.settle(alice, 0);
        fx.settle(other, 0);
        const qsizetype aliceMark = alice->mark();
        const qsizetype otherMark = other->mark();
        const qsizetype paneMark = fx.pane.lineCount();

        QVERIFY(fx.sendHandled(alice, message));
        QCOMPARE(fx.settle(other, otherMark), toOther);
        QCOMPARE(fx.settle(alice, aliceMark), toSender);
        QCOMPARE(fx.pane.linesSince(paneMark), pane);
    }

    void paneColoursFollowTheRole()
    {
        ServerFixture fx;
        // 65280 is 255 * 256, so only the middle byte is set, which is green. A chat line must
        // take this colour, while a private message to the server stays red and bold.
        fx.settings.RemoteTextColor = "65280";
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        QVERIFY(alice);
        QVERIFY(fx.sendHandled(alice, "hello"));
        QVERIFY(fx.sendHandled(alice, "/msg server psst"));
        const auto &lines = fx.pane.styledLines();
        // Counted from the end, because the join has already put lines of its own in the pane.
        QCOMPARE(lines.at(lines.size() - 2).text, QString("<alice> hello"));
        QCOMPARE(lines.at(lines.size() - 2).colour, Bgr(65280));
        QCOMPARE(lines.last().colour, BgrColour::Red);
        QVERIFY(lines.last().bold);
    }

    // Covers commands, chat, a wake-up call, a file request and a taken name. The last shows that
    // even the one command open to an unnamed client gives the same answer when it is refused.
    void unnamedSenderIsOnlyToldToTakeAName_data()
    {
        QTest::addColumn<QByteArray>("message");
        for (const QByteArray &m : {QByteArray("/names"), QByteArray("hello"), QByteArray("/msg alice hi"),
                                    QByteArray("\xE4\xE4WAK3\xE4\xE4"
                                               "all"),
                                    QByteArray("\xA5"
                                               "FileSendReq\xA5"
                                               "alice"),
                                    QByteArray("/kick alice"), QByteArray("/ban alice"), QByteArray("/op Rosewind"),
                                    QByteArray("/nick ALICE")})
            QTest::newRow(m.toPercentEncoding(" /").constData()) << m;
    }
    void unnamedSenderIsOnlyToldToTakeAName()
    {
        QFETCH(QByteArray, message);
        ServerFixture fx;
        // With operators off, "/op" has a refusal of its own. Switching them on makes sure the
        // reply comes from the missing name.
        fx.settings.OperatorsEnabled = "1";
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *anon = fx.connectClient();
        QVERIFY(alice && anon);
        fx.settle(alice, 0);
        const qsizetype aliceMark = alice->mark();
        const qsizetype anonMark = anon->mark();
        const qsizetype paneMark = fx.pane.lineCount();

        QVERIFY(fx.sendHandled(anon, message));
        // Comparing everything since the mark proves that the notice comes once and that nothing
        // follows it.
        QCOMPARE(fx.settle(anon, anonMark), kNotConnected);
        QCOMPARE(fx.settle(alice, aliceMark), QByteArray());
        QCOMPARE(fx.pane.linesSince(paneMark), QStringList{});
        // The wake-up row must not reach the player either.
        QVERIFY(fx.player.commands.isEmpty());
        QCOMPARE(fx.slotTable().at(fx.slotOf(anon)).status, SlotStatus::Connecting);
    }

    // Follows one client from a refused name to an accepted one over the same connection, and then
    // checks the others, the pane, the slot and the panel.
    void firstNameJoinsAndGetsTheList()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        TestClient *anon = fx.connectClient();
        QVERIFY(alice && bob && anon);
        fx.settle(alice, 0);
        fx.settle(bob, 0);
        const qsizetype aliceMark = alice->mark();
        const qsizetype bobMark = bob->mark();
        const qsizetype anonMark = anon->mark();
        const qsizetype paneMark = fx.pane.lineCount();

        // A refused first name leaves the client unnamed.
        QVERIFY(fx.sendHandled(anon, "/nick Bob"));
        // "Bob" collides with bob despite the capital. Waiting for the refusal here fixes the
        // order of the two replies compared below.
        QVERIFY(anon->waitFor(kNotConnected, anonMark));
        QVERIFY(fx.sendHandled(anon, "/nick carol"));
        QVERIFY(anon->waitFor("\xB6Stat\xB6*** Current Users : alice, bob, carol", anonMark));

        const QByteArray joined = "\xB6Stat\xB6*** carol Has Joined Multi Server.";
        QCOMPARE(fx.settle(alice, aliceMark), joined);
        QCOMPARE(fx.settle(bob, bobMark), joined);
        // The newcomer gets the list in place of the join line, and the list already includes him.
        QCOMPARE(anon->receivedSince(anonMark),
                 kNotConnected + QByteArray("\xB6Stat\xB6*** Current Users : alice, bob, carol"));
        QCOMPARE(fx.pane.linesSince(paneMark), QStringList{"*** carol Has Joined Multi Server."});

        const int slot = fx.slotOf(anon);
        QCOMPARE(fx.slotTable().at(slot).status, SlotStatus::NonOp);
        QCOMPARE(fx.slotTable().at(slot).nameColour, BgrColour::White);
        // The panel selects the slot that has just joined and offers the picture for giving
        // operator status, not the one for taking it away.
        QCOMPARE(fx.core().panel().selectedSlot(), slot);
        QVERIFY(fx.core().panel().isShown(PanelState::Picture::OpPic));
        QVERIFY(!fx.core().panel().isShown(PanelState::Picture::DeopPic));
    }

    void operatorLine_data()
    {
        QTest::addColumn<int>("clients");
        QTest::addColumn<QString>("typed");
        QTest::newRow("with nobody connected only the pane shows it") << 0 << "hi all";
        QTest::newRow("to every client") << 2 << "hi all";
        // The clients then receive the "<Server> " prefix with nothing behind it.
        QTest::newRow("empty line still goes out") << 2 << "";
    }
    void operatorLine()
    {
        QFETCH(int, clients);
        QFETCH(QString, typed);
        ServerFixture fx;
        // 255 fills only the lowest byte, which is red in blue-green-red order; the line is
        // expected in red below.
        fx.settings.NormalTextColor = "255";
        QVERIFY(fx.start());
        QList<TestClient *> connected;
        for (int i = 0; i < clients; ++i) {
            // Gives usera, userb and so on. The cast matters because 'a' + i is an int, not a
            // character.
            connected.append(fx.connectNamed(QByteArray("user") + char('a' + i)));
            QVERIFY(connected.last());
            fx.settle(connected.last(), 0);
        }
        QList<qsizetype> marks;
        for (TestClient *c : connected) {
            // A second round is needed: usera was settled before userb joined and has since been
            // sent that join line. Marks are taken only when everyone is in.
            fx.settle(c, 0);
            marks.append(c->mark());
        }

        fx.core().controls().sendOperatorLine(typed);
        QCOMPARE(fx.pane.styledLines().last().text, "<Server> " + typed);
        QCOMPARE(fx.pane.styledLines().last().colour, BgrColour::Red);
        for (int i = 0; i < clients; ++i)
            QCOMPARE(fx.settle(connected.at(i), marks.at(i)), "\xB6Text\xB6<Server> " + typed.toLatin1());
    }
};

// Runs without a GUI application, while the sockets still get the event loop they need.
QTEST_GUILESS_MAIN(DispatchTest)
#include "tst_server_dispatch.moc"
