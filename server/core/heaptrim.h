#pragma once

#include <QObject>
#include <QTimer>

// Gives memory freed in bulk back to the system. The C library keeps freed
// memory for the program's next allocations; after a backlog of thousands
// of messages has gone (sent after a storm of joins, or dropped with a crowd
// of clients that stopped reading) it would otherwise stay with the server
// for as long as it runs. Requests within a second are taken together.
class HeapTrim : public QObject
{
    Q_OBJECT

public:
    explicit HeapTrim(QObject *parent = nullptr);

    // A large backlog has gone.
    void request();

private:
    static constexpr int kGatherMs = 1000;
    static void trim();

    QTimer m_timer;
};
