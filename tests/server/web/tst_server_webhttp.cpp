// What the web port answers to requests that are not the page's: a clear
// refusal for each, its connection closed, and nobody else disturbed.

#include "server/web/weblimits.h"
#include "server/web/webpages.h"
#include "tests/support/webserverfixture.h"

#include <QTest>

namespace {

// Sends `request` on a connection of its own and returns all that came back
// until the server closed it.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    TestClient client;
    if (!client.connectTo(port))
        return "<no connection>";
    client.send(request);
    // The answer counts as complete when the server closes, so a server that answers but keeps the
    // connection open fails here after 15 seconds.
    if (!client.waitForClose(15'000))
        return "<not closed>";
    return client.received();
}

// Without a CRLF, indexOf gives -1 and left() an empty array, so a failed exchange matches no
// expected status.
QByteArray statusLine(const QByteArray &response)
{
    return response.left(response.indexOf("\r\n"));
}

} // namespace

// Each test starts a server of its own and talks to it over real sockets on the loopback address,
// so connection counts and timeouts are not carried from one test to the next.
class WebHttpTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachRequestGetsItsAnswer_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        // HTTP/1.1 requires a Host header; the rows that leave it out do so because they speak
        // another version or are to be refused.
        const QByteArray host = "Host: 127.0.0.1\r\n";
        QTest::newRow("the page") << "GET / HTTP/1.1\r\n" + host + "\r\n" << QByteArray("HTTP/1.1 200 OK");
        // The query is not part of the file's name: the module is found with it all the same.
        QTest::newRow("a module, with a query") << "GET /app.mjs?v=1 HTTP/1.1\r\n" + host + "\r\n"
                                                << QByteArray("HTTP/1.1 200 OK");
        // An HTTP/1.0 request needs no Host, and its answer still begins with HTTP/1.1.
        QTest::newRow("HTTP/1.0") << QByteArray("GET /parlino.css HTTP/1.0\r\n\r\n") << QByteArray("HTTP/1.1 200 OK");
        // The length of 0 makes the request complete without a body, so the method alone decides
        // the answer.
        QTest::newRow("POST") << "POST / HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n"
                              << QByteArray("HTTP/1.1 405 Method Not Allowed");
        QTest::newRow("a path nobody serves") << "GET /servcfg.cfg HTTP/1.1\r\n" + host + "\r\n"
                                              << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("a way out") << "GET /../parlino-server.ini HTTP/1.1\r\n" + host + "\r\n"
                                   << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("the resource list") << "GET /web.qrc HTTP/1.1\r\n" + host + "\r\n"
                                           << QByteArray("HTTP/1.1 404 Not Found");
        // The path exists for upgrades alone; a plain GET gets the same 404 as an unknown path.
        QTest::newRow("the chat without an upgrade") << "GET /chat HTTP/1.1\r\n" + host + "\r\n"
                                                     << QByteArray("HTTP/1.1 404 Not Found");
        // The Origin names a host other than the one in Host, and that mismatch brings the 403.
        QTest::newRow("an upgrade from another site")
            << "GET /chat HTTP/1.1\r\n" + host
                   + "Origin: http://elsewhere.example\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n"
            << QByteArray("HTTP/1.1 403 Forbidden");
        // Here the Origin's host is empty and Host is absent. Merely comparing the two would find
        // them equal, so the absent Host has to be refused by itself, with 400 instead of 403.
        QTest::newRow("an upgrade without a host")
            << QByteArray("GET /chat HTTP/1.1\r\nOrigin: http://\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n")
            << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("another version") << QByteArray("GET / HTTP/2.0\r\n\r\n")
                                         << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("a header without a colon") << "GET / HTTP/1.1\r\n" + host + "Broken\r\n\r\n"
                                                  << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("a control character in the path")
            << QByteArray("GET /\x01 HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
        // The padding alone is as long as the limit, so the request line and the other headers
        // push the head past it.
        QTest::newRow("a head too large") << "GET / HTTP/1.1\r\n" + host + "X-Padding: "
                                                 + QByteArray(WebLimits::kMaxRequestHeadBytes, 'p') + "\r\n\r\n"
                                          << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
    }

