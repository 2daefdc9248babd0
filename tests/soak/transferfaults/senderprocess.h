#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The sending end of the transfer in a process of its own: this program run
// with --send, which offers one file on a control port of the loopback
// interface. Ended by its id only: SIGKILL for the fault, kill() at the end
// when it is still there.
class SenderProcess
{
public:
    // How long the sender may take to listen once started.
    static constexpr int kReadyLimitMs = 20'000;
    // Time for the process to be gone after SIGKILL or kill().
    static constexpr int kGoneLimitMs = 5'000;

    SenderProcess() = default;
    ~SenderProcess();
    SenderProcess(const SenderProcess &) = delete;
    SenderProcess &operator=(const SenderProcess &) = delete;

    // Starts the sender and waits until it listens on `port`.
    bool start(quint16 port, const QString &file);
    // SIGKILL, by the id of the process started here.
    bool killHard();
    // Waits, at most `limitMs`, for the process to end on its own.
    bool waitForEnd(int limitMs);

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_pid; }
    // How it ended, for the figures: "exit N", "killed", "running".
    QString howItEnded() const;
    // What its pane showed (it echoes its pane on standard error).
    QString paneText();

private:
    QProcess m_process;
    qint64 m_pid = 0;
    QByteArray m_errors;
    bool m_killedHard = false;
};
