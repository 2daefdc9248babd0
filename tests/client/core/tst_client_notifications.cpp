/*
 * Feeds chat events to ChatNotifications and checks what it tells the desktop service.
 * RecordingNotifier stands in for that service: it writes down the show and withdraw calls, and
 * emits the signals a user's click or dismissal would cause. Fixture ties it to a set of
 * preferences and a flag for whether the user is looking. Calls and signals run directly here, so
 * the tests compare results on the next line without waiting. Numbers matter throughout:
 * eventHappened returns the number of the notice it showed or updated, and 0 when it told nothing.
 */
#include "client/core/chatnotifications.h"
#include "client/settings/clientpreferences.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Kind = ChatEvent::Kind;

// A notification service that keeps what it is told, as "show 1: summary |
// body" and "withdraw 1".
class RecordingNotifier : public DesktopNotifier
{
public:
    void show(quint32 number, const Notice &notice) override
    {
        // The number goes in first, then both texts in one arg() call, so a "%1" inside a summary
        // or body is not taken for a place marker.
        told.append(QStringLiteral("show %1: %2 | %3").arg(number).arg(notice.summary, notice.body));
    }
    void withdraw(quint32 number) override { told.append(QStringLiteral("withdraw %1").arg(number)); }

    void click(quint32 number) { Q_EMIT activated(number); }
    void dismiss(quint32 number) { Q_EMIT closed(number); }

    QStringList told;
};

// The order of the members matters: notifications refers to preferences, looking and notifier, so
// it comes after them, to be built last and destroyed first. The lambda holds this, so a Fixture
// must stay where it was built.
struct Fixture
{
    ClientPreferences preferences;
    bool looking = false;
    RecordingNotifier notifier;
    ChatNotifications notifications{preferences, [this] { return looking; }};

    Fixture() { notifications.setNotifier(&notifier); }
};

} // namespace

