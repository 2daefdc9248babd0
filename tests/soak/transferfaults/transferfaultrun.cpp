/*
 * Runs a file transfer into a fault while two users chat, and judges the receiver, the save
 * folder, the chat and the server afterwards. run() fixes the order: folder, source file, server
 * and chat, transfer, then the checks. The transfer's signal handlers record times and byte counts
 * in members while runUntil() waits, and the later checks and finish() read them. Failed
 * requirements are gathered and do not stop the run by themselves, so one run can report several.
 * The waits made through remainingMs() share one limit for the whole run.
 */
#include "tests/soak/transferfaults/transferfaultrun.h"

#include "bench/transfer/pairrun.h"
#include "client/transfer/core/filereceiver.h"
#include "client/transfer/core/transfertexts.h"
#include "tests/soak/transferfaults/chatpingpong.h"
#include "tests/soak/transferfaults/chatuser.h"
#include "tests/soak/transferfaults/senderprocess.h"
#include "tests/support/eventwait.h"
#include "tests/support/serverprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The whole run, whatever hangs: the soak stops by itself well within five
// minutes.
constexpr qint64 kRunLimitMs = 270'000;
// A chat user connecting and being listed by the server.
constexpr int kJoinLimitMs = 20'000;
// Lines each way before the transfer starts: the chat works to begin with.
constexpr int kLinesBefore = 2;
// Lines each way after the transfer failed: the chat goes on.
constexpr int kLinesAfter = 10;
// Time for kLinesAfter lines each way.
constexpr int kAfterLimitMs = 30'000;
// From the receiver's start to its close: a fault that is never noticed
// ends here. Far more than a quarter of the largest file takes over
// loopback, far less than the transfer's own silence limit.
constexpr int kTransferLimitMs = 150'000;
// From the sender's death to the receiver's failure line. The kernel closes
// the dead process's connections at once; only a receiver that does not
// notice would need its own silence limit (two minutes).
constexpr int kFailureLineLimitMs = 20'000;
// The sender, told by CANCEL_TRANSFER or by its dropped channels, closes.
constexpr int kSenderEndLimitMs = 15'000;
// The sending process is killed once this share (1 / N) of the file arrived.
constexpr qint64 kKillDivisor = 4;
// Space on the save folder's file system that may differ before and after
// (its own bookkeeping); a cancelled temporary file would be megabytes.
constexpr qint64 kSpaceSlack = qint64(1) << 20;
constexpr qint64 kMiB = qint64(1) << 20;

QString mib(qint64 bytes)
{
    return QString::number(double(bytes) / double(kMiB), 'f', 1);
}

QStringList folderEntries(const QString &folder)
{
    // Hidden and system entries are included, so a temporary file with a leading dot or a dangling
    // link also counts as left behind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

qint64 freeSpace(const QString &folder)
{
    // bytesAvailable() is what the current user may still fill, which can be less than all the
    // free blocks.
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.bytesAvailable();
}

} // namespace

TransferFaultRun::TransferFaultRun(const Options &options)
    : m_options(options)
{
}

TransferFaultRun::~TransferFaultRun()
{
    // The receiver writes to the taker's pane, and the chat listens to both
    // panes: both go before the users.
    m_receiver.reset();
    // Its destructor kills a sending process that is still running.
    m_sender.reset();
    m_chat.reset();
}

QString TransferFaultRun::faultName(Fault fault)
{
    return fault == Fault::DiskFull ? "disk-full" : "sender-vanishes";
}

// Returns 2 without a RESULT line when the folder is unsuitable, otherwise what finish() returns.
// A receiver that had to be closed from here skips the receiver and folder checks, but the chat
// and the server are still examined.
int TransferFaultRun::run()
{
    m_clock.start();
    figure(QStringLiteral("transfer soak: fault %1, %2 MiB file, save folder %3, server %4")
               .arg(faultName(m_options.fault), mib(m_options.sizeBytes), m_options.folder, m_options.serverBin));
    if (!checkFolder())
        return 2;
    if (prepareSource() && startChat()) {
        if (runTransfer()) {
            checkReceiverLines();
            checkFolderAfterwards();
        }
        runChatAfterwards();
        checkServerAnswers();
    }
    return finish();
}

