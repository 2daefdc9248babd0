/*
 * Checks that the first claim on a program name succeeds, that a later claim under the same name
 * fails and asks the holder to come forward, and that a file left at the socket's path does not
 * block a claim. The copies are objects in this one process.
 */
#include "common/ui/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// A name no real program and no other test run uses.
QString uniqueProgram(const char *what)
{
    // The process id keeps simultaneous runs apart: in process 4242, "raise" gives
    // parlino-test-raise-4242.
    return QStringLiteral("parlino-test-%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyAsksTheFirstToComeForward()
    {
        SingleInstance first(uniqueProgram("raise"));
        SingleInstance second(uniqueProgram("raise"));
        SingleInstance otherProgram(uniqueProgram("other"));
        QSignalSpy asked(&first, &SingleInstance::activationRequested);

        QVERIFY(first.claim());
        QVERIFY(otherProgram.claim());
        QVERIFY(!second.claim());
        QVERIFY(asked.wait(10000));
        // Exactly one: the claim under the other name must not reach first.
        QCOMPARE(asked.count(), 1);
    }

    void socketLeftByACrashedCopyIsCleared()
    {
        const QString program = uniqueProgram("stale");
        SingleInstance probe(program);
        // A crashed copy leaves its socket's file behind; nothing listens there.
        QFile stale(QDir::temp().filePath(probe.serverName()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        SingleInstance restarted(program);
        QVERIFY(restarted.claim());
        SingleInstance later(program);
        QVERIFY(!later.claim());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "tst_ui_singleinstance.moc"
