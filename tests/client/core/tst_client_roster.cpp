/*
 * Checks how UserRoster builds the list of users from server messages: the "Current Users" reply
 * fills it, and later status lines add, remove, rename or mark people. Most tests call
 * serverMessage directly and compare the roster as one line of text. The last two run whole
 * sessions over loopback, one with a server and one with a peer, to see that the core passes on
 * the right messages and empties the list at the end. Message order matters, since a line is
 * applied to whatever the earlier ones left.
 */
#include "client/core/userroster.h"
#include "tests/support/corefixture.h"

#include <QSignalSpy>

namespace {

// The roster in one line: names in order, "*" after the user's own, "@"
// before an operator.
QString shown(const UserRoster &roster)
{
    // The marks are part of the compared text, so a lost or wrongly placed operator or self mark
    // fails a row just as a wrong name does.
    QStringList names;
    for (const UserRoster::User &user : roster.users())
        names.append((user.isOperator ? QStringLiteral("@") : QString()) + user.name
                     + (user.isSelf ? QStringLiteral("*") : QString()));
    return names.join(u' ');
}

// "Connecting" stands in the reply for a slot that has no name yet; the roster must leave it out,
// so this reply gives three users and not four.
const QString kCurrentUsers = QStringLiteral("¶Stat¶*** Current Users : Alice, bob, Connecting, carol");

} // namespace

