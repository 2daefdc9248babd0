#pragma once

#include <QString>

// The program's sending end in a process of its own: a FileSender offering
// `path` on the control port `port` to a receiver on 127.0.0.1. Prints READY
// once it listens and its MEMORY line at the end; gives the exit status.
int runSendRole(quint16 port, const QString &path);
