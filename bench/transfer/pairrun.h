#pragma once

#include <QString>
#include <QStringList>

// One measured transfer: a sending and a receiving process over loopback,
// each started by the driver and ended by it if they overrun.
struct EndCommand
{
    QString program;
    QStringList arguments;
};

// What one end reported about its memory (VmHWM, KiB).
struct EndMemory
{
    long beforeKb = -1; // when the data phase began
    long peakKb = -1;   // at the end
    long growthKb() const { return peakKb - beforeKb; }
};

struct PairResult
{
    bool ok = false;
    bool senderNeverReady = false; // e.g. its port was taken meanwhile: worth another try
    QString failure;
    qint64 writtenNs = -1; // ACCEPT_TRANSFER to the last byte written to the file
    qint64 savedNs = -1;   // ACCEPT_TRANSFER to the file closed and on disk
    qint64 bytes = -1;
    EndMemory sender;
    EndMemory receiver;
};

// Starts the sender, waits for it to listen, starts the receiver and waits
// for both to end, at most `limitMs` in all.
PairResult runPair(const EndCommand &sender, const EndCommand &receiver, int limitMs);

// A control port P of the loopback interface such that P and P + 1 are both
// free just now (never the program's own 4445/4446), or 0.
quint16 freePortPair();
