/*
 * Runs a sending and a receiving process and turns the report lines on their standard output into
 * a PairResult. The receiver is started only after the sender has printed READY, so that it finds
 * a listening port. A run counts as good when both ends exit with 0 and the receiver has printed
 * its DATA line; otherwise the failure text gathers each end's FAILED line, standard error and
 * exit code.
 */
#include "bench/transfer/pairrun.h"

#include "bench/transfer/reportlines.h"
#include "common/net/protocol.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>

namespace {

// A sender that is not listening after this long has failed to start.
constexpr int kReadyLimitMs = 20'000;
// Time for an end that was told to stop to go.
constexpr int kKillWaitMs = 5'000;
// Tries to find two neighbouring free ports.
constexpr int kPortTries = 50;

// The value of `key=` in a report line, or -1.
qint64 fieldOf(const QByteArray &line, const char *key)
{
    // The '=' is part of the prefix, so a key matches whole: in "DATA written_ns=5 bytes=4096",
    // "bytes" gives 4096. An empty line gives -1.
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray &token : line.split(' ')) {
        if (token.startsWith(prefix)) {
            bool ok = false;
            const qint64 value = token.mid(prefix.size()).trimmed().toLongLong(&ok);
            return ok ? value : -1;
        }
    }
    return -1;
}

QByteArray lineStarting(const QByteArray &output, const char *word)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(word))
            return line.trimmed();
    }
    return {};
}

// Without a MEMORY line both figures come out as -1.
void takeMemory(const QByteArray &output, EndMemory &memory)
{
    const QByteArray line = lineStarting(output, ReportLine::Memory);
    memory.beforeKb = long(fieldOf(line, ReportLine::BeforeKb));
    memory.peakKb = long(fieldOf(line, ReportLine::PeakKb));
}

// Reading standard error empties it, so a second call for the same process would lose that text.
// The exit code is added only for an end that has already stopped, hence callers describe before
// they stop.
QString describe(const char *end, QProcess &process, const QByteArray &output)
{
    QString text = QString::fromLatin1(end);
    const QByteArray failed = lineStarting(output, ReportLine::Failed);
    if (!failed.isEmpty())
        text += QStringLiteral(": ") + QString::fromLocal8Bit(failed);
    const QByteArray errors = process.readAllStandardError().trimmed();
    if (!errors.isEmpty())
        text += QStringLiteral(" [") + QString::fromLocal8Bit(errors).replace(u'\n', u' ') + QStringLiteral("]");
    if (process.state() == QProcess::NotRunning)
        text += QStringLiteral(" (exit %1)").arg(process.exitCode());
    return text;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(kKillWaitMs);
}

// The probe gives the port up again on return, so the answer holds only for that moment.
bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, port);
}

} // namespace

PairResult runPair(const EndCommand &senderCommand, const EndCommand &receiverCommand, int limitMs)
{
    PairResult result;
    const QDeadlineTimer deadline(limitMs);
    QProcess sender;
    QProcess receiver;

    sender.start(senderCommand.program, senderCommand.arguments);
    QByteArray senderOutput;
    const QDeadlineTimer readyDeadline(kReadyLimitMs);
    // Output is collected across reads because READY may arrive in pieces. The wait also breaks
    // off when the sender exits early.
    while (!senderOutput.contains(ReportLine::Ready)) {
        if (readyDeadline.hasExpired() || !sender.waitForReadyRead(int(readyDeadline.remainingTime()))) {
            senderOutput += sender.readAllStandardOutput();
            result.senderNeverReady = true;
            result.failure = describe("sender never listened", sender, senderOutput);
            stop(sender);
            return result;
        }
        senderOutput += sender.readAllStandardOutput();
    }

    receiver.start(receiverCommand.program, receiverCommand.arguments);
    // At least 1 ms is passed on, as a negative time would make waitForFinished wait without
    // limit.
    const bool receiverDone = receiver.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())));
    // A receiver that failed leaves the sender waiting on its own limits;
    // it gets a moment to notice the lost channels, no more.
    const bool receiverOk = receiverDone && receiver.exitStatus() == QProcess::NormalExit && receiver.exitCode() == 0;
    // With 60000 ms left, a sender whose receiver failed still gets only 5000.
    const qint64 senderWaitMs =
        receiverOk ? deadline.remainingTime() : qMin<qint64>(kKillWaitMs, deadline.remainingTime());
    const bool senderDone = sender.waitForFinished(int(qMax<qint64>(1, senderWaitMs)));
    senderOutput += sender.readAllStandardOutput();
    const QByteArray receiverOutput = receiver.readAllStandardOutput();

    // Figures are taken before the outcome is judged, so a failed run keeps whatever its ends
    // reported.
    takeMemory(senderOutput, result.sender);
    takeMemory(receiverOutput, result.receiver);
    const QByteArray data = lineStarting(receiverOutput, ReportLine::Data);
    result.writtenNs = fieldOf(data, ReportLine::WrittenNs);
    result.savedNs = fieldOf(data, ReportLine::SavedNs);
    result.bytes = fieldOf(data, ReportLine::Bytes);

    if (!receiverDone || !senderDone) {
        result.failure = QStringLiteral("ran out of time; ") + describe("sender", sender, senderOutput)
                         + QStringLiteral("; ") + describe("receiver", receiver, receiverOutput);
        stop(receiver);
        stop(sender);
        return result;
    }
    const bool endsOk = receiverOk && sender.exitStatus() == QProcess::NormalExit && sender.exitCode() == 0;
    if (!endsOk || data.isEmpty()) {
        result.failure = describe("sender", sender, senderOutput) + QStringLiteral("; ")
                         + describe("receiver", receiver, receiverOutput);
        return result;
    }
    result.ok = true;
    return result;
}

quint16 freePortPair()
{
    for (int i = 0; i < kPortTries; ++i) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 port = probe.serverPort();
        // The probe has to let go of the port first, or portIsFree would find it taken by the
        // probe itself.
        probe.close();
        // The upper bound is tested first because the data port is the next number up. Around
        // control port 4445 this turns down 4444, 4445 and 4446.
        const bool clashes = port >= 65535 || port == Transfer::ControlPort
                             || Transfer::dataPortFor(port) == Transfer::ControlPort
                             || port == Transfer::dataPortFor(Transfer::ControlPort);
        if (!clashes && portIsFree(port) && portIsFree(Transfer::dataPortFor(port)))
            return port;
    }
    return 0;
}
