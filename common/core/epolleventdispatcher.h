#pragma once

#include <QAbstractEventDispatcher>

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

// An event loop for the programs without a window, built on epoll.
//
// Qt's own loops hand every socket to poll() on every pass, so a server with
// a thousand quiet clients pays a thousand checks each time anything at all
// happens; epoll keeps the set in the kernel and reports only the sockets
// that are ready, so a pass costs the same with ten clients or a thousand.
// Install it before the application object is made:
//
//     QCoreApplication::setEventDispatcher(new EpollEventDispatcher);
//
// It serves one thread: socket notifiers, timers (to the nanosecond where
// the kernel offers it, else rounded up to the millisecond, never early) and
// posted events; wakeUp() may come from any thread. A window needs its
// platform's loop; this one has no window-system events.
class EpollEventDispatcher final : public QAbstractEventDispatcher
{
    Q_OBJECT

public:
    explicit EpollEventDispatcher(QObject *parent = nullptr);
    ~EpollEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;

    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    int remainingTime(int timerId) override;

    void wakeUp() override;
    void interrupt() override;

private:
    // The notifiers watching one descriptor, by type.
    struct Watched
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
        QSocketNotifier *exception = nullptr;
    };
    struct Timer
    {
        int id;
        qint64 intervalMs;
        Qt::TimerType type;
        QObject *object;
        std::int64_t dueNs;
        // Its event is being delivered: a loop run inside it must not
        // deliver it again.
        bool delivering = false;
    };

    static std::int64_t nowNs();
    void updateInterest(int fd);
    // Nanoseconds until the first timer is due; -1 with no timer.
    std::int64_t nextTimerWaitNs() const;
    // Waits at most `waitNs` (-1: for ever) and hands out what is ready.
    int waitAndActivateSockets(std::int64_t waitNs, bool socketsToo);
    int activateDueTimers();
    void drainWakeUps();

    int m_epoll = -1;
    int m_wakeUpFd = -1;
    std::atomic<bool> m_wakeUpPending{false};
    std::atomic<bool> m_interrupted{false};
    std::unordered_map<int, Watched> m_watched;
    std::vector<Timer> m_timers;
    // epoll_pwait2 waits to the nanosecond; kernels before 5.11 lack it.
    bool m_fineWait = true;
};
