#pragma once

#include "client/core/desktopnotifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QPair>

#include <optional>

class QDBusMessage;

// Notices through the desktop's notification service, the freedesktop one on
// the session bus ("org.freedesktop.Notifications"), which desktop panels and
// notification daemons provide.
//
// Nothing here waits: every call goes out asynchronously and is answered
// later, or not at all within kCallTimeoutMs. A notice shown again while the
// service has not yet answered the last one for its number is held and goes
// out, newest only, once it has. Without a bus, or with nobody serving the
// name, notices simply go nowhere; the service is asked again with the next
// notice, so one started later is used.
//
// What the service's own signals say (clicked, closed) is taken only from
// the process that holds the service's name, and only for notices of ours.
class FreedesktopNotifier : public DesktopNotifier
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    // What the client calls itself, and the menu entry the service may take
    // its icon and settings from.
    static inline const QString kApplicationName = QStringLiteral("Parlino");
    static inline const QString kIconName = QStringLiteral("parlino");
    static inline const QString kDesktopEntry = QStringLiteral("org.parlino.Parlino");
    // The action a click on the notice itself invokes.
    static inline const QString kDefaultAction = QStringLiteral("default");

    // A service that has not answered by then is taken to be gone.
    static constexpr int kCallTimeoutMs = 5000;
    // Notices that wait for the service to say what it can; more are
    // dropped, the oldest first.
    static constexpr qsizetype kMaxWaiting = 8;

    // `bus`: the desktop's session bus in the program (desktopSessionBus());
    // a test's own in tests.
    explicit FreedesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // The session bus the desktop runs, or a connection to nothing where it
    // runs none: the program never has one launched for it, as the D-Bus
    // library would otherwise try on an X display, holding up the start.
    static QDBusConnection desktopSessionBus();

    void show(quint32 number, const Notice &notice) override;
    void withdraw(quint32 number) override;

    // Whether the service has told what it can, is being asked, or is not
    // known (none answered yet, or the last call went unanswered).
    enum class Service { Unknown, Asking, Known };
    Service service() const { return m_service; }
    // Whether a notice of this number has been sent and not yet answered.
    bool awaitsAnswer(quint32 number) const { return m_entries.value(number).inFlight; }

private Q_SLOTS:
    void notificationClosed(uint id, uint reason);
    void actionInvoked(uint id, const QString &actionKey);

private:
    struct Entry
    {
        uint serverId = 0;
        bool inFlight = false;
        bool withdrawn = false;
        // The newest notice shown while the service had not yet answered.
        bool hasNext = false;
        Notice next;
    };

    void askCapabilities();
    void capabilitiesAnswered(const QStringList &capabilities);
    void serviceLost();
    void send(quint32 number, const Notice &notice);
    void notifyAnswered(quint32 number, std::optional<uint> serverId);
    void close(uint serverId);
    std::optional<quint32> numberOf(uint serverId) const;
    QDBusMessage call(const QString &method) const;

    QDBusConnection m_bus;
    Service m_service = Service::Unknown;
    bool m_bodyMarkup = false;
    bool m_actions = false;
    QList<QPair<quint32, Notice>> m_waiting;
    QHash<quint32, Entry> m_entries;
};
