/*
 * Puts a web face on the base fixture's server core and owns the browser clients opened against
 * it.
 */
#include "tests/support/webserverfixture.h"

WebServerFixture::WebServerFixture(const ServerLimits &limits)
    : ServerFixture(limits)
    , m_web(std::make_unique<WebFace>(core().chatServer(), core().banList(), core().pane(), settings))
{
    m_web->overrideListenAddress(QHostAddress::LocalHost);
    m_web->serveOnAnyPort();
}

WebServerFixture::~WebServerFixture()
{
    // Runs before the members go, so the web face still exists while its clients are deleted.
    qDeleteAll(m_webClients);
}

bool WebServerFixture::start()
{
    return ServerFixture::start() && m_web->isListening();
}

WebTestClient *WebServerFixture::openWeb()
{
    auto *client = new WebTestClient;
    m_webClients.append(client);
    client->open(webPort());
    return client;
}

WebTestClient *WebServerFixture::joinWeb(const QString &name)
{
    auto *client = new WebTestClient;
    // Listed before joining, so a client whose join fails is deleted too.
    m_webClients.append(client);
    return client->join(webPort(), name) ? client : nullptr;
}
