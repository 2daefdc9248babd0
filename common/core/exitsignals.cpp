#include "common/core/exitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array kExitSignals{SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read on the GUI thread.
int g_signalPipe[2] = {-1, -1};
struct sigaction g_previous[kExitSignals.size()];
// Set by the first termination signal. A second one means the orderly exit is
// stuck (or the user insists): it takes its default action and ends the
// process at once.
volatile std::sig_atomic_t g_signalSeen = 0;

void onExitSignal(int signalNumber)
{
    if (g_signalSeen) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    g_signalSeen = 1;
    // Only async-signal-safe calls here: write one byte, keep errno.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

ExitSignals::ExitSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking both ways: a burst of signals can never block the handler,
    // and the reader stops when the pair is empty.
    if (g_signalPipe[0] >= 0) {
        qWarning("Another ExitSignals already reports the termination signals");
    } else if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        qWarning("Termination signals will end the program without saving: no socket pair");
        g_signalPipe[0] = g_signalPipe[1] = -1;
    } else {
        m_ownsSignals = true;
        m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::readSignal);

        g_signalSeen = 0;
        struct sigaction action = {};
        action.sa_handler = onExitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kExitSignals.size(); ++i)
            ::sigaction(kExitSignals[i], &action, &g_previous[i]);
    }

    if (QCoreApplication *app = QCoreApplication::instance()) {
        // The desktop's logout request exists only in a GUI application; it
        // is connected by name so that a program without a window (and
        // without the GUI library) uses this class as it is.
        if (app->inherits("QGuiApplication"))
            connect(app, SIGNAL(commitDataRequest(QSessionManager &)), this, SLOT(onSessionEnding()));
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { report(Reason::Quit, 0); });
    }
}

ExitSignals::~ExitSignals()
{
    if (!m_ownsSignals)
        return;
    for (size_t i = 0; i < kExitSignals.size(); ++i)
        ::sigaction(kExitSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

void ExitSignals::onSessionEnding()
{
    report(Reason::SessionEnd, 0);
}

void ExitSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(g_signalPipe[1], &byte, 1) == 1)
        report(Reason::Signal, byte);
}

void ExitSignals::report(Reason reason, int signalNumber)
{
    if (m_reported)
        return;
    m_reported = true;
    Q_EMIT exitRequested(reason, signalNumber);
}