// The folder must be empty (so that anything left behind shows) and, for
// the full disk, too small for the file.
bool TransferFaultRun::checkFolder()
{
    const QFileInfo folder(m_options.folder);
    if (!folder.isDir() || !folder.isWritable()) {
        std::fprintf(stderr, "--folder %s is not a writable folder\n", qPrintable(m_options.folder));
        return false;
    }
    const QStringList entries = folderEntries(m_options.folder);
    if (!entries.isEmpty()) {
        std::fprintf(stderr, "--folder %s must be empty; it holds %s\n", qPrintable(m_options.folder),
                     qPrintable(entries.join(", ")));
        return false;
    }
    // Taken before anything is written; the checks for a full disk and for space given back both
    // compare with this figure.
    m_folderFreeBefore = freeSpace(m_options.folder);
    const QStorageInfo storage(m_options.folder);
    figure(QStringLiteral("save folder: %1 MiB free of %2 MiB (%3)")
               .arg(mib(m_folderFreeBefore), mib(storage.bytesTotal()), QString::fromLatin1(storage.fileSystemType())));
    if (m_options.fault == Fault::DiskFull && m_folderFreeBefore >= m_options.sizeBytes) {
        std::fprintf(stderr, "--folder has room for the whole file; the full disk needs a smaller file system\n");
        return false;
    }
    // The kill comes once a quarter has arrived, with 1 MiB to spare: a 1024 MiB file needs 257
    // MiB free. With less, the disk could fill first and the run would meet the wrong fault.
    if (m_options.fault == Fault::SenderVanishes && m_folderFreeBefore < m_options.sizeBytes / kKillDivisor + kMiB) {
        std::fprintf(stderr, "--folder has no room for a quarter of the file; the sender would not die first\n");
        return false;
    }
    return true;
}

// The source is sparse: it costs no disk, and reads as zeros at full speed.
bool TransferFaultRun::prepareSource()
{
    // The folder and the source in it are removed when m_work is destroyed, so it has to last as
    // long as the sending process reads from it.
    m_work = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/parlino-soak-transfer-XXXXXX");
    m_fileName = "soak-" + faultName(m_options.fault) + ".bin";
    m_sourcePath = m_work->filePath(m_fileName);
    QFile source(m_sourcePath);
    // resize() extends the empty file to its full length without writing any data.
    const bool made = m_work->isValid() && source.open(QIODevice::WriteOnly) && source.resize(m_options.sizeBytes);
    require(made, "could not create the sparse source file " + m_sourcePath);
    return made;
}

// The server has to listen before the users join, and both have to be listed before the first line
// is said, or that line could miss its reader. Lines then pass each way before the transfer
// starts, so a chat failure later on can be set against a chat that worked.
bool TransferFaultRun::startChat()
{
    m_server = std::make_unique<ServerProcess>(m_options.serverBin);
    if (!m_server->waitUntilListening()) {
        require(false, "the server never listened");
        return false;
    }
    figure(QStringLiteral("server listening on 127.0.0.1:%1").arg(m_server->port()));
    m_taker = std::make_unique<ChatUser>("taker", m_server->port());
    m_partner = std::make_unique<ChatUser>("partner", m_server->port());
    if (!m_taker->join(int(remainingMs(kJoinLimitMs))) || !m_partner->join(int(remainingMs(kJoinLimitMs)))) {
        require(false, "the chat users could not join");
        return false;
    }
    m_chat = std::make_unique<ChatPingPong>(*m_taker, *m_partner);
    m_chat->start();
    // A failure ends the wait early, so the result needs the second failed() test to tell that
    // from enough lines having arrived.
    const bool chatting = LoopbackTest::runUntil(
                              [this] {
                                  return m_chat->failed()
                                         || (m_chat->tally(ChatPingPong::Phase::Before, 0).arrived >= kLinesBefore
                                             && m_chat->tally(ChatPingPong::Phase::Before, 1).arrived >= kLinesBefore);
                              },
                              remainingMs(kJoinLimitMs))
                          && !m_chat->failed();
    require(chatting, "the chat did not work before the transfer: " + m_chat->failure());
    return chatting;
}

