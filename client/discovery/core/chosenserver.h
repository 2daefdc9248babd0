#pragma once

#include <QObject>
#include <QString>

#include <optional>

class ChatSession;
class ClientSettings;

// A server chosen in "Select A Server" is used at once: its address goes into
// the connect dialog and its port into PortNumber, for the next connection.
// But anyone on the network can answer a search, so the settings file keeps
// a choice only once a connection has succeeded with it. A choice that never
// connected is taken back right before the settings are saved: the address
// and port the settings held before it are saved instead, each unless the
// user has changed it again meanwhile.
class ChosenServer : public QObject
{
    Q_OBJECT

public:
    // Both must outlive this object.
    ChosenServer(ChatSession &session, ClientSettings &settings, QObject *parent = nullptr);

    // The user chose the server at `address`:`port`: PortNumber takes the
    // port (the connect dialog's address box takes the address).
    void choose(const QString &address, const QString &port);

    // Right before the settings are saved: an unconfirmed choice gives way
    // to what the settings held before it.
    void takeBackUnconfirmed();

    // A choice is waiting for its first successful connection.
    bool isPending() const { return m_pending.has_value(); }

private:
    void onSocketState(int state);

    struct Pending
    {
        QString address;
        QString port;
        QString addressBefore;
        QString portBefore;
    };

    ClientSettings &m_settings;
    std::optional<Pending> m_pending;
};