    void eachRequestGetsItsAnswer()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        WebServerFixture fx;
        QVERIFY(fx.start());
        const QByteArray response = exchange(fx.webPort(), request);
        QCOMPARE(statusLine(response), status);
        // Every answer carries the policy, refusals too.
        QVERIFY(response.contains("\r\nContent-Security-Policy: " + WebPages::ContentSecurityPolicy + "\r\n"));
        QVERIFY(response.contains("\r\nX-Content-Type-Options: nosniff\r\n"));
        // Read after exchange() has seen the close, so the server must have dropped the connection
        // from its count by then.
        QCOMPARE(fx.web().openHttpConnections(), 0);
    }

    void aRequestThatNeverEndsIsAnswered408()
    {
        WebServerFixture fx;
        QVERIFY(fx.start());
        // Joined before the slow request starts, so this user is in the chat for the whole wait.
        WebTestClient *web = fx.joinWeb(QStringLiteral("ann"));
        QVERIFY(web);
        TestClient slow;
        QVERIFY(slow.connectTo(fx.webPort()));
        // The empty line that would end the head is missing, so the server goes on waiting until
        // its time limit.
        slow.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        // Ten seconds beyond the server's own limit leave room for a slow machine.
        QVERIFY(slow.waitForClose(WebLimits::kRequestTimeoutMs + 10'000));
        QCOMPARE(statusLine(slow.received()), QByteArray("HTTP/1.1 408 Request Timeout"));
        // Meanwhile the chat went on.
        const qsizetype mark = web->mark();
        web->send(QStringLiteral("still here"));
        QVERIFY(web->waitFor(QStringLiteral("¶YTxt¶<ann> still here"), mark));
    }

    void oneAddressHoldsItsShareOfTheHttpConnections()
    {
        WebServerFixture fx;
        QVERIFY(fx.start());
        // Connections that send nothing, each waiting for its request.
        QList<TestClient *> idle;
        // Takes up exactly the share of one address. The clients have the test object as parent,
        // so they are freed even if a check leaves the test early.
        for (int i = 0; i < WebLimits::kMaxHttpConnectionsPerAddress; ++i) {
            idle.append(new TestClient(this));
            QVERIFY(idle.last()->connectTo(fx.webPort()));
        }
        // The server accepts in its event loop, after the clients believe they are connected. All
        // must be counted before one more is tried.
        QTRY_COMPARE(fx.web().openHttpConnections(), WebLimits::kMaxHttpConnectionsPerAddress);
        QCOMPARE(statusLine(exchange(fx.webPort(), "GET / HTTP/1.1\r\n\r\n")),
                 QByteArray("HTTP/1.1 503 Service Unavailable"));
        // Another address is still served.
        TestClient other;
        QVERIFY(other.connectTo(fx.webPort(), {QHostAddress(QStringLiteral("127.0.0.2"))}));
        other.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(other.waitForClose());
        QCOMPARE(statusLine(other.received()), QByteArray("HTTP/1.1 200 OK"));
        // Deleting the clients closes their sockets, and the server's count has to come back to
        // zero.
        qDeleteAll(idle);
        QTRY_COMPARE(fx.web().openHttpConnections(), 0);
    }

    void aWebPortInUseIsOneLineAndTheChatGoesOn()
    {
        QTcpServer holder;
        // Takes a free port chosen by the system and keeps it for the whole test, so the web port
        // is certain to be in use.
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        ServerFixture fx;
        // The web side is put by hand on a plain chat fixture, and before the start, because
        // starting the chat server is what makes it try its port.
        WebFace web(fx.core().chatServer(), fx.core().banList(), fx.core().pane(), fx.settings);
        web.overrideListenAddress(QHostAddress::LocalHost);
        web.overridePort(holder.serverPort());
        // The start succeeds although the web port cannot be opened; the failure shows in the pane
        // and in isListening().
        QVERIFY(fx.start());
        QVERIFY(!web.isListening());
        const QString expected = QStringLiteral("*** Cannot Serve The Web Page: Port %1 Is Already In Use By Another "
                                                "Program. The Chat Goes On Without It. Choose Another Web Port.")
                                     .arg(holder.serverPort());
        QVERIFY2(fx.pane.plainText().contains(expected), qPrintable(fx.pane.plainText()));
        // A wire client can still join and take a name.
        QVERIFY(fx.connectNamed("bob"));
    }
};

QTEST_GUILESS_MAIN(WebHttpTest)
#include "tst_server_webhttp.moc"
