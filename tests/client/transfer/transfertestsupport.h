#pragma once

#include "transfer/core/transfertiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

namespace TransferTest {

// A control port whose data port (the next one) is free as well. Both are
// released again, so the code under test can take them.
inline quint16 freePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer control;
        if (!control.listen(QHostAddress::Any, 0))
            continue;
        const quint16 port = control.serverPort();
        if (port == 65535)
            continue;
        QTcpServer data;
        if (data.listen(QHostAddress::Any, port + 1))
            return port;
    }
    return 0;
}

// Waits short enough to keep the tests quick, long enough for a loaded
// machine; the limits are far beyond any step of a healthy transfer.
inline TransferTiming fastTiming()
{
    TransferTiming timing;
    timing.announcementDelayMs = 20;
    timing.receiverConnectLimitMs = 20000;
    timing.controlConnectLimitMs = 20000;
    timing.dataConnectLimitMs = 20000;
    timing.stallLimitMs = 20000;
    return timing;
}

inline QByteArray randomBytes(qint64 size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(generator.bounded(256));
    return data;
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

constexpr int kWaitMs = 15000; // generous bound for any single step

// Runs the event loop until the condition holds. Unlike QTest::qWaitFor,
// which sleeps between rounds, events are handled the moment they arrive, so
// a transfer of many stop-and-wait rounds runs at the speed of the code.
template<typename Condition>
bool runUntil(Condition condition, int timeoutMs = kWaitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick; // wakes the wait now and then, so the time limit is seen
    tick.start(20);
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace TransferTest
