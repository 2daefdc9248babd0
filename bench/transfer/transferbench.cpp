/*
 * Writes a source file for each size, lets a pair of processes transfer it and compares the
 * received file's hash with the one taken while writing. The repeats at the measured size come
 * first, then the program's own pair at the other sizes, then the report. Results collect in
 * m_runs, which the report reads, and m_sourceHashes keeps the expected hash for each size. A
 * failure lets the current repeat finish and skips the later runs, but the report is still
 * printed.
 */
#include "bench/transfer/transferbench.h"

#include "bench/transfer/benchreport.h"
#include "bench/transfer/testfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstdio>

namespace {

// Room left on the folder's file system beyond the files themselves.
constexpr qint64 kDiskMargin = qint64(512) << 20;
// A pair that moves less than this per second has hung: its limit is the
// size at this rate plus kStartAllowanceMs.
constexpr qint64 kSlowestBytesPerSecond = qint64(2) << 20;
constexpr int kStartAllowanceMs = 30'000;
// Another pair of ports when a sender could not listen on the first.
constexpr int kPortAttempts = 3;

// Gives "?" when the file cannot be opened, so a missing load figure does not stop the benchmark.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll().trimmed());
}

} // namespace

TransferBench::TransferBench(const Options &options)
    : m_options(options)
{
}

int TransferBench::run()
{
    if (!prepareFolder())
        return 1;
    const QStorageInfo storage(m_work->path());
    // The sent file, the received one and margin; the largest size only
    // when it fits, as the 64 MiB and measured sizes show the same thing.
    const qint64 free = storage.bytesAvailable();
    // Twice the sizes, because a sent file and its received copy exist together. With 1024 MiB as
    // the big size and 64 MiB measured, 2 * 1088 + 512 = 2688 MiB must be free.
    if (m_options.bigBytes > 0 && free < 2 * (m_options.bigBytes + m_options.sizeBytes) + kDiskMargin) {
        std::printf("only %lld MiB free: leaving out the %lld MiB run\n", free >> 20,
                    static_cast<long long>(m_options.bigBytes >> 20));
        // Zero makes the later loop pass over this size, and leaving it out does not count as a
        // failure.
        m_options.bigBytes = 0;
    }
    const QString where = QStringLiteral("%1 (%2 on %3, %4 MiB free)")
                              .arg(m_work->path(), QString::fromLatin1(storage.fileSystemType()),
                                   QString::fromLocal8Bit(storage.device()))
                              .arg(free >> 20);
    const QString loadBefore = loadAverage();
    std::printf("File transfer benchmark over 127.0.0.1: %lld MiB, %d repeats; files in %s\n",
                static_cast<long long>(m_options.sizeBytes >> 20), m_options.repeats, qPrintable(where));
    std::printf("LOAD before: %s\n", qPrintable(loadBefore));
    std::fflush(stdout);

    bool allOk = makeSource(m_options.sizeBytes);
    for (int r = 1; allOk && r <= m_options.repeats; ++r) {
        std::printf("--- repeat %d of %d\n", r, m_options.repeats);
        // The call stands left of &&, so after a failed pair the remaining pairs of this repeat
        // still run; the outer loop then stops.
        for (PairKind pair : {PairKind::Ours, PairKind::Minimal, PairKind::PlainCopy})
            allOk = measureAndShow(pair, m_options.sizeBytes) && allOk;
    }
    dropSource(m_options.sizeBytes);

    // The program's pair at the other sizes: its memory must not follow the
    // file's size.
    for (qint64 size : {m_options.smallBytes, m_options.bigBytes}) {
        // The measured size has already been run in the repeats, so an equal small or big size is
        // not run again.
        if (!allOk || size <= 0 || size == m_options.sizeBytes)
            continue;
        std::printf("--- the program's pair at %lld MiB\n", static_cast<long long>(size >> 20));
        allOk = makeSource(size) && measureAndShow(PairKind::Ours, size);
        dropSource(size);
    }

    ReportContext context;
    context.sizeBytes = m_options.sizeBytes;
    context.repeats = m_options.repeats;
    context.where = where;
    context.loadBefore = loadBefore;
    context.loadAfter = loadAverage();
    printReport(m_runs, context);
    return allOk ? 0 : 1;
}

