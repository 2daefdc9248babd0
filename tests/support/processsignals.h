#pragma once

#include <QFile>
#include <QString>

#include <csignal>

// True once the process handles `signal` itself (its handler is installed),
// so sending it runs the program's exit steps instead of ending it on the
// spot.
inline bool catchesSignal(qint64 pid, int signal = SIGTERM)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}