// The users of a server session as the client keeps them, from the server's
// "Current Users" reply and its lines about joins, leaves, renames and
// operators.
class ClientRosterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the reply above, then these messages in turn.
    void serverLines_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("roster");

        QTest::newRow("the reply alone, nobody still connecting") << QStringList{} << "Alice* bob carol";
        QTest::newRow("a join goes to the end")
            << QStringList{"¶Stat¶*** dave Has Joined Multi Server."} << "Alice* bob carol dave";
        // The match ignores case: "BOB" removes the user listed as "bob".
        QTest::newRow("a leave, found in any case")
            << QStringList{"¶Stat¶*** BOB Has Left Multi Server."} << "Alice* carol";
        QTest::newRow("a never-named slot leaving is nobody")
            << QStringList{"¶Stat¶*** Connecting Has Left Multi Server."} << "Alice* bob carol";
        QTest::newRow("a rename keeps the place")
            << QStringList{"¶Stat¶*** bob Changed Name To bobby"} << "Alice* bobby carol";
        QTest::newRow("the user's own rename moves his mark")
            << QStringList{"¶Stat¶*** Alice Changed Name To Ali"} << "Ali* bob carol";
        // zed may have been missed earlier, so the new name is added at the end instead of the
        // line being dropped.
        QTest::newRow("a rename of someone never listed adds him")
            << QStringList{"¶Stat¶*** zed Changed Name To zoe"} << "Alice* bob carol zoe";
        QTest::newRow("operators given and taken") << QStringList{"¶Stat¶*** bob Has Been Given Operator Status.",
                                                                  "¶Stat¶*** carol Has Been Given Operator Status.",
                                                                  "¶Stat¶*** carol Has Lost Operator Status."}
                                                   << "Alice* @bob carol";
        // This message names nobody; the mark goes to whichever entry is the user's own.
        QTest::newRow("the user's own operator status") << QStringList{"¶Op4U¶"} << "@Alice* bob carol";
        QTest::newRow("... taken away again") << QStringList{"¶Op4U¶", "¶DeOp¶"} << "Alice* bob carol";
        // serverLines() passes "Alice" with every message, even after this rename. The mark still
        // has to land on "Ali", so the roster must follow its own record of the user and not look
        // up the name passed in.
        QTest::newRow("... follows his rename")
            << QStringList{"¶Stat¶*** Alice Changed Name To Ali", "¶Op4U¶"} << "@Ali* bob carol";
        // A reply lists names without operator marks, so bob's mark has to be carried over from
        // the old list. The reply replaces the rest: carol is gone and erin is new.
        QTest::newRow("an operator keeps his mark through a new reply")
            << QStringList{"¶Stat¶*** bob Has Been Given Operator Status.",
                           "¶Stat¶*** Current Users : Alice, bob, erin"}
            << "Alice* @bob erin";
        // The leave uses the new name, so it works only if the rename changed the entry itself.
        QTest::newRow("a rename and a leave of the renamed")
            << QStringList{"¶Stat¶*** bob Changed Name To bo", "¶Stat¶*** bo Has Left Multi Server."} << "Alice* carol";
        QTest::newRow("chat that reads like a status line changes nothing")
            << QStringList{"¶Text¶<bob> *** eve Has Joined Multi Server.",
                           "¶YTxt¶<Alice> *** bob Has Left Multi Server."}
            << "Alice* bob carol";
        // The wording of a join is there, but the message does not end with it, so it does not
        // count as one.
        QTest::newRow("a status line with chat behind it is no join")
            << QStringList{"¶Stat¶*** eve Has Joined Multi Server.¶Text¶<eve> hi"} << "Alice* bob carol";
        // These lines hold names, listed and unlisted, in other wordings. Even the kick leaves bob
        // in the list; the lines that remove someone here say "Has Left".
        QTest::newRow("other status lines change nothing")
            << QStringList{"¶Stat¶*** Nickname bob Is Already In Use.", "¶Stat¶*** User zed Does Not Exist.",
                           "¶Stat¶*** bob Has Been Kicked By carol"}
            << "Alice* bob carol";
    }
    void serverLines()
    {
        QFETCH(QStringList, messages);
        QFETCH(QString, roster);
        UserRoster users;
        // The second argument is the user's own name, which decides the entry that gets the self
        // mark.
        users.serverMessage(kCurrentUsers, QStringLiteral("Alice"));
        for (const QString &message : messages)
            users.serverMessage(message, QStringLiteral("Alice"));
        QCOMPARE(shown(users), roster);
    }

    // A hostile server cannot make the list grow without end.
    void theListIsBounded()
    {
        UserRoster users;
        QStringList many;
        // Ten names more than fit, so the reply itself has to be cut.
        for (int i = 0; i < UserRoster::kMaxUsers + 10; ++i)
            many.append(QStringLiteral("u%1").arg(i));
        users.serverMessage(QStringLiteral("¶Stat¶*** Current Users : ") + many.join(QStringLiteral(", ")),
                            QStringLiteral("u0"));
        QCOMPARE(users.users().size(), UserRoster::kMaxUsers);
        users.serverMessage(QStringLiteral("¶Stat¶*** late Has Joined Multi Server."), QStringLiteral("u0"));
        QCOMPARE(users.users().size(), UserRoster::kMaxUsers);
        // The size alone would not show whether the latecomer had pushed out someone else, so the
        // names are checked too.
        QVERIFY(!users.names().contains(QStringLiteral("late")));
        // A "name" far longer than any is no name.
        UserRoster fresh;
        // This needs a new roster: the full one above would turn away any join, and the length of
        // the name would not be what is tested.
        fresh.serverMessage(QStringLiteral("¶Stat¶*** ") + QString(1000, u'x')
                                + QStringLiteral(" Has Joined Multi Server."),
                            QStringLiteral("u0"));
        QVERIFY(fresh.users().isEmpty());
    }

    // The whole way: a scripted server session over loopback reaches the
    // core's roster, and the roster empties when the session ends.
    void aScriptedSessionKeepsTheRoster()
    {
        CoreFixture f;
        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!"));
        QVERIFY(f.joinServer(server));
        UserRoster &roster = f.core.roster();

        // One message at a time, each shown before the next goes, as the
        // server's pacing keeps them.
        const QStringList script = {
            kCurrentUsers,
            "¶Stat¶*** dave Has Joined Multi Server.",
            "¶Stat¶*** carol Changed Name To caz",
            "¶Stat¶*** bob Has Left Multi Server.",
            "¶Stat¶*** dave Has Been Given Operator Status.",
        };
        for (const QString &message : script) {
            const qsizetype lines = f.pane.lineCount();
            server.send(message);
            QVERIFY(QTest::qWaitFor([&] { return f.pane.lineCount() > lines; }, kWaitMs));
        }
        // dave is added, carol becomes caz in her place, bob goes, and dave gets his mark: Alice,
        // caz, dave.
        QCOMPARE(shown(roster), QStringLiteral("Alice* caz @dave"));
        QCOMPARE(roster.ownName(), QStringLiteral("Alice"));

        // Made after the script, so the changes it caused are not counted; what is recorded comes
        // from the end of the session.
        QSignalSpy changed(&roster, &UserRoster::changed);
        server.closeLatest();
        // The close arrives through the event loop, hence the wait. The roster is checked right
        // after it, so it has to be empty by the time MultiMode() turns false.
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().MultiMode(), kWaitMs);
        QVERIFY(roster.users().isEmpty());
        QVERIFY(!changed.isEmpty());
    }

    // Between two clients there is no list: peer lines never reach it.
    void aPeerSessionHasNoRoster()
    {
        CoreFixture f;
        FakeChatServer peer;
        QVERIFY(f.joinPeer(peer));
        const qsizetype lines = f.pane.lineCount();
        // The same words as a server's join line, but with the peer marker in front. The test
        // waits until the line is shown, since an empty roster before that would prove nothing.
        peer.send(QStringLiteral("¥*** eve Has Joined Multi Server."));
        QVERIFY(QTest::qWaitFor([&] { return f.pane.lineCount() > lines; }, kWaitMs));
        QVERIFY(f.core.roster().users().isEmpty());
    }
};

QTEST_MAIN(ClientRosterTest)
#include "tst_client_roster.moc"
