#include "server/core/kickjob.h"

#include "common/net/protocol.h"
#include "server/core/banlist.h"
#include "server/core/chatserver.h"
#include "server/core/outboxes.h"
#include "server/core/recentchat.h"
#include "server/core/serverlimits.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"

// The sender's name is copied now, as he may be gone before the last kick line is written.
// m_dispatch must stay declared ahead of m_senderName, which is initialised through it.
KickJob::KickJob(Kind kind, Dispatch dispatch, const QString &target, ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_dispatch(std::move(dispatch))
    , m_target(target)
    , m_senderName(context.slotTable.at(m_dispatch.sender).name)
    , m_context(context)
{
    m_dispatch.suspended = true;
    m_wait.setSingleShot(true);
    m_wait.setInterval(context.limits.kickWaitMs);
    connect(&m_wait, &QTimer::timeout, this, &KickJob::onWaitExpired);
    connect(&context.server, &ChatServer::slotFreed, this, &KickJob::onSlotFreed);
}

KickJob::~KickJob() = default;

void KickJob::begin()
{
    step();
}

void KickJob::step()
{
    SlotTable &slots = m_context.slotTable;
    const Qt::CaseSensitivity cs = m_kind == Kind::Kick ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int j = m_lastSlot + 1; j <= slots.slotCount(); ++j) {
        if (!slots.isConnected(j) || slots.at(j).name.compare(m_target, cs) != 0)
            continue;
        m_lastSlot = j;
        m_removedAnyone = true;
        const QString name = slots.at(j).name;
        if (m_kind == Kind::Ban)
            m_context.bans.add(name, slots.at(j).address);
        // What got him removed is not shown to those who come later.
        m_context.recentChat.forget(name);
        m_dispatch.line = Wire::StatTag
                          + (m_kind == Kind::Kick ? ServerText::kickedBy(name, m_senderName)
                                                  : ServerText::kickBannedBy(name, m_senderName));
        m_dispatch.reply = m_dispatch.line;
        m_context.pane.ShowLine(TextRole::Stat, m_dispatch.line);
        // The last thing the user gets: nothing of the room reaches him
        // while the server waits for him to close.
        m_context.outboxes.sendFinal(j, m_kind == Kind::Kick ? Wire::KickTag : Wire::BannedTag);
        m_waitingFor = j;
        m_wait.start();
        return;
    }
    finish();
}

void KickJob::onSlotFreed(int slot)
{
    if (slot != m_waitingFor)
        return;
    m_wait.stop();
    m_waitingFor = 0;
    // Goes on from the event loop, after the close that freed the slot has
    // been fully handled (its leave line is queued first).
    QMetaObject::invokeMethod(this, &KickJob::step, Qt::QueuedConnection);
}

// With no socket the slot is already free and no slotFreed is to be expected for it, so the job
// moves itself on; otherwise it would wait forever.
void KickJob::onWaitExpired()
{
    // The client did not close in time: the server closes it, which frees
    // the slot through the usual close and brings the job back above.
    if (m_context.slotTable.at(m_waitingFor).socket)
        m_context.server.disconnectClient(m_waitingFor);
    else
        onSlotFreed(m_waitingFor);
}

void KickJob::finish()
{
    if (!m_removedAnyone) {
        m_dispatch.reply = Wire::StatTag + ServerText::noSuchUser(m_target);
        m_dispatch.line.clear();
    }
    m_dispatch.handled = true;
    m_dispatch.deliver = true;
    Q_EMIT finished(m_dispatch);
    deleteLater();
}