// Which events reach the desktop, when, and how repeated ones are merged.
class ClientNotificationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void howEachKindReads_data()
    {
        // The kind is carried as an int, which needs no meta type of its own, and is cast back
        // where the event is built.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");

        QTest::newRow("private message") << int(Kind::PrivateMessage) << "bob"
                                         << "Private Message From bob"
                                         << "see you";
        QTest::newRow("mention") << int(Kind::Mention) << "bob"
                                 << "bob Mentioned You"
                                 << "see you";
        // With no sender the summary loses its "From" part instead of ending in a blank name.
        QTest::newRow("wake-up through a server") << int(Kind::WakeUp) << ""
                                                  << "Wake Up Call"
                                                  << "";
        QTest::newRow("wake-up from a peer") << int(Kind::WakeUp) << "bob"
                                             << "Wake Up Call From bob"
                                             << "";
        QTest::newRow("file offer") << int(Kind::FileOffer) << "10.0.0.7"
                                    << "File Offered By 10.0.0.7"
                                    << "";
        QTest::newRow("game") << int(Kind::GameInvitation) << "bob"
                              << "Tic-Tac-Toe Invitation From bob"
                              << "";
    }
    void howEachKindReads()
    {
        QFETCH(int, kind);
        QFETCH(QString, sender);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        Fixture f;
        // Each row sends "see you" as the text, but the expected bodies have it for private
        // messages and mentions alone; for the other kinds the text is left out.
        QCOMPARE(f.notifications.eventHappened({Kind(kind), sender, "see you"}), 1u);
        QCOMPARE(f.notifier.told, QStringList{"show 1: " + summary + " | " + body});
    }

    // Nothing reaches the desktop while the user looks at the window, or
    // with notices switched off.
    void toldOnlyWhileNobodyLooks()
    {
        Fixture f;
        f.looking = true;
        QCOMPARE(f.notifications.eventHappened({Kind::PrivateMessage, "bob", "hi"}), 0u);
        f.looking = false;
        f.preferences.notifications = false;
        QCOMPARE(f.notifications.eventHappened({Kind::PrivateMessage, "bob", "hi"}), 0u);
        QVERIFY(f.notifier.told.isEmpty());
        f.preferences.notifications = true;
        // Number 1 and a single notice show that the two events held back neither used up a number
        // nor were saved to be told later.
        QCOMPARE(f.notifications.eventHappened({Kind::PrivateMessage, "bob", "hi"}), 1u);
        QCOMPARE(f.notifier.told.size(), 1);
    }

    // One sender, one kind: one notice, counting; another sender or kind
    // gets its own.
    void repeatsAreMerged()
    {
        Fixture f;
        f.notifications.eventHappened({Kind::PrivateMessage, "bob", "one"});
        f.notifications.eventHappened({Kind::PrivateMessage, "bob", "two"});
        f.notifications.eventHappened({Kind::Mention, "bob", "ann?"});
        f.notifications.eventHappened({Kind::PrivateMessage, "carol", "hey"});
        // Two other notices were told since bob's last message, yet this one still finds notice 1
        // and raises its count to 3. Merging goes by sender and kind, not by what came last. The
        // body is replaced by the newest text, not added to.
        f.notifications.eventHappened({Kind::PrivateMessage, "bob", "three"});
        QCOMPARE(f.notifier.told, (QStringList{
                                      "show 1: Private Message From bob | one",
                                      "show 1: Private Message From bob (2) | two",
                                      "show 2: bob Mentioned You | ann?",
                                      "show 3: Private Message From carol | hey",
                                      "show 1: Private Message From bob (3) | three",
                                  }));
    }

    // Past the bound, the oldest notice tells of the newcomer.
    void atMostAFewStandAtOnce()
    {
        Fixture f;
        QSignalSpy gone(&f.notifications, &ChatNotifications::noticeGone);
        // Different senders, so that nothing is merged and the notices take the numbers from 1 up
        // to the bound.
        for (int i = 0; i < ChatNotifications::kMaxShown; ++i)
            f.notifications.eventHappened({Kind::PrivateMessage, QStringLiteral("u%1").arg(i), "x"});
        QCOMPARE(f.notifications.eventHappened({Kind::PrivateMessage, "late", "x"}), 1u);
        // Number 1 is used again for the newcomer, without a "(2)": the count of the notice it
        // replaced is not carried over.
        QCOMPARE(f.notifier.told.last(), QStringLiteral("show 1: Private Message From late | x"));
        QCOMPARE(f.notifications.shownCount(), ChatNotifications::kMaxShown);
        // The replaced notice is reported as gone although its number stays in use, so a listener
        // must not take noticeGone to mean that the number has left the desktop.
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone.first().first().value<quint32>(), 1u);
    }

    void senderOnlyKeepsTheTextOff()
    {
        Fixture f;
        f.preferences.notifySenderOnly = true;
        f.notifications.eventHappened({Kind::Mention, "bob", "the secret plan"});
        // The body is empty but the separator stays, hence the blank after the bar.
        QCOMPARE(f.notifier.told, QStringList{"show 1: bob Mentioned You | "});
    }

    // Text from the network is cut, and nothing in it can make the notice
    // span lines.
    void textIsFittedToANotice()
    {
        Fixture f;
        const QString longText = QString(3 * ChatNotifications::kMaxBodyCharacters, u'a');
        f.notifications.eventHappened({Kind::PrivateMessage, "bo\nb\x01", "line one\r\nline two\ttab"});
        f.notifications.eventHappened({Kind::PrivateMessage, QString(100, u'n'), longText});
        // A line break or tab becomes one blank, "\r\n" together also just one, and the control
        // character at the end of the name disappears.
        QCOMPARE(f.notifier.told.first(), QStringLiteral("show 1: Private Message From bo b | line one line two tab"));
        const QString second = f.notifier.told.last();
        // The 3 skips the separator " | " itself.
        const QString body = second.mid(second.indexOf(QStringLiteral(" | ")) + 3);
        // The ellipsis counts towards the bound: the cut text has one character less than the
        // limit, plus the ellipsis. The sender is cut in the same way below.
        QCOMPARE(body.size(), ChatNotifications::kMaxBodyCharacters);
        QVERIFY(body.endsWith(QChar(0x2026)));
        QVERIFY(second.contains(QString(ChatNotifications::kMaxSenderCharacters - 1, u'n') + QChar(0x2026)));
    }

    // Back at the window, every notice goes; a click asks for the window,
    // and a notice the user dismissed is forgotten.
    void clicksDismissalsAndReturning()
    {
        Fixture f;
        QSignalSpy activated(&f.notifications, &ChatNotifications::noticeActivated);
        QSignalSpy gone(&f.notifications, &ChatNotifications::noticeGone);
        f.notifications.eventHappened({Kind::PrivateMessage, "bob", "one"});
        f.notifications.eventHappened({Kind::WakeUp, "", ""});
        f.notifier.click(2);
        f.notifier.click(7); // no notice of ours
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().value<quint32>(), 2u);

        // Dismissing comes from the service's side, so the notice is simply forgotten; the told
        // list would show a "withdraw 1" otherwise.
        f.notifier.dismiss(1);
        QCOMPARE(f.notifications.shownCount(), 1);
        // bob again: a new notice, counting from one.
        f.notifications.eventHappened({Kind::PrivateMessage, "bob", "two"});
        // The number is 3 and not 1: a dismissed notice's number is not given out again.
        QCOMPARE(f.notifier.told.last(), QStringLiteral("show 3: Private Message From bob | two"));

        // Emptied so that the comparison below holds the withdrawals and nothing else.
        f.notifier.told.clear();
        f.notifications.userReturned();
        QCOMPARE(f.notifier.told, (QStringList{"withdraw 2", "withdraw 3"}));
        QCOMPARE(f.notifications.shownCount(), 0);
        // One dismissed and two withdrawn: both ways of leaving report noticeGone.
        QCOMPARE(gone.size(), 3);
    }

    void withoutAServiceNothingIsTold()
    {
        ClientPreferences preferences;
        ChatNotifications notifications(preferences, [] { return false; });
        QCOMPARE(notifications.eventHappened({Kind::PrivateMessage, "bob", "hi"}), 0u);
        // With no notifier set there is nothing to withdraw from; the call must still return
        // normally.
        notifications.userReturned();
    }
};

QTEST_MAIN(ClientNotificationsTest)
#include "tst_client_notifications.moc"
