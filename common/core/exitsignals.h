#pragma once

#include <QObject>

class QSocketNotifier;

// Reports every way the program can be told to end besides its own window:
// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, the terminal closing) and the
// desktop session ending. Each program runs its exit steps (save the log,
// save the settings) on exitRequested(), so they run whichever way it ends.
//
// The signal handlers only write the signal's number into a socket pair;
// a QSocketNotifier reads it on the GUI thread and emits from there, so no
// program code ever runs inside a signal handler.
//
// A second termination signal takes the signal's default action and ends the
// process at once, in case the orderly exit is stuck.
//
// One object at a time: it owns the process's handlers for those signals
// and gives the previous handlers back when destroyed. A second one made
// meanwhile reports only logout and quit.
class ExitSignals : public QObject
{
    Q_OBJECT

public:
    enum class Reason { Signal, SessionEnd, Quit };
    Q_ENUM(Reason)

    explicit ExitSignals(QObject *parent = nullptr);
    ~ExitSignals() override;

Q_SIGNALS:
    // Emitted once, for the first of: a termination signal (signalNumber set),
    // the desktop asking to save before logout (SessionEnd), or the
    // application about to quit (Quit). The program runs its exit steps,
    // unless it already has, and quits.
    void exitRequested(ExitSignals::Reason reason, int signalNumber);

private Q_SLOTS:
    void onSessionEnding();

private:
    void readSignal();
    void report(Reason reason, int signalNumber);

    QSocketNotifier *m_notifier = nullptr;
    bool m_ownsSignals = false; // this object installed the handlers
    bool m_reported = false;
};
