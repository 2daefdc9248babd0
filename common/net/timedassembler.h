#pragma once

#include "common/net/messageassembler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A MessageAssembler with a clock and a timer of its own, for a connection
// read on its own: whole messages leave as messageReady, a held one as soon
// as the connection has been quiet long enough.
class TimedAssembler : public QObject
{
    Q_OBJECT

public:
    explicit TimedAssembler(const MessageAssembler::Rules &rules, QObject *parent = nullptr);

    // The bytes of one read.
    void take(const QByteArray &bytes);
    // The connection is closing: whatever is held leaves now.
    void flush();
    // A new connection: whatever is held is dropped.
    void clear();

    bool isHolding() const { return m_assembler.isWaiting(); }

Q_SIGNALS:
    void messageReady(const QByteArray &message);

private:
    MessageAssembler m_assembler;
    QElapsedTimer m_clock;
    QTimer m_quietTimer;
};
