#pragma once

#include <QString>

// The program's receiving end in a process of its own: a FileReceiver that
// takes the offer of the sender on 127.0.0.1:`port` without asking and saves
// the file in `folder`. Prints its DATA and MEMORY lines at the end; gives
// the exit status.
int runReceiveRole(quint16 port, const QString &folder);
