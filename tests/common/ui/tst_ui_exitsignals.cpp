/*
 * Checks that termination signals of the process come out as a Qt signal with a reason and the
 * signal number, and that handlers set before are restored. The tests raise real signals in their
 * own process, so an ExitSignals object must be alive at that moment.
 */
#include "common/core/exitsignals.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

// A volatile sig_atomic_t is a type that a signal handler may write.
volatile std::sig_atomic_t g_earlierHandlerRan = 0;
void earlierHandler(int)
{
    g_earlierHandlerRan = 1;
}

} // namespace

class ExitSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void terminationSignalArrivesAsQtSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSignalArrivesAsQtSignal()
    {
        QFETCH(int, signalNumber);
        ExitSignals exits;
        QSignalSpy spy(&exits, &ExitSignals::exitRequested);

        std::raise(signalNumber);

        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(spy.at(0).at(0).value<ExitSignals::Reason>(), ExitSignals::Reason::Signal);
        QCOMPARE(spy.at(0).at(1).toInt(), signalNumber);
    }

    // The desktop's logout request is connected by its name: a misspelt
    // signature would only warn at run time, and logout would lose the log.
    void connectsToTheDesktopsLogoutWithoutAWarning()
    {
        // Must precede the constructor, whose connection attempt would print the warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ExitSignals exits;
    }

    void earlierHandlersComeBackAfterwards()
    {
        // Installed before ExitSignals exists, so this is the handler its destructor has to bring
        // back.
        std::signal(SIGTERM, earlierHandler);
        {
            ExitSignals exits;
            QSignalSpy spy(&exits, &ExitSignals::exitRequested);
            std::raise(SIGTERM);
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
            QVERIFY(!g_earlierHandlerRan);
        }
        std::raise(SIGTERM);
        QVERIFY(g_earlierHandlerRan);
        // Leaves the default action in place.
        std::signal(SIGTERM, SIG_DFL);
    }
};

QTEST_MAIN(ExitSignalsTest)
#include "tst_ui_exitsignals.moc"
