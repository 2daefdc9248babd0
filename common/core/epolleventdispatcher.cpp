/*
 * Runs a Qt event loop on one epoll set that holds the watched sockets and an eventfd for
 * wake-ups. Each pass sends posted events, waits for a ready descriptor or the next timer,
 * activates the notifiers and then delivers the due timers. Handlers may start, stop or delete
 * notifiers and timers while a pass runs, so both are looked up again by descriptor or id before
 * use. The timer and notifier tables have no lock and belong to the loop's thread; wakeUp() and
 * interrupt() touch only atomics and the eventfd.
 */
#include "common/core/epolleventdispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Ready descriptors taken from the kernel in one call; more wait for the
// next pass, still ready.
constexpr int kEventsPerPass = 256;

constexpr std::int64_t kNsPerMs = 1'000'000;

} // namespace

// The eventfd joins the same epoll set as the sockets, so a single wait ends for either. It is
// non-blocking, so reading it while empty returns at once instead of stalling the loop.
EpollEventDispatcher::EpollEventDispatcher(QObject *parent)
    : QAbstractEventDispatcher(parent)
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_wakeUpFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_epoll < 0 || m_wakeUpFd < 0)
        qFatal("EpollEventDispatcher: no epoll or eventfd (%s)", strerror(errno));
    epoll_event interest{};
    interest.events = EPOLLIN;
    interest.data.fd = m_wakeUpFd;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeUpFd, &interest);
}

EpollEventDispatcher::~EpollEventDispatcher()
{
    ::close(m_wakeUpFd);
    ::close(m_epoll);
}

// The monotonic clock ignores changes to the system time, so setting the clock neither fires
// timers early nor holds them back.
std::int64_t EpollEventDispatcher::nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    m_interrupted.store(false);
    Q_EMIT awake();
    QCoreApplication::sendPostedEvents();

    const bool timersToo = !(flags & QEventLoop::X11ExcludeTimers);
    const bool socketsToo = !(flags & QEventLoop::ExcludeSocketNotifiers);
    // Every posted event calls wakeUp(), so one posted meanwhile shows here,
    // and the wait below returns at once for it.
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !m_interrupted.load() && !m_wakeUpPending.load();
    if (canWait)
        Q_EMIT aboutToBlock();
    // A slot of awake() or aboutToBlock(), or a posted event, may have called interrupt(); the
    // pass then ends before it waits.
    if (m_interrupted.load())
        return false;

    // 0 only polls, -1 waits without limit, and a positive value ends the wait when the first
    // timer is due. With timers excluded their due times are ignored, as waking for them would
    // deliver nothing.
    std::int64_t waitNs = 0;
    if (canWait)
        waitNs = timersToo ? nextTimerWaitNs() : -1;
    // Called even when sockets are excluded, because wake-ups are drained here too.
    int handled = waitAndActivateSockets(waitNs, socketsToo);
    if (timersToo)
        handled += activateDueTimers();
    return handled > 0;
}

int EpollEventDispatcher::waitAndActivateSockets(std::int64_t waitNs, bool socketsToo)
{
    epoll_event ready[kEventsPerPass];
    int count = -1;
    if (m_fineWait) {
        timespec wait{waitNs / 1'000'000'000, long(waitNs % 1'000'000'000)};
        do
            count = epoll_pwait2(m_epoll, ready, kEventsPerPass, waitNs < 0 ? nullptr : &wait, nullptr);
        while (count < 0 && errno == EINTR);
        // The kernel lacks the call: count stays -1, the block below waits in its place, and later
        // passes go straight there.
        if (count < 0 && errno == ENOSYS)
            m_fineWait = false;
    }
    if (!m_fineWait) {
        // Rounded up: a timer may fire a little late, never early.
        const int waitMs = waitNs < 0 ? -1 : int((waitNs + kNsPerMs - 1) / kNsPerMs);
        do
            count = epoll_wait(m_epoll, ready, kEventsPerPass, waitMs);
        while (count < 0 && errno == EINTR);
    }
    if (count <= 0)
        return 0;

    int handled = 0;
    // The notifiers to activate are looked up again before each one: a
    // handler may delete or disable any of them.
    std::vector<std::pair<int, QSocketNotifier::Type>> due;
    due.reserve(std::size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        const int fd = ready[i].data.fd;
        const std::uint32_t events = ready[i].events;
        if (fd == m_wakeUpFd) {
            drainWakeUps();
            ++handled;
            continue;
        }
        if (!socketsToo)
            continue; // still ready next pass: the interest is level-triggered
        // A hang-up or error also counts as readable, so the reader is activated and can discover
        // it by reading. An error wakes the writer as well, as one waiting to send may have no
        // reader beside it.
        if (events & (EPOLLIN | EPOLLHUP | EPOLLERR))
            due.emplace_back(fd, QSocketNotifier::Read);
        if (events & (EPOLLOUT | EPOLLERR))
            due.emplace_back(fd, QSocketNotifier::Write);
        if (events & EPOLLPRI)
            due.emplace_back(fd, QSocketNotifier::Exception);
    }
    // Activation starts only after the whole batch is sorted, so handlers cannot disturb the loop
    // over the kernel's results.
    for (const auto &[fd, type] : due) {
        const auto watched = m_watched.find(fd);
        if (watched == m_watched.end())
            continue;
        QSocketNotifier *notifier = type == QSocketNotifier::Read    ? watched->second.read
                                    : type == QSocketNotifier::Write ? watched->second.write
                                                                     : watched->second.exception;
        if (!notifier)
            continue;
        QEvent activation(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &activation);
        ++handled;
    }
    return handled;
}

