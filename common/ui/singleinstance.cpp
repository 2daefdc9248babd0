#include "common/ui/singleinstance.h"

#include <QLocalSocket>

#include <unistd.h>

namespace {

// How long a new copy waits to reach the running one. A running copy answers
// at once from its event loop; a socket left behind by a copy that crashed
// refuses at once. Either way this is only an upper bound.
constexpr int kReachRunningCopyMs = 2000;

} // namespace

SingleInstance::SingleInstance(const QString &programName, QObject *parent)
    : QObject(parent)
    , m_serverName(programName + QStringLiteral("-") + QString::number(::getuid()))
{
    // Only this user may knock: another user's copy is not ours to raise.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answerNewCopies);
}

bool SingleInstance::claim()
{
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(kReachRunningCopyMs)) {
        // Being reached is the whole request; nothing needs to be said.
        probe.disconnectFromServer();
        return false;
    }

    // Whatever is left under the name belongs to a copy that is gone.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        qWarning("Cannot answer later starts of this program: %s", qPrintable(m_server.errorString()));
    return true;
}

void SingleInstance::answerNewCopies()
{
    while (QLocalSocket *copy = m_server.nextPendingConnection()) {
        copy->disconnectFromServer();
        copy->deleteLater();
        Q_EMIT activationRequested();
    }
}
