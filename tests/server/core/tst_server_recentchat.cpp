// Recent chat for those who join late: the last public lines, marked as
// earlier, to a newly named user of either kind, once; never private
// messages, never status lines, never the lines of a user who was removed.

#include "server/core/recentchat.h"
#include "tests/support/webserverfixture.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QRegularExpression kEarlier(QStringLiteral("^¶Text¶\\[earlier \\d\\d:\\d\\d\\] <([^>]+)> (.*)$"));

// The earlier lines among a web user's frames, as "name: text".
QStringList earlierIn(const QStringList &frames)
{
    QStringList lines;
    for (const QString &frame : frames) {
        const QRegularExpressionMatch m = kEarlier.match(frame);
        if (m.hasMatch())
            lines.append(m.captured(1) + QStringLiteral(": ") + m.captured(2));
    }
    return lines;
}

} // namespace

class RecentChatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theMarkingStandsBeforeTheName()
    {
        QCOMPARE(RecentChat::earlierLine(QTime(9, 5), QStringLiteral("ann"), QStringLiteral("hi <b>")),
                 QStringLiteral("¶Text¶[earlier 09:05] <ann> hi <b>"));
    }

    void theLastPublicLinesReachThoseWhoJoinLate_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("off, the default") << 0 << QStringList();
        QTest::newRow("fewer than were said")
            << 2 << QStringList{QStringLiteral("bob: four"), QStringLiteral("Server: five")};
        QTest::newRow("more than were said")
            << 50
            << QStringList{QStringLiteral("bob: one"), QStringLiteral("bob: two"), QStringLiteral("bob: four"),
                           QStringLiteral("Server: five")};
    }

    void theLastPublicLinesReachThoseWhoJoinLate()
    {
        QFETCH(int, kept);
        QFETCH(QStringList, expected);
        WebServerFixture fx;
        fx.settings.preferences.recentLines = kept;
        QVERIFY(fx.start());
        TestClient *bob = fx.connectNamed("bob");
        TestClient *eve = fx.connectNamed("eve");
        QVERIFY(bob && eve);
        eve->setClosesWhenTold(true);
        QVERIFY(fx.sendHandled(bob, "one"));
        QVERIFY(fx.sendHandled(bob, "two"));
        QVERIFY(fx.sendHandled(bob, "/msg eve a secret"));
        QVERIFY(fx.sendHandled(eve, "spam spam"));
        QVERIFY(fx.sendHandled(bob, "four"));
        // A kick removes what the kicked user said; its status line is never
        // replayed either.
        fx.core().panel().selectSlot(fx.slotOf(eve));
        fx.core().controls().kickSelected();
        QVERIFY(eve->waitForClose());
        fx.core().controls().sendOperatorLine(QStringLiteral("five"));
        QTRY_VERIFY(bob->hasReceived("<Server> five"));

        WebTestClient *web = fx.joinWeb(QStringLiteral("late"));
        QVERIFY(web);
        TestClient *wire = fx.connectNamed("later");
        QVERIFY(wire);
        const qsizetype mark = web->mark();
        QVERIFY(fx.sendHandled(bob, "now"));
        QVERIFY(web->waitFor(QStringLiteral("<bob> now"), mark));
        QCOMPARE(earlierIn(web->frames()), expected);
        // Right after the user list, before anything new.
        if (!expected.isEmpty()) {
            const qsizetype list =
                web->frames().indexOf(QRegularExpression(QStringLiteral("¶Stat¶\\*\\*\\* Current Users : .*")));
            QVERIFY2(kEarlier.match(web->frames().value(list + 1)).hasMatch(), qPrintable(web->frames().join(u'|')));
        }
        // A wire client gets the same bytes.
        const QByteArray got = fx.settle(wire, 0);
        QCOMPARE(got.count("\xB6Text\xB6[earlier "), expected.size());
        QVERIFY(!got.contains("secret"));
        QVERIFY(!got.contains("spam"));
        // Once: a new name later replays nothing.
        const qsizetype again = web->mark();
        web->send(QStringLiteral("/nick late2"));
        QVERIFY(web->waitFor(QStringLiteral("Changed Name To late2"), again));
        QVERIFY(fx.sendHandled(bob, "after"));
        QVERIFY(web->waitFor(QStringLiteral("<bob> after"), again));
        QVERIFY(earlierIn(web->frames().mid(again)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(RecentChatTest)
#include "tst_server_recentchat.moc"
