#pragma once

#include "server/settings/serversettings.h"
#include "tests/support/programprocess.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// The real parlino-server, started in a folder of its own with settings that
// make it listen at once on a free loopback port, and ended with SIGTERM.
// The program is the one in PARLINO_BIN_DIR unless another path is given; it
// runs offscreen unless given another environment (a desktop's, say). The
// rest of `settings` (operators, colours) is the test's to choose.
class ServerProcess
{
public:
    explicit ServerProcess(const QString &program = ProgramProcess::inBuild("parlino-server"),
                           ServerSettings settings = {},
                           const QProcessEnvironment &environment = ProgramProcess::offscreen())
        : m_process(program, QString(), environment)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();

        settings.ShowPortDialog = "0";
        settings.StartServerOnStartup = "1";
        settings.PortNumber = QString::number(m_port);
        settings.LogOn = "1";
        settings.LogDirectory = m_work.path();
        settings.save(m_work.filePath(ServerSettings::fileName()));

        m_process.setWorkingDirectory(m_work.path());
        m_process.setCopiesFolder(m_sockets.path());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start();
    }

    // True once the server takes connections.
    bool waitUntilListening()
    {
        if (!m_process.waitForStarted(10000))
            return false;
        return QTest::qWaitFor(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                const bool up = probe.waitForConnected(200);
                probe.abort();
                return up;
            },
            15000);
    }

    bool stop()
    {
        m_process.terminate();
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit;
    }

    // SIGKILL: the program gets no chance to save anything.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::CrashExit;
    }

    quint16 port() const { return m_port; }
    QString folder() const { return m_work.path(); }

private:
    QTemporaryDir m_work;
    QTemporaryDir m_sockets;
    ProgramProcess m_process; // last: ended before its folders go
    quint16 m_port = 0;
};
