/*
 * Shows notices through D-Bus calls and turns the service's signals back into the caller's own
 * numbers. Until the service has told its capabilities, show() queues notices in m_waiting; after
 * that, send() calls Notify and notifyAnswered() stores the returned id in m_entries. That id lets
 * a later notice replace the earlier one, lets withdraw() close it, and lets a signal find its
 * number. A failed GetCapabilities or Notify call drops the queue and the entries, and the next
 * show() starts over by asking again.
 */
#include "client/notify/freedesktopnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>

namespace {

// "normal": neither to be missed nor to be let through a do-not-disturb.
constexpr uchar kNormalUrgency = 1;
// The service decides how long a notice stays.
constexpr int kServiceTimeout = -1;

} // namespace

QDBusConnection FreedesktopNotifier::desktopSessionBus()
{
    // Where a session says its bus is: in the environment, or at the
    // runtime folder's well-known place.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An empty runtime folder is ruled out first, or the test would look for "/bus" at the root of
    // the file system.
    const bool hasBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
                        || (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists());
    // A name under which no connection was opened gives a disconnected object, so isConnected() is
    // false and the notifier stays idle. sessionBus() is not even called in that case.
    return hasBus ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("parlino-no-session-bus"));
}

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : DesktopNotifier(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // Naming the service makes the bus pass on only what its owner sends.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    // These connections are matched by signature at run time: the slot's uint and QString must fit
    // the signal's arguments, and a mismatch is no compile error.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
}

QDBusMessage FreedesktopNotifier::call(const QString &method) const
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

void FreedesktopNotifier::show(quint32 number, const Notice &notice)
{
    if (!m_bus.isConnected())
        return;
    if (m_service == Service::Known) {
        send(number, notice);
        return;
    }
    // A number waits once, with its newest notice, which moves to the end: with 7 and 9 waiting,
    // showing 7 again leaves 9, 7. The i-- makes up for the items that shift down on removal.
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).first == number)
            m_waiting.removeAt(i--);
    }
    m_waiting.append({number, notice});
    if (m_waiting.size() > kMaxWaiting)
        m_waiting.removeFirst();
    // While an answer is pending the notice just waits: capabilitiesAnswered() sends the whole
    // queue.
    if (m_service == Service::Unknown)
        askCapabilities();
}

void FreedesktopNotifier::askCapabilities()
{
    m_service = Service::Asking;
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<QStringList> reply = *answered;
        // A reply that is not a string list counts as an error too.
        if (reply.isError())
            serviceLost();
        else
            capabilitiesAnswered(reply.value());
    });
}

void FreedesktopNotifier::capabilitiesAnswered(const QStringList &capabilities)
{
    m_service = Service::Known;
    // A service that reads markup would make tags in someone's text into
    // formatting, or links; it is given the text escaped.
    m_bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
    m_actions = capabilities.contains(QStringLiteral("actions"));
    // The queue is emptied before the first send, so the loop runs over a list that nothing else
    // touches.
    const QList<QPair<quint32, Notice>> waiting = std::exchange(m_waiting, {});
    for (const auto &[number, notice] : waiting)
        send(number, notice);
}

// The ids go as well, since a service started later would not know them as ours.
void FreedesktopNotifier::serviceLost()
{
    m_service = Service::Unknown;
    m_waiting.clear();
    m_entries.clear();
}

void FreedesktopNotifier::send(quint32 number, const Notice &notice)
{
    // A number's first notice creates its entry with serverId 0, which asks Notify for a new
    // notice; a stored id makes it replace the old one. Showing a number again also cancels a
    // withdrawal that still waits for the answer.
    Entry &entry = m_entries[number];
    entry.withdrawn = false;
    if (entry.inFlight) {
        // Only the newest is held: if A is in flight and B and then C are shown, C goes out after
        // A's answer and B never does.
        entry.next = notice;
        entry.hasNext = true;
        return;
    }
    entry.inFlight = true;

    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    hints.insert(QStringLiteral("category"), notice.category);
    // The hint must travel as a byte; a plain int would be sent as a 32-bit integer.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency));
    // The list alternates keys and labels: "default" is the key that comes back in
    // actionInvoked(), "Show" its label.
    const QStringList actions = m_actions ? QStringList{kDefaultAction, QStringLiteral("Show")} : QStringList();
    const QString body = m_bodyMarkup ? notice.body.toHtmlEscaped() : notice.body;

    QDBusMessage message = call(QStringLiteral("Notify"));
    message << kApplicationName << entry.serverId << kIconName << notice.summary << body << actions << hints
            << kServiceTimeout;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    // The number is captured, not the entry, because the hash may move or drop the entry before
    // the answer comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, number](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<uint> reply = *answered;
        notifyAnswered(number, reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
    });
}

void FreedesktopNotifier::notifyAnswered(quint32 number, std::optional<uint> serverId)
{
    const auto found = m_entries.find(number);
    // serviceLost() may have cleared the entries while this call was out.
    if (found == m_entries.end())
        return;
    if (!serverId) {
        // Gone, or never there: the next notice asks again.
        serviceLost();
        return;
    }
    Entry &entry = *found;
    entry.serverId = *serverId;
    entry.inFlight = false;
    // The two cases exclude each other: withdraw() clears hasNext and send() clears withdrawn, so
    // the later request wins.
    if (entry.withdrawn) {
        close(entry.serverId);
        m_entries.erase(found);
    } else if (entry.hasNext) {
        // The held notice is moved out first because send() works on this same entry. With
        // inFlight already false it goes out at once, replacing the notice whose id was just
        // stored.
        entry.hasNext = false;
        const Notice next = std::exchange(entry.next, Notice());
        send(number, next);
    }
}

void FreedesktopNotifier::withdraw(quint32 number)
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).first == number)
            m_waiting.removeAt(i--);
    }
    const auto found = m_entries.find(number);
    if (found == m_entries.end())
        return;
    if (found->inFlight) {
        // Closed once the service says which notice it made.
        found->withdrawn = true;
        found->hasNext = false;
        return;
    }
    // With the entry gone, the service's signal for this closing finds no number, so closed() is
    // not emitted for a notice the caller withdrew.
    close(found->serverId);
    m_entries.erase(found);
}

void FreedesktopNotifier::close(uint serverId)
{
    if (serverId == 0)
        return;
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << serverId;
    // Nothing to do with the answer: the notice is gone either way.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
}

std::optional<quint32> FreedesktopNotifier::numberOf(uint serverId) const
{
    // The hash is keyed by our number, so an id has to be searched for. Entries still without an
    // answer hold 0, which must not match.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->serverId == serverId && serverId != 0)
            return it.key();
    }
    return std::nullopt;
}

void FreedesktopNotifier::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason)
    const std::optional<quint32> number = numberOf(id);
    // Ids that belong to no entry, such as those of other programs' notices, are ignored.
    if (!number)
        return;
    // A notice replaced while it was being closed lives on under a new id.
    if (m_entries.value(*number).inFlight)
        return;
    // The entry goes before the signal, so a receiver that shows this number again at once gets a
    // fresh entry, not the closed id.
    m_entries.remove(*number);
    Q_EMIT closed(*number);
}

void FreedesktopNotifier::actionInvoked(uint id, const QString &actionKey)
{
    const std::optional<quint32> number = numberOf(id);
    // A click leaves the entry in place; it goes when the notice is closed or withdrawn.
    if (number && actionKey == kDefaultAction)
        Q_EMIT activated(*number);
}
