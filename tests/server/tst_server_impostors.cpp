// Nobody passes for someone else on the server: names that would look like
// another's are refused.

#include "common/net/cp1252.h"
#include "tests/support/serverfixture.h"

#include <QTest>

namespace {

// B6 is the paragraph sign in code page 1252. The escape ends there because "S" is no hexadecimal
// digit.
const QByteArray kStat = "\xB6Stat\xB6";
// Built from kStat, which must stay above it: constants in one source file are initialised in the
// order they are written.
const QByteArray kNotConnected = kStat + "*** Not Connected - Change Name";

} // namespace

// Tries each name from the table on a server with alice, bob and a client that has no name yet,
// and checks the reply, the slot table, and that bob and the pane stay silent when it is refused.
class ImpostorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesThatPassForSomeoneElseAreRefused_data()
    {
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<bool>("refused");

        QTest::newRow("the server's name") << QByteArray("Server") << true;
        QTest::newRow("the server's name in capitals") << QByteArray("SERVER") << true;
        QTest::newRow("an unnamed user's name") << QByteArray("connecting") << true;
        // Names are cut to 8 characters, so "Connecting" itself would be kept as "Connecti". That
        // is why this row and the next are refused, while the 7 letters of "Connect" are not.
        QTest::newRow("an unnamed user's name, as its 8 kept characters") << QByteArray("CONNECTI") << true;
        QTest::newRow("longer, kept as an unnamed user's") << QByteArray("Connectingxyz") << true;
        QTest::newRow("a blank inside") << QByteArray("al ice") << true;
        QTest::newRow("a comma and a blank: a second user listed") << QByteArray("a, carol") << true;
        QTest::newRow("begins a line as someone else") << QByteArray("bob> hi") << true;
        QTest::newRow("a trailing blank") << QByteArray("carol ") << true;
        QTest::newRow("a no-break space") << QByteArray("carol\xA0") << true;
        QTest::newRow("a soft hyphen shows as nothing") << QByteArray("carol\xAD") << true;
        QTest::newRow("a soft hyphen inside") << QByteArray("ca\xADrol") << true;
        QTest::newRow("CR LF") << QByteArray("carol\r\n") << true;
        QTest::newRow("a tab") << QByteArray("ca\trol") << true;
        QTest::newRow("an escape") << QByteArray("\x1B[2Jx") << true;
        QTest::newRow("DEL") << QByteArray("carol\x7F") << true;
        QTest::newRow("a byte the code page leaves undefined") << QByteArray("carol\x81") << true;

        QTest::newRow("longer than the server's name") << QByteArray("Servers") << false;
        QTest::newRow("part of an unnamed user's name") << QByteArray("Connect") << false;
        // The user list separates names with a comma and a blank, so a comma alone cannot look
        // like the start of another name.
        QTest::newRow("a comma without a blank") << QByteArray("a,carol") << false;
        QTest::newRow("letters of the code page") << QByteArray("bj\xF6rn\xE9") << false;
        QTest::newRow("signs") << QByteArray("x-y_z.9") << false;
    }
    void namesThatPassForSomeoneElseAreRefused()
    {
        QFETCH(QByteArray, requested);
        QFETCH(bool, refused);
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        TestClient *anon = fx.connectClient();
        QVERIFY(alice && bob && anon);
        // Lets the traffic of the three joins arrive before the marks are taken, so what is read
        // after a mark comes from the tries below.
        for (TestClient *c : {alice, bob, anon})
            fx.settle(c, 0);
        const qsizetype bobMark = bob->mark();
        const qsizetype paneMark = fx.pane.lineCount();
        // The cut is made on bytes, which equals characters here because the code page uses one
        // byte for each. The accepted names in the table have 7 bytes at most and so are kept
        // whole.
        const QString kept = Cp1252::decode(requested.left(8));

        // As a first name, with the reply an unnamed client gets for a taken
        // one ...
        qsizetype mark = anon->mark();
        QVERIFY(fx.sendHandled(anon, "/nick " + requested));
        const ClientSlot &anonSlot = fx.slotTable().at(fx.slotOf(anon));
        if (refused) {
            QCOMPARE(fx.settle(anon, mark), kNotConnected);
            QCOMPARE(anonSlot.status, SlotStatus::Connecting);
            QCOMPARE(anonSlot.name, QString("Connecting"));
        } else {
            // Only the start is compared; the new name comes after the two that were there first.
            QVERIFY(fx.settle(anon, mark).startsWith(kStat + "*** Current Users : alice, bob, "));
            QCOMPARE(anonSlot.name, kept);
        }

        // ... and as a change, with the reply a named one gets.
        if (refused) {
            // Accepted names are left out of this half: by now the name belongs to the third
            // client, and alice would be refused for that reason instead.
            mark = alice->mark();
            QVERIFY(fx.sendHandled(alice, "/nick " + requested));
            // The reply repeats the name as it was asked for, not as it would be kept:
            // "Connectingxyz" comes back with all 13 letters.
            QCOMPARE(fx.settle(alice, mark), kStat + "*** Nickname " + requested + " Is Already In Use.");
            QCOMPARE(fx.slotTable().at(fx.slotOf(alice)).name, QString("alice"));
            // Nobody else hears of either try.
            QCOMPARE(fx.settle(bob, bobMark), QByteArray());
            QCOMPARE(fx.pane.linesSince(paneMark), QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(ImpostorsTest)
#include "tst_server_impostors.moc"
