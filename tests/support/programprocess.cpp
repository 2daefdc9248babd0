/*
 * Sets up a child program's path, folder and environment, and watches /proc to learn when it is
 * ready for a signal. The environment is read when the process starts, so setCopiesFolder() has to
 * be called before start().
 */
#include "tests/support/programprocess.h"

#include <QDir>
#include <QFile>
#include <QTest>

ProgramProcess::ProgramProcess(const QString &program, const QString &workFolder,
                               const QProcessEnvironment &environment)
{
    // A slash marks a path, used as it is; a bare "parlino" is looked up in the build's program
    // folder.
    setProgram(program.contains(QLatin1Char('/')) ? program : inBuild(program));
    if (!workFolder.isEmpty())
        setWorkingDirectory(workFolder);
    setProcessEnvironment(environment);
    setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ProgramProcess::~ProgramProcess()
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    if (!waitForFinished(kWaitMs))
        kill();
    // Collects the killed process; after a normal exit it returns at once.
    waitForFinished(kWaitMs);
}

QProcessEnvironment ProgramProcess::offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

QString ProgramProcess::inBuild(const QString &name)
{
    return QDir(qEnvironmentVariable("PARLINO_BIN_DIR")).filePath(name);
}

void ProgramProcess::setCopiesFolder(const QString &folder)
{
    QProcessEnvironment environment = processEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder);
    setProcessEnvironment(environment);
}

bool ProgramProcess::catches(int signal) const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The mask is hexadecimal, with signal n at bit n-1: SIGTERM is 15, so the shift is 14 and
        // the bit is 0x4000.
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

bool ProgramProcess::waitUntilItCatches(int signal, int timeoutMs) const
{
    // qWaitFor keeps the test's event loop running between looks.
    return QTest::qWaitFor([&] { return catches(signal); }, timeoutMs);
}
