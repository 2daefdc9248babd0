/*
 * Takes the notification service's well-known name on the bus it is given and answers calls from
 * the program under test. Incoming calls go through the slots, which append to m_calls and keep
 * m_open, the list of ids still showing. The test drives the other direction: click() and
 * dismiss() emit the signals that the exported object sends out on the bus.
 */
#include "tests/support/recordingnotificationservice.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The reasons a service gives for a closed notice.
constexpr uint kDismissedByUser = 2;
constexpr uint kClosedByCall = 3;

} // namespace

RecordingNotificationService::RecordingNotificationService(const QString &address, const QStringList &capabilities,
                                                           QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("recording-notification-service-%1").arg(quintptr(this)))
    , m_capabilities(capabilities)
{
    // The object is registered before the name is requested, so whoever sees the name appear finds
    // the object already there. A failure at any step stops the chain and leaves isRegistered()
    // false.
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    m_registered =
        bus.isConnected()
        && bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && bus.registerService(kService);
}

RecordingNotificationService::~RecordingNotificationService()
{
    QDBusConnection bus(m_connectionName);
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

QList<RecordingNotificationService::Call> RecordingNotificationService::notifyCalls() const
{
    QList<Call> notifies;
    for (const Call &call : m_calls) {
        if (call.method == u"Notify")
            notifies.append(call);
    }
    return notifies;
}

uint RecordingNotificationService::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                          const QString &summary, const QString &body, const QStringList &actions,
                                          const QVariantMap &hints, int expireTimeout)
{
    Q_UNUSED(expireTimeout)
    // A notice still shown is replaced under its own id; any other gets a
    // new one, as notification daemons do.
    const uint id = m_open.contains(replacesId) ? replacesId : ++m_lastId;
    // The first notice gets id 1. A Notify replacing 1 while it is open returns 1 again; after it
    // closes, the same request gets 2. Id 0 is not in m_open, so replacesId 0 asks for a new
    // notice.
    if (!m_open.contains(id))
        m_open.append(id);
    m_calls.append(Call{QStringLiteral("Notify"), id, replacesId, appName, appIcon, summary, body, actions, hints});
    return id;
}

void RecordingNotificationService::CloseNotification(uint id)
{
    // The call is recorded even for an id that is not open, but only an open one yields the
    // signal.
    m_calls.append(Call{QStringLiteral("CloseNotification"), id, 0, {}, {}, {}, {}, {}, {}});
    if (m_open.removeAll(id) > 0)
        Q_EMIT NotificationClosed(id, kClosedByCall);
}

QStringList RecordingNotificationService::GetCapabilities()
{
    return m_capabilities;
}

QString RecordingNotificationService::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = QStringLiteral("Parlino tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("recording notification service");
}

void RecordingNotificationService::click(uint id, const QString &action)
{
    // Neither checks the id nor closes the notice: it stays in openIds() until it is closed or
    // dismissed.
    Q_EMIT ActionInvoked(id, action);
}

void RecordingNotificationService::dismiss(uint id)
{
    if (m_open.removeAll(id) > 0)
        Q_EMIT NotificationClosed(id, kDismissedByUser);
}