// Returns whether the receiver closed by itself within the limits. False also covers a transfer
// that could not be started, and then the receiver and folder checks have nothing to go by.
bool TransferFaultRun::runTransfer()
{
    const quint16 port = freePortPair();
    if (port == 0) {
        require(false, "no free pair of loopback ports for the transfer");
        return false;
    }
    m_sender = std::make_unique<SenderProcess>();
    // The sender has to be listening before the receiver starts, since the receiver is given this
    // port to connect to.
    if (!m_sender->start(port, m_sourcePath)) {
        require(false, "the sending process never listened: " + m_sender->paneText());
        return false;
    }
    figure(QStringLiteral("sender: process %1 offers %2 on control port %3")
               .arg(m_sender->pid())
               .arg(m_fileName)
               .arg(port));

    ReceiverOptions options;
    options.autoAccept = true;
    options.autoOverwrite = false;
    options.saveFolder = m_options.folder;
    // The receiver writes into the taker's own pane, so transfer lines and chat lines stand there
    // together, and the pane has to outlive the receiver.
    m_receiver = std::make_unique<FileReceiver>("127.0.0.1", port, options, &m_taker->pane(), BgrColour::Black);
    FileReceiver *receiver = m_receiver.get();
    // The start of the data phase; finish() measures the full disk's failure time from here.
    QObject::connect(receiver, &FileReceiver::stateChanged, [this](FileReceiver::State state) {
        if (state == FileReceiver::State::AwaitingData)
            m_acceptedAtMs = m_clock.elapsed();
    });
    QObject::connect(receiver, &FileReceiver::progressChanged, [this](qint64 received) {
        // The kill happens once: a recorded time makes later progress reports return here.
        // Multiplying avoids a rounded division; for a 1024 MiB file the first report of 256 MiB
        // or more sets it off.
        if (m_options.fault != Fault::SenderVanishes || m_faultAtMs >= 0
            || received * kKillDivisor < m_options.sizeBytes)
            return;
        m_bytesAtFault = received;
        // Recorded before the signal is sent, so a kill that fails is reported once and not tried
        // again at the next progress report.
        m_faultAtMs = m_clock.elapsed();
        require(m_sender->killHard(), "could not kill the sending process");
    });
    // The phase changes in the handler itself, so lines said from this moment on count as after
    // the failure and not as during the transfer.
    QObject::connect(receiver, &FileReceiver::closed, [this, receiver] {
        m_closedAtMs = m_clock.elapsed();
        m_bytesAtClose = receiver->sizeOfFileSent();
        m_chat->setPhase(ChatPingPong::Phase::After);
    });

    // The pane already holds chat lines; remembering their number lets the lines printed below
    // start with the transfer.
    const qsizetype paneLinesBefore = m_taker->pane().lines().size();
    const qint64 startedAtMs = m_clock.elapsed();
    m_chat->setPhase(ChatPingPong::Phase::During);
    receiver->start();
    // Ends when the receiver closes, or more than 20 s after the kill, or at the transfer's own
    // limit. A sender killed at 3,000 ms gives the receiver until 23,000 ms.
    const bool closed = LoopbackTest::runUntil(
        [this] {
            return m_closedAtMs >= 0 || (m_faultAtMs >= 0 && m_clock.elapsed() - m_faultAtMs > kFailureLineLimitMs);
        },
        remainingMs(kTransferLimitMs));
    if (m_faultAtMs >= 0)
        figure(QStringLiteral("fault: sending process killed (SIGKILL) after %1 bytes (%2 MiB) had arrived, "
                              "%3 ms into the run")
                   .arg(m_bytesAtFault)
                   .arg(mib(m_bytesAtFault))
                   .arg(m_faultAtMs - startedAtMs));
    if (!closed) {
        require(false, QStringLiteral("the receiver was still open %1 s after %2 (state %3, %4 bytes)")
                           .arg((m_clock.elapsed() - (m_faultAtMs >= 0 ? m_faultAtMs : startedAtMs)) / 1000)
                           .arg(m_faultAtMs >= 0 ? "the sender died" : "it started")
                           .arg(int(receiver->state()))
                           .arg(receiver->sizeOfFileSent()));
        m_chat->setPhase(ChatPingPong::Phase::After);
        // The variable closed keeps the outcome of the wait, so the run counts as not closed
        // whatever this call brings about.
        receiver->closeme();
    }
    // A full disk has no separate moment of its own here, so the bytes at the close stand for the
    // bytes before the fault.
    if (m_options.fault == Fault::DiskFull)
        m_bytesAtFault = m_bytesAtClose;
    if (m_acceptedAtMs >= 0 && m_closedAtMs >= 0)
        figure(QStringLiteral("receiver: accepted %1 ms after it started; closed %2 ms later with %3 of %4 bytes")
                   .arg(m_acceptedAtMs - startedAtMs)
                   .arg(m_closedAtMs - m_acceptedAtMs)
                   .arg(m_bytesAtClose)
                   .arg(m_options.sizeBytes));
    const QStringList paneLines = m_taker->pane().lines().mid(paneLinesBefore);
    for (const QString &line : paneLines) {
        // Chat lines start with "<" and drop out by the prefix; the server's notices share the
        // "*** " prefix and are left out by their wording.
        if (line.startsWith("*** ") && !line.contains(" Has Joined ") && !line.contains(" Has Left "))
            figure("receiver pane: " + line);
    }

    // The sender learns of the failure by CANCEL_TRANSFER or by its dropped
    // channels, and must close by itself; a killed one is gone at once.
    const bool senderEnded = m_sender->waitForEnd(int(remainingMs(kSenderEndLimitMs)));
    // Read after the wait, so that what the sender wrote while closing is included.
    for (const QString &line : m_sender->paneText().split('\n', Qt::SkipEmptyParts))
        figure("sender pane: " + line.trimmed());
    figure("sender: " + m_sender->howItEnded());
    require(
        senderEnded,
        QStringLiteral("the sender was still running %1 s after the receiver closed").arg(kSenderEndLimitMs / 1000));
    return closed;
}

