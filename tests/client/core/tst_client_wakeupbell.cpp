// Wake-up calls ring at most once every few seconds, however fast they come;
// each is still shown.

#include "client/core/wakeupbell.h"
#include "tests/support/corefixture.h"

#include <QElapsedTimer>

class ClientWakeUpBellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A flood of calls, as a peer or a server sends them: every one is shown,
    // one rings.
    void floodRingsOnce()
    {
        CoreFixture f;
        f.settings.WakeUpSoundFile = "/snd/bell.wav";
        for (int call = 0; call < 500; ++call)
            f.core.dispatcher().dispatch("ääWAK3ää");
        QCOMPARE(f.pane.lines().size(), 500);
        QCOMPARE(f.pane.lines().count("*** Received Wake Up Call"), 500);
        QCOMPARE(f.player.commands, QStringList({"Close", "File:/snd/bell.wav", "Open", "Prev", "Play"}));
    }

    // The next call rings again once the interval has passed since the last
    // ring, not since the last call.
    void ringsAgainAfterTheInterval()
    {
        constexpr int kIntervalMs = 200;
        RecordingPlayer player;
        WakeUpBell bell(&player, kIntervalMs);
        QElapsedTimer sinceRing;
        QVERIFY(bell.ring("a.wav"));
        sinceRing.start();
        QVERIFY(!bell.ring("a.wav"));
        // ring() rings when it gives true: it is asked once per try.
        bool rang = false;
        QTRY_VERIFY_WITH_TIMEOUT(rang || (rang = bell.ring("a.wav")), kWaitMs);
        QVERIFY(sinceRing.elapsed() >= kIntervalMs);
        QCOMPARE(player.commands.count("Play"), 2);
    }

    void withoutPlayerNothingRings()
    {
        WakeUpBell bell(nullptr);
        QVERIFY(!bell.ring("a.wav"));
    }
};

QTEST_GUILESS_MAIN(ClientWakeUpBellTest)
#include "tst_client_wakeupbell.moc"
