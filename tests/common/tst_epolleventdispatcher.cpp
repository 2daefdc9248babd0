/*
 * Runs the dispatcher under real Qt timers, sockets, queued calls and notifiers, with the test
 * program itself driven by it. The main function at the end installs it before the application
 * object exists, and the first test confirms that it is in use. The other tests start some work,
 * let the loop run until a condition holds or a time limit passes, and then check counts and
 * order. Several wait a little longer afterwards, to catch an event delivered once too often.
 */
#include "common/core/epolleventdispatcher.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The event loop of the programs without a window, run as the loop of this
// test: timers (never early, in order, stopped when stopped, not delivered
// again inside their own handler), posted events from other threads,
// sockets both ways, and notifiers that go away while others are handled.
class EpollEventDispatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The cast gives null for any other dispatcher; without this check the remaining tests could
    // pass on Qt's own loop.
    void isTheLoopOfThisTest() { QVERIFY(qobject_cast<EpollEventDispatcher *>(QAbstractEventDispatcher::instance())); }

    void timersFireInOrderAndNeverEarly()
    {
        QList<int> order;
        QElapsedTimer clock;
        clock.start();
        qint64 at30 = -1;
        // The timers are started longest first, so the expected order can only come from their due
        // times. Precise timers may not fire early, while coarse ones may.
        QTimer::singleShot(30, Qt::PreciseTimer, this, [&] {
            order.append(30);
            at30 = clock.nsecsElapsed();
        });
        QTimer::singleShot(10, Qt::PreciseTimer, this, [&] { order.append(10); });
        QTimer::singleShot(0, this, [&] { order.append(0); });
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, 5000);
        QCOMPARE(order, QList<int>({0, 10, 30}));
        // Compared in nanoseconds, so that no rounding to whole milliseconds can hide a timer that
        // fired slightly early.
        QVERIFY2(at30 >= 30'000'000, qPrintable(QString::number(at30)));
    }

    void aRepeatingTimerRepeatsUntilStopped()
    {
        QTimer timer;
        timer.setInterval(5);
        int fired = 0;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++fired == 5)
                timer.stop();
        });
        timer.start();
        // Taken while the timer runs, because a stopped QTimer no longer gives its id, and the
        // last check asks the dispatcher about it.
        const int id = timer.timerId();
        const auto infos = QAbstractEventDispatcher::instance()->registeredTimers(&timer);
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos.first().timerId, id);
        QCOMPARE(infos.first().interval, 5);
        QVERIFY(timer.remainingTime() >= 0 && timer.remainingTime() <= 5);
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isActive(), 5000);
        QCOMPARE(fired, 5);
        QTest::qWait(30); // a stopped timer stays stopped
        QCOMPARE(fired, 5);
        // The dispatcher answers -1 for an id it no longer has registered.
        QCOMPARE(QAbstractEventDispatcher::instance()->remainingTime(id), -1);
    }

    void aLoopInsideATimerDoesNotDeliverItAgain()
    {
        QTimer timer;
        timer.setInterval(1);
        // depth counts the handler calls now on the stack. deepest would reach 2 if the inner loop
        // delivered the timer again.
        int depth = 0, deepest = 0, fired = 0;
        connect(&timer, &QTimer::timeout, this, [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            if (++fired == 1) {
                // The timer falls due many times over while this runs.
                QEventLoop inner;
                // Another timer ends the inner loop, so the dispatcher must go on serving other
                // timers while it holds this one back.
                QTimer::singleShot(30, &inner, &QEventLoop::quit);
                inner.exec();
            } else {
                timer.stop();
            }
            --depth;
        });
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isActive(), 5000);
        QCOMPARE(deepest, 1);
        // The first call spans about 30 intervals of 1 ms, but they do not pile up: one further
        // call follows, and it stops the timer.
        QCOMPARE(fired, 2);
    }

    void anEventPostedFromAnotherThreadWakesTheLoop()
    {
        bool ran = false;
        QEventLoop loop;
        // No timer of ours runs meanwhile; only the wake-up can end the wait
        // before the watchdog does.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, &loop, [&] { loop.exit(1); });
        watchdog.start(10'000);
        std::thread poster([&] {
            // The pause gives the loop time to go to sleep, so that the post has to wake it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // A queued call runs in the thread of the loop object, which is this one, so ran is
            // not written from the other thread.
            QMetaObject::invokeMethod(
                &loop,
                [&] {
                    ran = true;
                    loop.exit(0);
                },
                Qt::QueuedConnection);
        });
        const int result = loop.exec();
        // A std::thread destroyed while still joinable terminates the program, so it is joined
        // before any check can return.
        poster.join();
        QCOMPARE(result, 0);
        QVERIFY(ran);
    }

    void socketsCarryDataBothWays()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::ConnectedState, 5000);
        QTcpSocket *accepted = server.nextPendingConnection();

        // More than the kernel takes at once: the rest leaves as the write
        // notifier says there is room.
        const QByteArray big(4 * 1024 * 1024, 'x');
        accepted->write(big);
        QByteArray received;
        // Connected after the write but before the loop runs again, so no readyRead is missed.
        connect(&client, &QTcpSocket::readyRead, this, [&] { received += client.readAll(); });
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), big.size(), 20000);
        QCOMPARE(received, big);

        QByteArray back;
        connect(accepted, &QTcpSocket::readyRead, this, [&] { back += accepted->readAll(); });
        client.write("and back");
        QTRY_COMPARE_WITH_TIMEOUT(back, QByteArray("and back"), 5000);

        QSignalSpy gone(accepted, &QTcpSocket::disconnected);
        client.disconnectFromHost();
        QVERIFY(gone.wait(5000));
    }

    void aNotifierDeletedByAnotherHandlerIsNotActivated()
    {
        int first[2], second[2];
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, first) == 0);
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, second) == 0);
        // These pointers turn null when their notifier is deleted, which lets the handlers and the
        // clean-up delete either one without knowing which is already gone.
        QPointer<QSocketNotifier> one = new QSocketNotifier(first[0], QSocketNotifier::Read, this);
        QPointer<QSocketNotifier> two = new QSocketNotifier(second[0], QSocketNotifier::Read, this);
        int activations = 0;
        // Whichever handler runs first disables its own notifier, since its byte is never read and
        // the socket would stay readable, and deletes the other. A second activation would mean
        // the dispatcher still used its list of ready sockets after the deletion.
        const auto handle = [&](QSocketNotifier *self, QPointer<QSocketNotifier> &other) {
            ++activations;
            self->setEnabled(false);
            delete other.data(); // both were ready in the same pass
        };
        connect(one, &QSocketNotifier::activated, this, [&] { handle(one, two); });
        connect(two, &QSocketNotifier::activated, this, [&] { handle(two, one); });
        // Both ready before the loop looks.
        QCOMPARE(::write(first[1], "a", 1), 1);
        QCOMPARE(::write(second[1], "b", 1), 1);
        QTRY_COMPARE_WITH_TIMEOUT(activations, 1, 5000);
        QTest::qWait(20);
        QCOMPARE(activations, 1);
        // One of the two is null by now. The survivor goes before its descriptor is closed.
        delete one;
        delete two;
        for (int fd : {first[0], first[1], second[0], second[1]})
            ::close(fd);
    }
};

int main(int argc, char *argv[])
{
    // The dispatcher has to be set before the application object is built, which would otherwise
    // create its own. That is why the ready-made test main is not used here.
    QCoreApplication::setEventDispatcher(new EpollEventDispatcher);
    QCoreApplication app(argc, argv);
    EpollEventDispatcherTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_epolleventdispatcher.moc"