// Looks for the texts the user would see, by exact line. The receiver must not claim success and
// must say that the file is incomplete; a full disk must also give the saving error. For a
// vanished sender the time to the close is checked instead.
void TransferFaultRun::checkReceiverLines()
{
    const RecordingPane &pane = m_taker->pane();
    require(!pane.hasLine(TransferText::completedSuccessfully(m_fileName)), "the receiver reported success");
    // Without this a fault that came too late would look like a receiver that handled it.
    require(m_bytesAtClose < m_options.sizeBytes, "the whole file arrived: the fault never struck");
    require(pane.hasLine(TransferText::incomplete(m_fileName)), "no \"Incomplete.\" line in the receiver's pane");
    if (m_options.fault == Fault::DiskFull) {
        require(pane.hasLine(TransferText::savingFailed(m_fileName)), "no saving-error line in the receiver's pane");
        // Everything written before the failure fitted; the folder was full.
        require(m_bytesAtClose > m_folderFreeBefore / 2, "the receiver gave up long before the folder was full");
    } else {
        const qint64 noticedMs = m_closedAtMs - m_faultAtMs;
        figure(QStringLiteral("failure line %1 ms after the sender died").arg(noticedMs));
        require(noticedMs <= kFailureLineLimitMs, QStringLiteral("the failure line took %1 ms").arg(noticedMs));
        // The time alone does not show how the loss was noticed; the stalled text would mean that
        // the silence limit ended the transfer and not the closed connection.
        require(!pane.hasLine(TransferText::stalled("127.0.0.1")), "the receiver only noticed by its silence limit");
    }
}

