#pragma once

#include "tests/support/programprocess.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A session bus of the test's own, never the machine's: a dbus-daemon on a
// socket in a temporary folder, with a configuration that activates nothing,
// so every service on it is one the test put there. It ends with this
// object.
class SessionBus
{
public:
    // Far longer than the daemon takes to start.
    static constexpr int kStartWaitMs = 20000;

    // Whether dbus-daemon is installed at all.
    static bool isAvailable();

    SessionBus();
    ~SessionBus();

    bool isReady() const { return !m_address.isEmpty(); }
    // What went wrong, when it is not ready.
    QString problem() const { return m_problem; }
    QString address() const { return m_address; }
    // The folder the socket lives in, for other tools that want a place of
    // their own on this "session".
    QString folder() const { return m_folder.path(); }

    // `base` with this bus as the session's bus.
    QProcessEnvironment env(QProcessEnvironment base) const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ProgramProcess> m_daemon; // after the folder: ended before it goes
    QString m_address;
    QString m_problem;
};
