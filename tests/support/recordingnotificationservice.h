#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A desktop notification service that shows nothing and keeps everything it
// is asked: it takes the service's name on a test's own session bus and
// answers as a notification daemon does. The test clicks a notice or
// dismisses it through the service's own signals.
class RecordingNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString method; // "Notify" or "CloseNotification"
        uint id = 0;    // the notice made or replaced, or the one closed
        uint replacesId = 0;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // Registers on the bus at `address` under a connection of its own.
    // capabilities: what GetCapabilities answers.
    explicit RecordingNotificationService(const QString &address,
                                          const QStringList &capabilities = {QStringLiteral("actions"),
                                                                             QStringLiteral("body")},
                                          QObject *parent = nullptr);
    ~RecordingNotificationService() override;

    bool isRegistered() const { return m_registered; }
    const QList<Call> &calls() const { return m_calls; }
    QList<Call> notifyCalls() const;
    // Ids of the notices shown and not yet closed.
    QList<uint> openIds() const { return m_open; }

    // As a click on the notice does, and as its close button does.
    void click(uint id, const QString &action = QStringLiteral("default"));
    void dismiss(uint id);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString &actionKey);

private:
    QString m_connectionName;
    QStringList m_capabilities;
    bool m_registered = false;
    QList<Call> m_calls;
    QList<uint> m_open;
    uint m_lastId = 0;
};
