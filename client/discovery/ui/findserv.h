#pragma once

#include "common/net/discoverydatagram.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

class ClientDiscoverySocket;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ServerFinder;

namespace ClientUi {

// "Select A Server": searches the network when it opens and lists every chat
// service that answers ("Dedicated Server - a.b.c.d" or "name - a.b.c.d") for
// as long as it is open. "Ok" on a selected entry, or a double click on one,
// chooses it; closing any other way chooses nothing. Whichever way it
// closes, the discovery socket is closed with it.
//
// The address whose network is searched is given by the caller (the chat
// socket's LocalIP), so tests hand it a loopback address.
class FindServ : public QDialog
{
    Q_OBJECT

public:
    // The window's design size.
    static constexpr int kWidthTwips = 4215;
    static constexpr int kHeightTwips = 2745;

    FindServ(ClientDiscoverySocket &socket, const QString &localAddress, QWidget *owner = nullptr);
    ~FindServ() override;

    // The entry chosen by "Ok" or a double click, once the window has closed
    // with it.
    std::optional<Discovery::Entry> chosen() const { return m_chosen; }
    // What List1 shows, in step with its rows; List2 and List3 are the
    // entries' address and port.
    const QList<Discovery::Entry> &entries() const { return m_entries; }

    QListWidget *list() const { return m_list1; }
    QPushButton *okButton() const { return m_ok; }
    // Why nothing is searched (no network address, port in use), or empty.
    QString problemLine() const { return m_problemLine; }

    void done(int result) override;

Q_SIGNALS:
    // A server was chosen: its address goes into the connect dialog's
    // address box and its port into PortNumber.
    void serverChosen(const QString &address, const QString &port);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startSearch();
    void addEntry(const Discovery::Entry &entry);
    void showProblem(const QString &line);
    void okClicked();
    void entryDoubleClicked(QListWidgetItem *item);
    void choose(int row);
    void closeSocket();

    QPointer<ClientDiscoverySocket> m_socket;
    QString m_localAddress;
    QListWidget *m_list1 = nullptr;
    QPushButton *m_ok = nullptr;
    QList<Discovery::Entry> m_entries;
    std::optional<Discovery::Entry> m_chosen;
    QString m_problemLine;
    bool m_searchStarted = false;
    bool m_socketClosed = false;
};

} // namespace ClientUi
