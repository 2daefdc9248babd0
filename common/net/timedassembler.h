#pragma once

#include "common/net/messageassembler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

// A MessageAssembler with a clock and a timer of its own, for one connection
// read on its own: whole messages leave as messageReady, a held one once it
// is due. It reads the socket it is attached to, so it knows the
// connection's segment size and whether the system holds more than a read
// took; a held message is judged only once the socket is empty.
class TimedAssembler : public QObject
{
    Q_OBJECT

public:
    explicit TimedAssembler(const MessageAssembler::Rules &rules, QObject *parent = nullptr);

    // Reads `socket` from now on (call readSocket() on its readyRead);
    // whatever was held is dropped. Null: no connection.
    void attach(QTcpSocket *socket);
    // Takes everything the attached socket holds.
    void readSocket();
    // The bytes of one read of a connection the owner reads itself.
    void take(const QByteArray &bytes, bool moreToRead = false);
    // The connection is closing: what the socket still holds is read, and
    // whatever is held leaves now.
    void flush();
    // A new connection: whatever is held is dropped.
    void clear();

    bool isHolding() const { return m_assembler.isWaiting(); }
    const MessageAssembler &assembler() const { return m_assembler; }

Q_SIGNALS:
    // One message, and what it follows on the connection: the rest of a cut
    // message is no message of its own.
    void messageReady(const QByteArray &message, MessageAssembler::Follows follows);

private:
    void handOn(const QList<MessageAssembler::Message> &messages);
    void armTimer();
    void due();

    MessageAssembler::Rules m_rules;
    MessageAssembler m_assembler;
    QPointer<QTcpSocket> m_socket;
    QElapsedTimer m_clock;
    QTimer m_dueTimer;
    // Counts attachments and clears, so a message whose handling ended the
    // connection is the last one handed on from it.
    quint32 m_generation = 0;
};
