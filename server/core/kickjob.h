#pragma once

#include "server/core/dispatch.h"
#include "server/core/servercontext.h"

#include <QObject>
#include <QTimer>

// A kick or ban in progress. It holds its dispatch while it waits for each
// kicked user to close, so the server goes on with other dispatches
// meanwhile; it then hands the dispatch back (finished) and deletes itself.
// It knows nothing of who started it: OperatorCommands creates and owns it,
// and the dispatcher ends the dispatch it hands back.
//
// Users are taken in rising slot order, each found when the job reaches his
// slot, as the wait may have changed the table.
class KickJob : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Kick, Ban };

    KickJob(Kind kind, Dispatch dispatch, const QString &target, ServerContext &context, QObject *parent = nullptr);
    ~KickJob() override;

    // Kicks the first user at once; the rest follows from events. When
    // nobody of that name is found, finished comes from inside begin().
    void begin();

Q_SIGNALS:
    // The job is done: the dispatch it held, with its reply and line, is to
    // be delivered now. Emitted once; the job deletes itself afterwards.
    void finished(Dispatch &dispatch);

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
    QTimer m_wait;
    int m_lastSlot = 0;   // the slot last examined
    int m_waitingFor = 0; // the kicked slot whose close is awaited, or 0
    bool m_removedAnyone = false;
};
