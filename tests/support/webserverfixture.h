#pragma once

#include "server/web/webface.h"
#include "tests/support/serverfixture.h"
#include "tests/support/webtestclient.h"

#include <QList>

#include <memory>

// A server core with its web face, both on loopback ports the system picks,
// and helpers to open browsers' WebSockets beside the wire clients.
class WebServerFixture : public ServerFixture
{
    Q_OBJECT

public:
    explicit WebServerFixture(const ServerLimits &limits = {});
    ~WebServerFixture() override;

    WebFace &web() { return *m_web; }
    quint16 webPort() const { return m_web->listeningPort(); }

    // Starts the chat service, and with it the web face.
    bool start();

    // A WebSocket that has taken `name` and received the user list (null
    // when that does not come).
    WebTestClient *joinWeb(const QString &name);
    // A WebSocket, open (or refused: check isOpen()).
    WebTestClient *openWeb();

private:
    std::unique_ptr<WebFace> m_web;
    QList<WebTestClient *> m_webClients;
};
