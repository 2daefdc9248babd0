#pragma once

#include "client/transfer/core/receiveroptions.h"
#include "client/transfer/core/transfertiming.h"
#include "tests/support/eventwait.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

namespace TransferTest {

using LoopbackTest::kWaitMs;
using LoopbackTest::runUntil;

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
    timing.announcementLimitMs = 20000;
    timing.decisionLimitMs = 20000;
    return timing;
}

// A receive window's options: the two flags and the save folder (empty: the
// rig's own), with no own files to guard.
inline ReceiverOptions receiverOptions(bool autoAccept, bool autoOverwrite, const QString &saveFolder = {})
{
    ReceiverOptions options;
    options.autoAccept = autoAccept;
    options.autoOverwrite = autoOverwrite;
    options.saveFolder = saveFolder;
    return options;
}

inline QByteArray randomBytes(qint64 size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(generator.bounded(256));
    return data;
}

using ::readFile;
using ::writeFile;

} // namespace TransferTest
