#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until `condition` holds or `limitMs` has passed, and
// tells which. The loop sleeps in the event dispatcher between checks, so
// sockets are served at full speed meanwhile (a wait that sleeps between
// turns of the loop would pace the transfer's stop-and-wait to its own tick).
inline bool waitUntil(const std::function<bool()> &condition, qint64 limitMs)
{
    // How often the condition is looked at; it is cheap.
    constexpr int kCheckIntervalMs = 5;
    if (condition())
        return true;
    const QDeadlineTimer deadline(qMax<qint64>(0, limitMs));
    QEventLoop loop;
    QTimer check;
    check.setInterval(kCheckIntervalMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    check.start();
    loop.exec();
    return condition();
}
