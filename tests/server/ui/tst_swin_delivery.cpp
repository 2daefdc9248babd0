#include "common/core/deferredpane.h"
#include "common/ui/chatpane.h"
#include "server/core/servercore.h"
#include "tests/server/ui/swinfixture.h"

#include <QTest>

// The window never makes delivery wait: a relayed line reaches every client
// before the window lays it out, and the pane still shows every line.
class SwinDeliveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyClientHasALineBeforeThePaneShowsIt()
    {
        SwinFixture f;
        f.window().show();
        QVERIFY(f.start());
        QList<TestClient *> clients;
        for (const QByteArray name : {"alice", "bob", "carol", "dave", "erin"}) {
            clients.append(f.connectNamed(name));
            QVERIFY(clients.last());
        }
        // The joins are out and shown.
        QTRY_VERIFY_WITH_TIMEOUT(f.core().isIdle() && !f.window().paneFeed().hasPending(), 10000);

        for (const QByteArray text : {"first line", "second line", "third line"}) {
            int sent = 0;
            int sentWhenShown = -1;
            const QMetaObject::Connection counting =
                connect(&f.core().outboxes(), &Outboxes::messageSent, this, [&](int, const QByteArray &message) {
                    if (message.contains(text))
                        ++sent;
                });
            const QMetaObject::Connection watching = connect(&f.window().pane(), &ChatPane::contentChanged, this, [&] {
                if (sentWhenShown < 0 && f.window().pane().toPlainText().contains(QString::fromLatin1(text)))
                    sentWhenShown = sent;
            });
            clients.first()->send(text);
            QTRY_VERIFY_WITH_TIMEOUT(sentWhenShown >= 0, 10000);
            disconnect(counting);
            disconnect(watching);
            // The sender's echo and every other client's line left first.
            QCOMPARE(sentWhenShown, int(clients.size()));
            QVERIFY(f.window().pane().plainText().endsWith(QString::fromLatin1(text) + QStringLiteral("\r\n")));
        }
    }
};

QTEST_MAIN(SwinDeliveryTest)
#include "tst_swin_delivery.moc"