void EpollEventDispatcher::drainWakeUps()
{
    // Cleared before the read: a wake-up that comes between is not lost, it
    // makes the descriptor ready again.
    m_wakeUpPending.store(false);
    eventfd_t value = 0;
    eventfd_read(m_wakeUpFd, &value);
}

// One descriptor has one slot per type; a second notifier of the same type replaces the first in
// the table.
void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier *notifier)
{
    const int fd = int(notifier->socket());
    Watched &watched = m_watched[fd];
    switch (notifier->type()) {
    case QSocketNotifier::Read: watched.read = notifier; break;
    case QSocketNotifier::Write: watched.write = notifier; break;
    case QSocketNotifier::Exception: watched.exception = notifier; break;
    }
    updateInterest(fd);
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier *notifier)
{
    const int fd = int(notifier->socket());
    const auto watched = m_watched.find(fd);
    if (watched == m_watched.end())
        return;
    Watched &w = watched->second;
    // Only a slot still holding this notifier is emptied, so one that has since taken its place
    // stays registered.
    for (QSocketNotifier **slot : {&w.read, &w.write, &w.exception})
        if (*slot == notifier)
            *slot = nullptr;
    updateInterest(fd);
}

// Rebuilds the kernel's interest from the slots, which must therefore be changed first. With a
// reader and a writer it asks for EPOLLIN | EPOLLOUT; when the last slot empties, the entry goes
// from both the kernel and the map.
void EpollEventDispatcher::updateInterest(int fd)
{
    const auto watched = m_watched.find(fd);
    const bool wasKnown = watched != m_watched.end();
    std::uint32_t events = 0;
    if (wasKnown) {
        const Watched &w = watched->second;
        events = (w.read ? std::uint32_t(EPOLLIN) : 0) | (w.write ? std::uint32_t(EPOLLOUT) : 0)
                 | (w.exception ? std::uint32_t(EPOLLPRI) : 0);
    }
    if (events == 0) {
        // The descriptor may be closed already; the kernel then dropped it.
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        if (wasKnown)
            m_watched.erase(watched);
        return;
    }
    epoll_event interest{};
    interest.events = events;
    interest.data.fd = fd;
    // Modifying is tried first, and ENOENT means the kernel does not know the descriptor yet. This
    // also covers a number that was closed and reused while its map entry remained.
    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &interest) < 0 && errno == ENOENT)
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &interest);
}

void EpollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object)
{
    m_timers.push_back({timerId, interval, timerType, object, nowNs() + interval * kNsPerMs});
}

bool EpollEventDispatcher::unregisterTimer(int timerId)
{
    return std::erase_if(m_timers, [&](const Timer &t) { return t.id == timerId; }) > 0;
}

bool EpollEventDispatcher::unregisterTimers(QObject *object)
{
    return std::erase_if(m_timers, [&](const Timer &t) { return t.object == object; }) > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollEventDispatcher::registeredTimers(QObject *object) const
{
    QList<TimerInfo> infos;
    for (const Timer &t : m_timers)
        if (t.object == object)
            infos.append(TimerInfo(t.id, int(t.intervalMs), t.type));
    return infos;
}

int EpollEventDispatcher::remainingTime(int timerId)
{
    // Rounded up like the wait: 0.2 ms left reports 1, and an overdue timer reports 0. An unknown
    // id gives -1.
    for (const Timer &t : m_timers)
        if (t.id == timerId)
            return int(std::max<std::int64_t>(0, (t.dueNs - nowNs() + kNsPerMs - 1) / kNsPerMs));
    return -1;
}

// Timers in delivery are skipped: a nested loop may not deliver them, so counting an overdue one
// would make it spin without waiting.
std::int64_t EpollEventDispatcher::nextTimerWaitNs() const
{
    std::int64_t first = -1;
    for (const Timer &t : m_timers)
        if (!t.delivering && (first < 0 || t.dueNs < first))
            first = t.dueNs;
    return first < 0 ? -1 : std::max<std::int64_t>(0, first - nowNs());
}

int EpollEventDispatcher::activateDueTimers()
{
    const std::int64_t now = nowNs();
    // Taken first: a timer started by a handler waits for the next pass.
    std::vector<int> dueIds;
    for (const Timer &t : m_timers)
        if (!t.delivering && t.dueNs <= now)
            dueIds.push_back(t.id);

    // Searches by id each time, since a handler that adds or removes timers can move the vector's
    // elements and leave iterators dangling.
    const auto find = [this](int id) {
        return std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer &t) { return t.id == id; });
    };
    int handled = 0;
    for (const int id : dueIds) {
        auto timer = find(id);
        if (timer == m_timers.end() || timer->delivering)
            continue; // stopped by an earlier handler
        // The next time keeps the cadence; one that fell behind starts anew
        // from now rather than firing to catch up.
        const std::int64_t intervalNs = timer->intervalMs * kNsPerMs;
        // With a 10 ms interval and a due time of 100, delivery at 103 sets 110. At 125 that would
        // already be past, so the next is 135.
        timer->dueNs += intervalNs;
        if (timer->dueNs < now)
            timer->dueNs = now + intervalNs;
        timer->delivering = true;
        // Copied out before sending, as the handler may invalidate the iterator.
        QObject *object = timer->object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        ++handled;
        timer = find(id); // the list may have changed meanwhile
        if (timer != m_timers.end())
            timer->delivering = false;
    }
    return handled;
}

void EpollEventDispatcher::wakeUp()
{
    // Only the first call since the last drain writes to the eventfd; the others find the flag set
    // and skip the system call.
    if (!m_wakeUpPending.exchange(true))
        eventfd_write(m_wakeUpFd, 1);
}

void EpollEventDispatcher::interrupt()
{
    // The flag is set before the wake-up, so a loop woken by it already sees the interruption.
    m_interrupted.store(true);
    wakeUp();
}
