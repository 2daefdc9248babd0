/*
 * Calls ServerText functions and checks the finished strings word for word. Each row of
 * exactWords_data() builds its text while the table is being filled, so exactWords(), which Qt
 * Test runs once per row, only has two strings to compare. A changed word, capital or full stop in
 * a covered text therefore fails the row named after it.
 */
#include "server/core/servertexts.h"

#include <QTest>

// The server's texts that no conversation in the other tests reaches, each
// against the exact words clients and operators have always been shown; a
// name or path holding a place marker stays as it came.
class ServerTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exactWords_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // A count of 3 gives "Lines ... Were"; the next row's count of 1 must change both noun and
        // verb, to "Line ... Was".
        QTest::newRow("ban lines left out, many")
            << ServerText::banLinesLeftOut(3, "/srv/parlino-server.bans")
            << "*** 3 Lines Of /srv/parlino-server.bans Held No Ban And Were Left Out.";
        QTest::newRow("ban lines left out, one")
            << ServerText::banLinesLeftOut(1, "/b") << "*** 1 Line Of /b Held No Ban And Was Left Out.";
        QTest::newRow("bans not saved") << ServerText::bansNotSaved("/b", "Permission denied")
                                        << "*** The Bans Could Not Be Saved To /b (Permission denied).";
        // Filling in one value after another would break this: "%1 (%2)" becomes "/a%1b (%2)", and
        // the second value then lands in the path as well, giving "/a%2b (%2)".
        QTest::newRow("bans not read, place markers kept")
            << ServerText::bansNotRead("/a%1b", "%2") << "*** The Bans Could Not Be Read From /a%1b (%2).";
        QTest::newRow("ban listing, place markers kept")
            << ServerText::banListing(3, "bob%1", "10.0.0.%2") << "3) bob%1 - 10.0.0.%2";
        QTest::newRow("one more guess") << ServerText::guessesFrom(1, "127.0.0.2", "eve")
                                        << "*** 1 More Operator Password Guess From 127.0.0.2, Last By eve";
        QTest::newRow("one connection closed")
            << ServerText::closedForGuessing(1) << "; 1 Connection Closed For Guessing";
        QTest::newRow("wait in seconds") << ServerText::tooManyWrongPasswords(5)
                                         << "*** Too Many Wrong Passwords. Try Again In 5 Seconds.";
        // The port goes in as text because "44x" has to be shown as it was typed.
        QTest::newRow("port not a number")
            << ServerText::portNotANumber("44x")
            << "*** Cannot Start The Server: Port \"44x\" Is Not A Number. Choose A Port From 1024 To 65535 In The "
               "Options.";
        QTest::newRow("port not listenable")
            << ServerText::portNotListenable("4450", "Network unreachable")
            << "*** Cannot Start The Server: Port 4450 Cannot Be Listened On (Network unreachable). Choose A Port "
               "From 1024 To 65535 In The Options.";
    }
    void exactWords()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }
};

QTEST_GUILESS_MAIN(ServerTextsTest)
#include "tst_server_texts.moc"