void TransferFaultRun::checkFolderAfterwards()
{
    const QString finalPath = QDir(m_options.folder).filePath(m_fileName);
    const QFileInfo finalFile(finalPath);
    // exists() follows links and is false for a dangling one, so a link under the final name needs
    // its own test.
    require(!finalFile.exists() && !finalFile.isSymLink(), "a file is left under the final name " + finalPath);
    const QStringList entries = folderEntries(m_options.folder);
    m_leftovers = int(entries.size());
    figure(QStringLiteral("save folder afterwards: %1 entries%2")
               .arg(m_leftovers)
               .arg(entries.isEmpty() ? QString() : ": " + entries.join(", ")));
    // The folder was empty at the start, so an entry of whatever name counts, a partial file under
    // a temporary name included.
    require(entries.isEmpty(), "left in the save folder: " + entries.join(", "));
    // The receiver object still exists at this point, so a file it kept open after closing would
    // show up as missing space. With 64 MiB free before, at least 63 MiB must be free now.
    const qint64 freeAfter = freeSpace(m_options.folder);
    figure(QStringLiteral("save folder free space: %1 MiB before, %2 MiB after")
               .arg(mib(m_folderFreeBefore), mib(freeAfter)));
    // Only the full disk has a file system to itself; elsewhere others write too.
    if (m_options.fault == Fault::DiskFull)
        require(freeAfter + kSpaceSlack >= m_folderFreeBefore,
                "the space was not given back (a file still open, or unlinked but held)");
}

void TransferFaultRun::runChatAfterwards()
{
    if (!m_chat)
        return;
    // The receiver's close normally set this already. A transfer that never started did not, and
    // the wait below would then count lines that are booked under another phase.
    m_chat->setPhase(ChatPingPong::Phase::After);
    LoopbackTest::runUntil(
        [this] {
            return m_chat->failed()
                   || (m_chat->tally(ChatPingPong::Phase::After, 0).arrived >= kLinesAfter
                       && m_chat->tally(ChatPingPong::Phase::After, 1).arrived >= kLinesAfter);
        },
        remainingMs(kAfterLimitMs));
    // Stopping first and then waiting lets the last line arrive. Otherwise a line still on its way
    // would make said and arrived differ and be counted as lost.
    m_chat->stop();
    // A failed line may stay under way for good, so isIdle() alone could keep this waiting until
    // the limit.
    LoopbackTest::runUntil([this] { return m_chat->failed() || m_chat->isIdle(); },
                           remainingMs(ChatPingPong::kLineLimitMs));

    const auto show = [this](ChatPingPong::Phase phase, const char *name) {
        const ChatPingPong::Tally a = m_chat->tally(phase, 0);
        const ChatPingPong::Tally b = m_chat->tally(phase, 1);
        figure(QStringLiteral("chat %1: taker->partner %2 said, %3 arrived; partner->taker %4 said, %5 arrived")
                   .arg(name)
                   .arg(a.said)
                   .arg(a.arrived)
                   .arg(b.said)
                   .arg(b.arrived));
    };
    show(ChatPingPong::Phase::Before, "before the transfer");
    show(ChatPingPong::Phase::During, "during the transfer");
    show(ChatPingPong::Phase::After, "after the failure");
    require(!m_chat->failed(), "chat: " + m_chat->failure());
    for (int direction = 0; direction < 2; ++direction) {
        const ChatPingPong::Tally total = m_chat->total(direction);
        require(total.said == total.arrived,
                QStringLiteral("chat: %1 of %2 lines lost").arg(total.said - total.arrived).arg(total.said));
        // Shows that the chat went on beside the transfer: each direction needs a line said
        // between the receiver's start and its close.
        require(m_chat->tally(ChatPingPong::Phase::During, direction).arrived >= 1,
                "chat: no line arrived during the transfer");
        require(m_chat->tally(ChatPingPong::Phase::After, direction).arrived >= kLinesAfter,
                "chat: fewer than " + QString::number(kLinesAfter) + " lines each way after the failure");
    }
}

