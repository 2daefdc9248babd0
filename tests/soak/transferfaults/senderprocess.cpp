/*
 * Runs this same executable again as the sending end and follows it by its process state and
 * output. start() has to succeed before killHard() or waitForEnd() mean anything.
 */
#include "tests/soak/transferfaults/senderprocess.h"

#include "bench/transfer/reportlines.h"
#include "tests/support/eventwait.h"

#include <QCoreApplication>

#include <csignal>

SenderProcess::~SenderProcess()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(kGoneLimitMs);
    }
}

bool SenderProcess::start(quint16 port, const QString &file)
{
    m_process.setProgram(QCoreApplication::applicationFilePath());
    m_process.setArguments({"--send", "--port", QString::number(port), "--file", file});
    m_process.start();
    if (!m_process.waitForStarted(kReadyLimitMs))
        return false;
    m_pid = m_process.processId();
    QByteArray output;
    // Output is collected over several reads because the ready text may come in pieces. A process
    // that dies ends the wait early, and the last isRunning() turns that into false.
    return LoopbackTest::runUntil(
               [&] {
                   output += m_process.readAllStandardOutput();
                   return output.contains(ReportLine::Ready) || !isRunning();
               },
               kReadyLimitMs)
           && isRunning();
}

bool SenderProcess::killHard()
{
    // An id of 0 would make kill() signal this program's own process group.
    if (m_pid <= 0 || !isRunning())
        return false;
    m_killedHard = ::kill(pid_t(m_pid), SIGKILL) == 0;
    return m_killedHard;
}

bool SenderProcess::waitForEnd(int limitMs)
{
    return LoopbackTest::runUntil([this] { return !isRunning(); }, limitMs);
}

QString SenderProcess::howItEnded() const
{
    if (isRunning())
        return "running";
    if (m_process.exitStatus() == QProcess::CrashExit)
        return m_killedHard ? "killed" : "crashed";
    return "exit " + QString::number(m_process.exitCode());
}

QString SenderProcess::paneText()
{
    // Collected across calls, so a later call returns the earlier text too.
    m_errors += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_errors);
}
