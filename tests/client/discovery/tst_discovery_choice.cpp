// A server chosen from the search reaches the settings file only once a
// connection to it has succeeded.

#include "client/discovery/core/chosenserver.h"
#include "tests/support/corefixture.h"

class DiscoveryChoiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptOnlyOnceConnected_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("connected to it") << "connect" << true;
        QTest::newRow("never tried") << "none" << false;
        QTest::newRow("refused") << "refused" << false;
        QTest::newRow("connected to another address with its port") << "elsewhere" << true;
    }

    // The user picks 127.0.0.1 at the fake server's port and presses Ok in
    // the connect dialog (RemoteAddress takes the address); then the exit
    // steps save the settings.
    void keptOnlyOnceConnected()
    {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        CoreFixture f;
        f.settings.RemoteAddress = "server.example";
        f.settings.PortNumber = "1001";
        ChosenServer chosen(f.session(), f.settings);
        FakeChatServer server;
        const QString port = how == "refused" ? QString::number(unusedPort()) : server.portText();
        const QString address = how == "elsewhere" ? "127.0.0.2" : "127.0.0.1";
        chosen.choose(address, port);
        QCOMPARE(f.settings.PortNumber, port);
        f.settings.RemoteAddress = "127.0.0.1";
        if (how == "connect" || how == "elsewhere") {
            f.session().Connect();
            QTRY_VERIFY_WITH_TIMEOUT(f.session().isConnected(), kWaitMs);
        } else if (how == "refused") {
            f.session().Connect();
            QTRY_VERIFY_WITH_TIMEOUT(f.pane.lines().contains("*** Connection Lost."), kWaitMs);
        }
        QCOMPARE(chosen.isPending(), !kept);

        chosen.takeBackUnconfirmed();
        QCOMPARE(f.settings.PortNumber, kept ? port : QStringLiteral("1001"));
        QCOMPARE(f.settings.RemoteAddress, kept ? QStringLiteral("127.0.0.1") : QStringLiteral("server.example"));
    }

    // Several choices before any connection: what the settings held before
    // the first comes back; a port changed by hand afterwards stays.
    void whatComesBack()
    {
        CoreFixture f;
        f.settings.RemoteAddress = "server.example";
        f.settings.PortNumber = "1001";
        ChosenServer chosen(f.session(), f.settings);
        chosen.choose("127.0.0.5", "2000");
        f.settings.RemoteAddress = "127.0.0.5";
        chosen.choose("127.0.0.6", "3000");
        f.settings.RemoteAddress = "127.0.0.6";
        chosen.takeBackUnconfirmed();
        QCOMPARE(f.settings.PortNumber, "1001");
        QCOMPARE(f.settings.RemoteAddress, "server.example");

        chosen.choose("127.0.0.7", "4000");
        f.settings.PortNumber = "4500"; // the options dialog
        chosen.takeBackUnconfirmed();
        QCOMPARE(f.settings.PortNumber, "4500");
        QVERIFY(!chosen.isPending());
    }
};

QTEST_GUILESS_MAIN(DiscoveryChoiceTest)
#include "tst_discovery_choice.moc"
