#include "common/core/announcer.h"
#include "common/ui/announcement.h"
#include "common/ui/statusline.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

// Where a window's announcements reach a screen reader: only while the
// program is in front. A reader speaks the notifications of every program on
// the desktop, so a server and a client side by side would both say each
// line of one chat.
class AnnouncementTest : public QObject
{
    Q_OBJECT

    static void programComesToTheFront(bool front)
    {
        Q_EMIT qGuiApp->applicationStateChanged(front ? Qt::ApplicationActive : Qt::ApplicationInactive);
    }

private Q_SLOTS:
    void onlyTheProgramInFrontSpeaks()
    {
        StatusLine statusLine;
        Announcer announcer;
        Announcement announcement(announcer, statusLine);
        statusLine.show();
        QVERIFY(QTest::qWaitForWindowActive(&statusLine));
        QAccessible::setActive(true);
        const auto gone = qScopeGuard([] { QAccessible::setActive(false); });
        QSignalSpy said(&announcer, &Announcer::announcement);

        announcer.lineShown(LineTopic::Chat, QStringLiteral("<alice> hello dave"));
        QCOMPARE(said.size(), 1);
        QCOMPARE(announcement.spokenText(), QStringLiteral("alice says hello dave"));

        // Another program's window comes to the front: what arrives now is
        // neither said nor kept for later.
        programComesToTheFront(false);
        QVERIFY(!announcer.isListening());
        announcer.lineShown(LineTopic::Chat, QStringLiteral("<alice> are you there?"));
        QCOMPARE(said.size(), 1);

        // Back in front, the next line is said at once, alone.
        programComesToTheFront(true);
        announcer.lineShown(LineTopic::News, QStringLiteral("*** bob Has Joined Multi Server."));
        QCOMPARE(said.size(), 2);
        QCOMPARE(announcement.spokenText(), QStringLiteral("bob Has Joined Multi Server."));
    }

    // Without a screen reader nothing is said, in front or not.
    void noScreenReaderNoVoice()
    {
        StatusLine statusLine;
        Announcer announcer;
        Announcement announcement(announcer, statusLine);
        programComesToTheFront(true);
        QSignalSpy said(&announcer, &Announcer::announcement);
        announcer.lineShown(LineTopic::Chat, QStringLiteral("<alice> hello dave"));
        QCOMPARE(said.size(), 0);
    }
};

QTEST_MAIN(AnnouncementTest)
#include "tst_ui_announcement.moc"