bool TransferBench::prepareFolder()
{
    // QTemporaryDir replaces the X's with random characters and deletes the folder with its
    // contents when destroyed, so m_work has to outlive every use of the paths below it.
    m_work = std::make_unique<QTemporaryDir>(QDir(m_options.folder).filePath(QStringLiteral("parlino-xbench-XXXXXX")));
    if (!m_work->isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(m_options.folder));
        return false;
    }
    m_received = m_work->filePath(QStringLiteral("received"));
    if (!QDir().mkpath(m_received)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(m_received));
        return false;
    }
    return true;
}

QString TransferBench::sourcePath(qint64 size) const
{
    // 67108864 bytes give sent-64MiB.bin. Sizes within the same MiB share a name, which works
    // because run() drops each source before it makes the next.
    return m_work->filePath(QStringLiteral("sent-%1MiB.bin").arg(size >> 20));
}

bool TransferBench::makeSource(qint64 size)
{
    const QByteArray hash = TestFile::create(sourcePath(size), size);
    if (hash.isEmpty()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sourcePath(size)));
        return false;
    }
    m_sourceHashes.emplace_back(size, hash);
    return true;
}

void TransferBench::dropSource(qint64 size)
{
    QFile::remove(sourcePath(size));
}

RunRecord TransferBench::measure(PairKind pair, qint64 size)
{
    RunRecord record;
    record.pair = pair;
    record.size = size;
    const QString source = sourcePath(size);
    // The program's receiver is given only the folder and the plain one this full path; the check
    // below expects the file here for both.
    const QString received = QDir(m_received).filePath(QFileInfo(source).fileName());
    // A copy left by an earlier run must not be hashed as this run's result.
    QFile::remove(received);
    // For 64 MiB this is 30000 + 32000 = 62000 ms. Multiplying before dividing keeps the fractions
    // of a second.
    const int limitMs = kStartAllowanceMs + int(size * 1000 / kSlowestBytesPerSecond);

    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        const quint16 port = freePortPair();
        if (port == 0) {
            record.result.failure = QStringLiteral("no free pair of loopback ports");
            break;
        }
        const QStringList portArgs = {QStringLiteral("--port"), QString::number(port)};
        EndCommand sender;
        EndCommand receiver;
        if (pair == PairKind::Ours) {
            sender = {m_options.ownProgram,
                      QStringList{QStringLiteral("--send"), QStringLiteral("--file"), source} + portArgs};
            receiver = {m_options.ownProgram,
                        QStringList{QStringLiteral("--receive"), QStringLiteral("--folder"), m_received} + portArgs};
        } else {
            sender = {m_options.plainSender, QStringList{QStringLiteral("--file"), source} + portArgs};
            receiver = {m_options.plainReceiver, QStringList{QStringLiteral("--out"), received} + portArgs};
            if (pair == PairKind::PlainCopy) {
                sender.arguments << QStringLiteral("--stream");
                receiver.arguments << QStringLiteral("--stream");
            }
        }
        record.result = runPair(sender, receiver, limitMs);
        // Only a sender that never became ready is worth another pair of ports; success or any
        // other failure ends the attempts.
        if (!record.result.senderNeverReady)
            break;
    }
    if (record.result.ok) {
        QByteArray expected;
        for (const auto &[knownSize, hash] : m_sourceHashes) {
            if (knownSize == size)
                expected = hash;
        }
        // An unreadable received file also hashes to an empty array, so the check for an empty
        // expected hash keeps two empty values from passing as a match.
        record.hashEqual = !expected.isEmpty() && TestFile::hashOf(received) == expected;
    }
    QFile::remove(received);
    return record;
}

bool TransferBench::measureAndShow(PairKind pair, qint64 size)
{
    // Failed runs are stored as well, so the report sees them.
    m_runs.push_back(measure(pair, size));
    printRun(m_runs.back());
    return m_runs.back().ok();
}
