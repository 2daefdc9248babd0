#include "client/notify/freedesktopnotifier.h"
#include "tests/support/recordingnotificationservice.h"
#include "tests/support/sessionbus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kWaitMs = 10000;

const QString kClientConnection = QStringLiteral("desktop-notices-test-client");

DesktopNotifier::Notice notice(const QString &summary, const QString &body = QString())
{
    return {summary, body, QStringLiteral("im.received")};
}

} // namespace

// Notices as they reach a notification service on a session bus of the
// test's own: what is sent, how a notice is replaced and withdrawn, and what
// the service's clicks and closes do.
class ClientDesktopNoticesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionBus> m_bus;

    QDBusConnection clientBus() const { return QDBusConnection(kClientConnection); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!SessionBus::isAvailable())
            QSKIP("dbus-daemon is not installed (package dbus-daemon)");
        m_bus = std::make_unique<SessionBus>();
        QVERIFY2(m_bus->isReady(), qPrintable(m_bus->problem()));
        QVERIFY(QDBusConnection::connectToBus(m_bus->address(), kClientConnection).isConnected());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(kClientConnection);
        m_bus.reset();
    }

    // The program takes the desktop's bus where one runs and never has one
    // started for it where none does.
    void theDesktopsBusOnlyWhereOneRuns()
    {
        QTemporaryDir runtime;
        const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        const bool noneWithout = !FreedesktopNotifier::desktopSessionBus().isConnected();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
        const bool oneWith = FreedesktopNotifier::desktopSessionBus().isConnected();
        const auto restore = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        restore("DBUS_SESSION_BUS_ADDRESS", address);
        restore("XDG_RUNTIME_DIR", folder);
        QVERIFY(noneWithout);
        QVERIFY(oneWith);
    }

    void aNoticeReachesTheService()
    {
        RecordingNotificationService service(m_bus->address());
        QVERIFY(service.isRegistered());
        FreedesktopNotifier notifier(clientBus());
        notifier.show(1, notice("Private Message From bob", "hi <b>you</b> & me"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().size(), 1, kWaitMs);

        const RecordingNotificationService::Call call = service.notifyCalls().first();
        QCOMPARE(call.appName, QStringLiteral("Parlino"));
        QCOMPARE(call.appIcon, QStringLiteral("parlino"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("Private Message From bob"));
        // This service shows plain text: the text goes as it was written.
        QCOMPARE(call.body, QStringLiteral("hi <b>you</b> & me"));
        QCOMPARE(call.actions, (QStringList{"default", "Show"}));
        QCOMPARE(call.hints.value("desktop-entry").toString(), QStringLiteral("org.parlino.Parlino"));
        QCOMPARE(call.hints.value("category").toString(), QStringLiteral("im.received"));
        QCOMPARE(call.hints.value("urgency").toInt(), 1);
    }

    // A service that reads markup gets the text escaped, so nobody's
    // message turns into formatting or a link.
    void markupIsEscapedForAServiceThatReadsIt()
    {
        RecordingNotificationService service(m_bus->address(), {"body", "body-markup"});
        FreedesktopNotifier notifier(clientBus());
        notifier.show(1, notice("s", "<a href=\"file:///etc\">x</a> & y"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().size(), 1, kWaitMs);
        QCOMPARE(service.notifyCalls().first().body,
                 QStringLiteral("&lt;a href=&quot;file:///etc&quot;&gt;x&lt;/a&gt; &amp; y"));
        // No actions offered, none asked for.
        QVERIFY(service.notifyCalls().first().actions.isEmpty());
    }

    // The same number again replaces the notice; shown again and again
    // before the service answers, only the newest follows the first.
    void aNumberKeepsOneNotice()
    {
        RecordingNotificationService service(m_bus->address());
        FreedesktopNotifier notifier(clientBus());
        notifier.show(1, notice("one"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().size(), 1, kWaitMs);
        const uint id = service.notifyCalls().first().id;
        // The service records the call before its answer reaches the client.
        QTRY_VERIFY_WITH_TIMEOUT(!notifier.awaitsAnswer(1), kWaitMs);

        notifier.show(1, notice("two"));
        notifier.show(1, notice("three"));
        notifier.show(1, notice("four"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().last().summary, QStringLiteral("four"), kWaitMs);
        const QList<RecordingNotificationService::Call> calls = service.notifyCalls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(1).summary, QStringLiteral("two"));
        QCOMPARE(calls.at(1).replacesId, id);
        QCOMPARE(calls.at(2).replacesId, id);
        QCOMPARE(service.openIds(), QList<uint>{id});

        notifier.show(2, notice("other"));
        QTRY_COMPARE_WITH_TIMEOUT(service.openIds().size(), 2, kWaitMs);
    }

    void withdrawingClosesTheNotice()
    {
        RecordingNotificationService service(m_bus->address());
        FreedesktopNotifier notifier(clientBus());
        const auto closes = [&] {
            QList<uint> ids;
            for (const RecordingNotificationService::Call &call : service.calls()) {
                if (call.method == u"CloseNotification")
                    ids.append(call.id);
            }
            return ids;
        };
        notifier.show(1, notice("one"));
        QTRY_COMPARE_WITH_TIMEOUT(service.openIds().size(), 1, kWaitMs);
        const uint first = service.openIds().first();

        // Withdrawn before the service has answered: closed once it has.
        notifier.show(2, notice("two"));
        notifier.withdraw(2);
        QTRY_COMPARE_WITH_TIMEOUT(closes().size(), 1, kWaitMs);
        QCOMPARE(service.openIds(), QList<uint>{first});

        notifier.withdraw(1);
        QTRY_COMPARE_WITH_TIMEOUT(closes().size(), 2, kWaitMs);
        QCOMPARE(closes().last(), first);
        QVERIFY(service.openIds().isEmpty());
        // Withdrawn while it still waited for the service: never sent.
        FreedesktopNotifier fresh(clientBus());
        fresh.show(3, notice("three"));
        fresh.withdraw(3);
        fresh.show(4, notice("four"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().last().summary, QStringLiteral("four"), kWaitMs);
        QCOMPARE(service.notifyCalls().size(), 3);
    }

    // A click on the notice is the user asking for the window; dismissing
    // it is its end. Only notices of ours count.
    void clicksAndDismissals()
    {
        RecordingNotificationService service(m_bus->address());
        FreedesktopNotifier notifier(clientBus());
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        QSignalSpy closed(&notifier, &DesktopNotifier::closed);
        notifier.show(5, notice("five"));
        QTRY_COMPARE_WITH_TIMEOUT(service.openIds().size(), 1, kWaitMs);
        const uint id = service.openIds().first();

        service.click(id + 100);
        service.click(id, QStringLiteral("some-other-action"));
        service.click(id);
        QVERIFY(activated.wait(kWaitMs));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().value<quint32>(), 5u);

        service.dismiss(id);
        QVERIFY(closed.wait(kWaitMs));
        QCOMPARE(closed.first().first().value<quint32>(), 5u);
    }

    // Someone else on the bus cannot pass for the service.
    void onlyTheServiceIsHeard()
    {
        RecordingNotificationService service(m_bus->address());
        FreedesktopNotifier notifier(clientBus());
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        notifier.show(1, notice("one"));
        QTRY_COMPARE_WITH_TIMEOUT(service.openIds().size(), 1, kWaitMs);
        const uint id = service.openIds().first();

        const QString impostorName = QStringLiteral("desktop-notices-test-impostor");
        QDBusConnection impostor = QDBusConnection::connectToBus(m_bus->address(), impostorName);
        QDBusMessage forged = QDBusMessage::createSignal(FreedesktopNotifier::kPath, FreedesktopNotifier::kInterface,
                                                         QStringLiteral("ActionInvoked"));
        forged << id << QStringLiteral("default");
        QVERIFY(impostor.send(forged));
        // A call answered on the same connection: the bus has passed the
        // forged signal on before it answers, so the client hears it before
        // the service's real one, sent after.
        QVERIFY(impostor.interface()->isServiceRegistered(FreedesktopNotifier::kService).value());
        service.click(id);
        QVERIFY(activated.wait(kWaitMs));
        QCOMPARE(activated.size(), 1);
        QDBusConnection::disconnectFromBus(impostorName);
    }

    // Nobody serving: nothing breaks, and a service that comes later gets
    // the next notice.
    void withoutAServiceNothingBreaks()
    {
        FreedesktopNotifier notifier(clientBus());
        for (int i = 0; i < 3 * FreedesktopNotifier::kMaxWaiting; ++i)
            notifier.show(quint32(i + 1), notice("into the void"));
        notifier.withdraw(1);
        QCOMPARE(notifier.service(), FreedesktopNotifier::Service::Asking);
        QTRY_COMPARE_WITH_TIMEOUT(notifier.service(), FreedesktopNotifier::Service::Unknown, kWaitMs);

        RecordingNotificationService service(m_bus->address());
        notifier.show(1, notice("now"));
        QTRY_COMPARE_WITH_TIMEOUT(service.notifyCalls().size(), 1, kWaitMs);
        QCOMPARE(service.notifyCalls().first().summary, QStringLiteral("now"));

        FreedesktopNotifier noBus{QDBusConnection(QStringLiteral("no-such-connection"))};
        noBus.show(1, notice("nowhere"));
        noBus.withdraw(1);
    }
};

QTEST_MAIN(ClientDesktopNoticesTest)
#include "tst_client_desktopnotices.moc"
