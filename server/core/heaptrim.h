#pragma once

#include <QObject>
#include <QTimer>

// Gives memory freed in bulk back to the system. The C library keeps freed
// memory for the program's next allocations; after a backlog of thousands
// of messages is dropped (a crowd of clients that stopped reading, cut) it
// would otherwise stay with the server for as long as it runs. Requests
// within a second are taken together, so a thousand drops cost one trim.
class HeapTrim : public QObject
{
    Q_OBJECT

public:
    explicit HeapTrim(QObject *parent = nullptr);

    // A backlog of at least kWorthTrimmingBytes was dropped.
    void request(qint64 droppedBytes);

    // Less than this is left to the C library's own reuse.
    static constexpr qint64 kWorthTrimmingBytes = 64 * 1024;

private:
    static constexpr int kGatherMs = 1000;
    static void trim();

    QTimer m_timer;
};