// The two chat users prove only that old connections still work, so a third user connects anew and
// waits for the user list. After that all three leave and the server is told to stop, which makes
// this the last step before finish().
void TransferFaultRun::checkServerAnswers()
{
    if (!m_server)
        return;
    const qint64 askedAtMs = m_clock.elapsed();
    ChatUser newcomer("newcomer", m_server->port());
    // Kept in a member because the RESULT line reports it too.
    m_serverAnswers = newcomer.join(int(remainingMs(kJoinLimitMs)));
    figure(m_serverAnswers
               ? QStringLiteral("server still answering: a newcomer joined in %1 ms").arg(m_clock.elapsed() - askedAtMs)
               : QStringLiteral("server still answering: no, a newcomer could not join"));
    require(m_serverAnswers, "the server no longer lets anyone join");
    newcomer.leave();
    m_taker->leave();
    m_partner->leave();
    // The users' connections close before the server goes.
    LoopbackTest::runUntil(
        [&] {
            return !newcomer.core().session().isConnected() && !m_taker->core().session().isConnected()
                   && !m_partner->core().session().isConnected();
        },
        remainingMs(kJoinLimitMs));
    // Also shows whether the server lived through the whole run, as one that had died earlier
    // cannot end normally now.
    const bool stoppedCleanly = m_server->stop();
    figure(stoppedCleanly ? "server: ended normally on SIGTERM" : "server: did not end normally on SIGTERM");
    require(stoppedCleanly, "the server had died or did not end on SIGTERM");
}

// Prints the one RESULT line and turns the gathered failures into the exit status. It also runs
// when the chat was never set up, so the tallies fall back to zero.
int TransferFaultRun::finish()
{
    const bool passed = m_failures.isEmpty();
    const ChatPingPong::Tally a = m_chat ? m_chat->total(0) : ChatPingPong::Tally{};
    const ChatPingPong::Tally b = m_chat ? m_chat->total(1) : ChatPingPong::Tally{};
    const auto during = [this](int direction) {
        return m_chat ? m_chat->tally(ChatPingPong::Phase::During, direction).arrived : 0;
    };
    const auto after = [this](int direction) {
        return m_chat ? m_chat->tally(ChatPingPong::Phase::After, direction).arrived : 0;
    };
    // Time to the failure line: from the sender's death, or for the full disk
    // from the start of the data phase (the moment of the failing write is the
    // failure line itself).
    const qint64 from = m_options.fault == Fault::SenderVanishes ? m_faultAtMs : m_acceptedAtMs;
    // Stays at -1 when either end of the span was not recorded. A sender killed at 4,000 ms and a
    // close at 4,030 ms give 30.
    const qint64 failureLineMs = from >= 0 && m_closedAtMs >= 0 ? m_closedAtMs - from : -1;
    std::printf("RESULT transfer-%s: size_mib=%lld received_before_fault=%lld failure_line_ms=%lld chat_sent=%d "
                "chat_received=%d chat_during=%d/%d chat_after=%d/%d leftovers=%d server=%s run_s=%.1f %s%s\n",
                qPrintable(faultName(m_options.fault)), static_cast<long long>(m_options.sizeBytes / kMiB),
                static_cast<long long>(m_bytesAtFault), static_cast<long long>(failureLineMs), a.said + b.said,
                a.arrived + b.arrived, during(0), during(1), after(0), after(1), m_leftovers,
                m_serverAnswers ? "answering" : "silent", double(m_clock.elapsed()) / 1000.0, passed ? "PASS" : "FAIL ",
                qPrintable(m_failures.join("; ")));
    std::fflush(stdout);
    return passed ? 0 : 1;
}

void TransferFaultRun::figure(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    // Flushed line by line, so the figures printed so far are kept if the run is cut off.
    std::fflush(stdout);
}

// Notes the failure and goes on; a caller that cannot continue has to return by itself. One entry
// here is enough to turn the result into FAIL.
void TransferFaultRun::require(bool kept, const QString &why)
{
    if (kept)
        return;
    m_failures.append(why);
    figure("FAILED: " + why);
}

qint64 TransferFaultRun::remainingMs(qint64 ownLimitMs) const
{
    // The smaller of the step's own limit and what is left of the run: 265,000 ms into the run a
    // 20,000 ms step gets 5,000 ms. Past 270,000 ms it gets 0 and not a negative time.
    // SenderProcess::start() keeps its own limit outside this.
    return qMax<qint64>(0, qMin(ownLimitMs, kRunLimitMs - m_clock.elapsed()));
}
