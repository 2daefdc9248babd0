#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

#include <QObject>
#include <QTimer>

class Dispatcher;

// A kick or ban in progress. It holds its dispatch while it waits for each
// kicked user to close, so the server goes on with other dispatches
// meanwhile; it then completes the dispatch and deletes itself.
//
// Users are taken in rising slot order, each found when the job reaches his
// slot, as the wait may have changed the table.
class KickJob : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Kick, Ban };

    KickJob(Kind kind, Dispatch dispatch, const QString &target, ServerContext &context, Dispatcher &dispatcher);
    ~KickJob() override;

    // Kicks the first user at once; the rest follows from events.
    void begin();

private:
    void step();
    void onSlotFreed(int slot);
    void onWaitExpired();
    void finish();

    Kind m_kind;
    Dispatch m_dispatch;
    QString m_target;
    QString m_senderName;
    ServerContext &m_context;
    Dispatcher &m_dispatcher;
    QTimer m_wait;
    int m_lastSlot = 0;   // the slot last examined
    int m_waitingFor = 0; // the kicked slot whose close is awaited, or 0
    bool m_removedAnyone = false;
};
