#include "client/notify/freedesktopnotifier.h"
#include "client/ui/captionflasher.h"
#include "client/ui/clientcomforts.h"
#include "client/ui/unreadmarker.h"
#include "common/ui/trayicon.h"
#include "tests/client/ui/cwinfixture.h"
#include "tests/support/recordingnotificationservice.h"
#include "tests/support/sessionbus.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace {

const QString kWelcome = QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!");
const QString kClientConnection = QStringLiteral("cwin-notices-client");

} // namespace

// What a user in another window learns of the chat: desktop notices on a
// notification service of the test's own session bus, and the count of
// unread lines in the caption and the tray, with the marker line and "Jump
// To Newest" in the pane.
class CwinNoticesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionBus> m_bus;

    // Another program in front: nobody looks at the chat.
    QWidget m_elsewhere;

    void lookElsewhere()
    {
        m_elsewhere.show();
        QApplication::setActiveWindow(&m_elsewhere);
    }

    static void lookAt(ClientUi::FrmClient &window) { QApplication::setActiveWindow(&window); }

private Q_SLOTS:
    void initTestCase()
    {
        m_elsewhere.setObjectName(QStringLiteral("elsewhere"));
        m_elsewhere.resize(100, 100);
    }

    void init() { removeSetupFile(); }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(kClientConnection);
        m_bus.reset();
    }

    // The whole way, over a session bus: what reaches the service, when,
    // merged, and what a click on it does.
    void noticesReachTheDesktopOnlyWhileNobodyLooks()
    {
        if (!SessionBus::isAvailable())
            QSKIP("dbus-daemon is not installed (package dbus-daemon)");
        m_bus = std::make_unique<SessionBus>();
        QVERIFY2(m_bus->isReady(), qPrintable(m_bus->problem()));
        RecordingNotificationService service(m_bus->address());
        QVERIFY(service.isRegistered());
        FreedesktopNotifier notifier(QDBusConnection::connectToBus(m_bus->address(), kClientConnection));

        WindowFixture f;
        f.w().setDesktopNotifier(&notifier);
        QVERIFY(f.w().Load());
        FakeChatServer server(kWelcome);
        QVERIFY(f.joinServer(server));

        // Looking at the window: the pane is enough.
        lookAt(f.w());
        QTRY_VERIFY(f.w().comforts().userIsLooking());
        QVERIFY(f.serverSays(server, "¶NMsg¶Msg From bob : while you look"));

        lookElsewhere();
        QTRY_VERIFY(!f.w().comforts().userIsLooking());
        QVERIFY(f.serverSays(server, "¶NMsg¶Msg From bob : are you there?"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().size(), 1, kWaitMs);
        const RecordingNotificationService::Call first = service.notifyCalls().first();
        QCOMPARE(first.summary, QStringLiteral("Private Message From bob"));
        QCOMPARE(first.body, QStringLiteral("are you there?"));

        // Chat that names nobody is no notice; one that names the user is.
        QVERIFY(f.serverSays(server, "¶Text¶<carol> lunch, anyone?"));
        QVERIFY(f.serverSays(server, "¶Text¶<carol> Local, lunch?"));
        QVERIFY(f.serverSays(server, "¶NMsg¶Msg From bob : hello?"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().size(), 3, kWaitMs);
        QCOMPARE(service.notifyCalls().at(1).summary, QStringLiteral("carol Mentioned You"));
        // bob's second message replaces his first notice.
        const RecordingNotificationService::Call merged = service.notifyCalls().at(2);
        QCOMPARE(merged.replacesId, first.id);
        QCOMPARE(merged.summary, QStringLiteral("Private Message From bob (2)"));
        QCOMPARE(service.openIds().size(), 2);

        // A click: the window comes forward at bob's last line, and every
        // notice goes.
        f.pane().verticalScrollBar()->setValue(0);
        service.click(first.id);
        QTRY_VERIFY_WITH_TIMEOUT(f.w().comforts().userIsLooking(), kWaitMs);
        QCOMPARE(f.pane().textCursor().block().text(), QStringLiteral("Msg From bob : hello?"));
        QTRY_VERIFY_WITH_TIMEOUT(service.openIds().isEmpty(), kWaitMs);

        // Switched off: nothing more, whoever writes.
        f.settings().preferences.notifications = false;
        lookElsewhere();
        QTRY_VERIFY(!f.w().comforts().userIsLooking());
        QVERIFY(f.serverSays(server, "¶NMsg¶Msg From bob : off now"));
        f.settings().preferences.notifications = true;
        QVERIFY(f.serverSays(server, "¶NMsg¶Msg From dave : on again"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().size(), 4, kWaitMs);
        QCOMPARE(service.notifyCalls().last().summary, QStringLiteral("Private Message From dave"));
    }

    // Lines written while the user is elsewhere are counted in the caption
    // and the tray, and the marker sits above the first of them; back at the
    // window the count goes, the marker stays until new lines come unseen.
    void unreadLinesAreCountedAndMarked()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        lookAt(f.w());
        QTRY_VERIFY(f.w().comforts().userIsLooking());
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("read before"));

        lookElsewhere();
        QTRY_VERIFY(!f.w().comforts().userIsLooking());
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("first unread"));
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("second unread"));
        QTRY_COMPARE(f.w().windowTitle().remove(ClientUi::CaptionFlasher::kInvertedMark),
                     QStringLiteral("(2) Parlino"));
        QCOMPARE(f.w().tray().toolTip(), QStringLiteral("Parlino: 2 Unread Lines"));
        ClientUi::UnreadMarker &unread = f.w().comforts().unread();
        QCOMPARE(unread.markerLine(), 1);

        lookAt(f.w());
        QTRY_COMPARE(f.w().windowTitle(), QStringLiteral("Parlino"));
        QCOMPARE(f.w().tray().toolTip(), QString());
        QCOMPARE(unread.markerLine(), 1);

        // Away again: the marker moves to the new first unread line.
        lookElsewhere();
        QTRY_VERIFY(!f.w().comforts().userIsLooking());
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("third unread"));
        QCOMPARE(unread.markerLine(), 3);
        QTRY_COMPARE(f.w().tray().toolTip(), QStringLiteral("Parlino: 1 Unread Line"));

        // Sending a line: nothing is unread, no marker.
        lookAt(f.w());
        FakeChatServer peer;
        QVERIFY(f.connectTo(peer));
        f.typeLine(QStringLiteral("I am back"));
        QCOMPARE(unread.markerLine(), -1);
    }

    // What the window says as it opens (a folder that is gone, say) is no
    // news to count: the user reads it as he first looks at the window,
    // however long the desktop takes to bring it forward.
    void linesShownAsTheWindowOpensAreNotUnread()
    {
        WindowFixture f;
        lookElsewhere();
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("said as the window opens"));
        QVERIFY(f.w().Load());
        QApplication::setActiveWindow(&m_elsewhere);
        QTRY_VERIFY(!f.w().comforts().userIsLooking());
        QCOMPARE(f.w().windowTitle(), QStringLiteral("Parlino"));
        QCOMPARE(f.w().comforts().unread().markerLine(), -1);
        // Once it is open, a line nobody reads counts.
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("news"));
        QTRY_COMPARE(f.w().windowTitle().remove(ClientUi::CaptionFlasher::kInvertedMark),
                     QStringLiteral("(1) Parlino"));
    }

    // Scrolled back, the user does not see new lines either: they count,
    // and "Jump To Newest" takes him to them.
    void scrolledBackTheNewestIsAJumpAway()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        lookAt(f.w());
        QTRY_VERIFY(f.w().comforts().userIsLooking());
        for (int i = 0; i < 200; ++i)
            Pane::appendLine(f.pane(), 0, false, QStringLiteral("line %1").arg(i));
        QPushButton *jump = f.w().comforts().unread().jumpButton();
        QVERIFY(jump->isHidden());

        QScrollBar *bar = f.pane().verticalScrollBar();
        bar->setValue(0);
        QVERIFY(!jump->isHidden());
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("new while reading back"));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(jump->text(), QStringLiteral("Jump To &Newest (1)"));
        QCOMPARE(jump->accessibleName(), QStringLiteral("Jump To Newest"));
        QCOMPARE(jump->accessibleDescription(), QStringLiteral("1 New Line Below"));
        QCOMPARE(f.w().windowTitle(), QStringLiteral("(1) Parlino"));

        jump->click();
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(jump->isHidden());
        QCOMPARE(f.w().windowTitle(), QStringLiteral("Parlino"));
    }
};

QTEST_MAIN(CwinNoticesTest)
#include "tst_cwin_notices.moc"
