#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>

// One of this build's real programs (parlino, parlino-server) run as a child
// process: started from a working folder of the test's choosing, offscreen
// unless told otherwise, its error output on the test's own. Ended by its id
// only, and never left running: the destructor sends SIGTERM, then SIGKILL
// when the program does not end.
class ProgramProcess : public QProcess
{
public:
    // Far longer than a start or an exit takes, even on a loaded machine.
    static constexpr int kWaitMs = 20000;

    // `program` is a name in the build's program folder (PARLINO_BIN_DIR) or
    // a path; an empty `workFolder` keeps the test's own.
    explicit ProgramProcess(const QString &program, const QString &workFolder = QString(),
                            const QProcessEnvironment &environment = offscreen());
    ~ProgramProcess() override;

    // The test's environment with the offscreen platform.
    static QProcessEnvironment offscreen();
    // The path of a program in the build's program folder.
    static QString inBuild(const QString &name);

    // The one-copy-per-user check lives in TMPDIR: a folder of the test's
    // own keeps this copy apart from any other running on the machine.
    void setCopiesFolder(const QString &folder);

    // True once the program handles `signal` itself (its handler is
    // installed), so sending it runs the program's exit steps instead of
    // ending it on the spot.
    bool catches(int signal = SIGTERM) const;
    // Waits until catches(signal) holds.
    bool waitUntilItCatches(int signal = SIGTERM, int timeoutMs = kWaitMs) const;
};
