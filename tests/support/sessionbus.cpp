/*
 * Starts a private dbus-daemon and learns its address from what it prints. The constructor does
 * all the work in order: write the configuration, start the daemon, wait for the address line. A
 * failed step sets m_problem and returns with m_address still empty, which is what isReady()
 * tests.
 */
#include "tests/support/sessionbus.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

QString daemonPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}

} // namespace

bool SessionBus::isAvailable()
{
    return !daemonPath().isEmpty();
}

SessionBus::SessionBus()
{
    if (!isAvailable()) {
        m_problem = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    // Only what a session bus needs, and no service folders: nothing starts
    // behind the test's back.
    QFile config(m_folder.filePath(QStringLiteral("session.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        m_problem = QStringLiteral("cannot write the session bus's configuration");
        return;
    }
    // With unix:dir the daemon chooses the socket's name within the folder itself, so the address
    // is known only once it prints it.
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig>\n"
                 "  <type>session</type>\n"
                 "  <listen>unix:dir="
                 + m_folder.path().toUtf8()
                 + "</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
    config.close();

    m_daemon = std::make_unique<ProgramProcess>(daemonPath(), QString(), QProcessEnvironment::systemEnvironment());
    // --nofork keeps the daemon as the direct child, so ending m_daemon ends the bus itself. The 1
    // is the file descriptor for the address, standard output, which is read below.
    m_daemon->setArguments({QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                            QStringLiteral("--config-file=") + config.fileName()});
    m_daemon->start();
    QByteArray printed;
    const bool named = QTest::qWaitFor(
        [&] {
            // Output can arrive in pieces, so it is gathered until a line end shows the address is
            // whole. A daemon that exits ends the wait early, hence the second check for the line
            // end below.
            printed += m_daemon->readAllStandardOutput();
            return printed.contains('\n') || m_daemon->state() == QProcess::NotRunning;
        },
        kStartWaitMs);
    if (!named || !printed.contains('\n')) {
        m_problem = QStringLiteral("the session bus named no address (its errors are above)");
        return;
    }
    m_address = QString::fromUtf8(printed.left(printed.indexOf('\n')).trimmed());
}

SessionBus::~SessionBus() = default;

QProcessEnvironment SessionBus::env(QProcessEnvironment base) const
{
    // Replaces any bus address already in base; the caller's own environment is unchanged, as base
    // is a copy.
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return base;
}
