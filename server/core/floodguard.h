#pragma once

#include "server/core/serverlimits.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class Outboxes;
class ServerSettings;
class SlotTable;

// The chat rate of every connection, between the reader and the dispatcher.
//
// Each message a client sends costs one credit and its bytes, from two
// buckets per connection that refill at a steady rate (the rates and bursts
// are in ServerLimits). A message the buckets cannot pay waits here, with
// everything the same client sends after it (holdingChanged); nobody else's
// messages wait for it. The client's socket is read on meanwhile, so each
// message he sends stays a message of its own: left unread in the system,
// they would travel joined and be read as one. A sender that is held back for floodCutMs on
// end, or whose waiting messages pass their bound, is flooding: reported
// (flooding) for the server to disconnect, and what he had waiting is
// dropped.
//
// Wake-up calls have their own budget per connection: beyond it a call is
// dropped, and the caller is told once per burst.
//
// The preference FloodLimits switches all of it off.
class FloodGuard : public QObject
{
    Q_OBJECT

public:
    // How the reader handed a message on: a message of its own, or the rest
    // of a chat line the network cut, which is chat whatever it starts with.
    // Both pay the same rate and keep their order.
    enum class Kind : quint8 { Message, ChatContinuation };

    FloodGuard(const SlotTable &slotTable, const ServerSettings &settings, Outboxes &outboxes,
               const ServerLimits &limits, QObject *parent = nullptr);

    // A connection was admitted into `slot`: full buckets, nothing waiting.
    void startSlot(int slot);

    // One whole message the slot's client sent.
    void take(int slot, const QString &text, Kind kind);

    // The client is going: what it still has waiting is handed on now, in
    // order, before its leave.
    void release(int slot);

    // The slot is freed: whatever waits is dropped.
    void forget(int slot);

    // The slot has messages waiting for their turn.
    bool isHolding(int slot) const;
    // How many.
    qsizetype waitingMessages(int slot) const;

Q_SIGNALS:
    // A message that may now be handled, in the order its client sent it.
    void passed(int slot, const QString &text, FloodGuard::Kind kind);
    // True: the slot's messages wait from now on. False: none waits.
    void holdingChanged(int slot, bool holding);
    // The slot's client sends far beyond the rate; it is to be disconnected.
    void flooding(int slot);

private:
    struct Waiting
    {
        QString text;
        Kind kind;
    };

    struct Sender
    {
        quint32 generation = 0;
        double messageCredit = 0;
        double byteCredit = 0;
        double wakeUpCredit = 0;
        qint64 refilledAtMs = 0;
        // Since when the sender has been over the rate; -1 while he is not.
        qint64 overSinceMs = -1;
        bool toldAboutWakeUps = false;
        QList<Waiting> waiting;
        qint64 waitingBytes = 0;
    };

    bool limitsOn() const;
    Sender &senderOf(int slot);
    void refill(Sender &sender, qint64 nowMs) const;
    bool canPay(const Sender &sender, const QString &text) const;
    void pay(Sender &sender, const QString &text) const;
    // Hands the message on, unless it is a wake-up over its budget.
    void pass(int slot, const QString &text, Kind kind);
    void hold(int slot, const QString &text, Kind kind, qint64 nowMs);
    void releaseDue();
    void armTimer();
    // When the sender's first waiting message can be paid, in ms from now.
    qint64 msUntilPayable(const Sender &sender) const;
    void stopHolding(int slot);
    void dropWaiting(int slot);

    const SlotTable &m_slots;
    const ServerSettings &m_settings;
    Outboxes &m_outboxes;
    const ServerLimits &m_limits;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<Sender> m_senders;
    // Slots with messages waiting.
    std::vector<int> m_holding;
};
