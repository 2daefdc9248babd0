/*
 * Turns Qt's event loop by hand for code that never enters exec(), so ensureApplication has to run
 * before any wait or drain. Both send deferred deletions themselves, because processEvents does
 * not deliver them here.
 */
#include "fuzz/support/fuzzapp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>

namespace FuzzApp {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "parlino-fuzz";
    static char *argv[] = {name, nullptr};
    // Lives as long as the process: libFuzzer never returns to main.
    new QCoreApplication(argc, argv);
}

bool pumpUntil(const std::function<bool()> &done, int limitMs)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(limitMs);
    // Wakes the wait below at the deadline even when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(limitMs);
    while (!done()) {
        // Tested after done(), so a condition met during the last turn still counts as success.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void drainEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeAbruptly(QTcpSocket *socket)
{
    if (!socket)
        return;
    if (socket->socketDescriptor() >= 0) {
        // Lingering for zero seconds makes the close send a reset and drop unsent data; it must be
        // set before abort() gives up the descriptor.
        const linger resetOnClose{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof resetOnClose);
    }
    socket->abort();
}

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "\n==== invariant broken: %s\n", what);
    // Bytes outside the listed and unreserved characters print as codes, a newline as %0A, so the
    // detail stays on one line.
    if (!detail.isEmpty())
        std::fprintf(stderr, "==== at: %s\n", detail.toPercentEncoding(" /<>*:.,!?-").constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzApp
