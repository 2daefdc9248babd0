#pragma once

#include "common/net/messageassembler.h"
#include "server/core/serverlimits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

class Outboxes;
class SlotTable;
struct ClientSlot;

// Reads what the clients send and hands on whole messages.
//
// Each slot's bytes pass through its MessageAssembler, so a long message that
// arrives in pieces is handled as the one message its sender wrote; the
// assembler knows the connection's segment size from the accept on, and
// judges a message only once the socket holds nothing more. One timer
// serves every slot that holds part of a message: it fires when the first of
// them is due. The rest of a message the network cut goes where the message
// went, never to more people (CutMessageRoute).
//
// While the outboxes are over their high-water mark nothing is read: the data
// stays with the socket and TCP slows its sender. When reading resumes, the
// clients left unread are taken up in turn.
class ClientReader : public QObject
{
    Q_OBJECT

public:
    ClientReader(SlotTable &slotTable, Outboxes &outboxes, const ServerLimits &limits, QObject *parent = nullptr);

    // A connection was admitted into `slot`: nothing of its predecessor's
    // message is kept.
    void startSlot(int slot);

    // The slot's socket has data.
    void readClient(int slot);

    // The client is going: everything it sent, held or still in its socket,
    // is handed on now, before its leave is announced.
    void drain(int slot);

    // The slot is freed: whatever it held is dropped.
    void forget(int slot);

Q_SIGNALS:
    // One whole message from a client, decoded, for the dispatcher.
    void clientData(int slot, const QString &text);
    // The rest of a chat line the network cut: chat, whatever it begins with.
    void chatContinued(int slot, const QString &text);

private:
    void takeClientData(int slot);
    void handOn(int slot, const QList<MessageAssembler::Message> &messages);
    // A framed connection's messages, each whole, nothing cut.
    static QList<MessageAssembler::Message> wholeMessages(const QList<QByteArray> &frames);
    static bool hasUnread(const ClientSlot &s);
    void watchForQuiet(int slot);
    void takeQuietMessages();
    void armQuietTimer();
    void resumeReading();

    SlotTable &m_slots;
    Outboxes &m_outboxes;
    MessageAssembler::Rules m_rules;
    QElapsedTimer m_clock;
    QTimer m_quietTimer;
    // Slots whose assembler waits for its connection to go quiet.
    std::vector<int> m_assembling;
    // Where the next resume of reading starts: it takes up the clients in
    // turn, so a few flooders low in the table cannot keep the pause coming
    // back before a quiet client further down is ever read.
    int m_resumeCursor = 1;
    // Some client's data arrived during a pause and may not be read yet.
    bool m_unreadDuringPause = false;
};
