/*
 * Runs one FileReceiver under the Qt event loop and measures it through its signals. Entering
 * AwaitingData records the memory and starts the clock, progress up to the full size stops the
 * written time, and closing prints the report and ends the loop. The loop's exit status is 0 for a
 * saved file, 1 for a failed transfer and 3 when the time limit strikes.
 */
#include "bench/transfer/receiverole.h"

#include "bench/transfer/panelog.h"
#include "bench/transfer/procmemory.h"
#include "bench/transfer/reportlines.h"
#include "bench/transfer/roletiming.h"
#include "client/transfer/core/filereceiver.h"
#include "client/transfer/core/transfertexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int runReceiveRole(quint16 port, const QString &folder)
{
    PaneLog pane;
    ReceiverOptions options;
    options.autoAccept = true;
    options.autoOverwrite = true;
    options.saveFolder = folder;
    FileReceiver receiver(QStringLiteral("127.0.0.1"), port, options, &pane, BgrColour::Black,
                          RoleTiming::transferTiming());

    QElapsedTimer clock;
    ProcMemory before;
    qint64 writtenNs = -1;
    QObject::connect(&receiver, &FileReceiver::stateChanged, [&](FileReceiver::State state) {
        // The receiver has just sent ACCEPT_TRANSFER with its file open.
        if (state == FileReceiver::State::AwaitingData) {
            // Memory is read before the clock starts, so that reading is not timed.
            before = readOwnMemory();
            clock.start();
            if (receiver.sizeOfFile() == 0)
                writtenNs = 0;
        }
    });
    // Only the first report of the full size counts; the test for a negative value keeps later
    // ones, and an empty file's 0, from being overwritten.
    QObject::connect(&receiver, &FileReceiver::progressChanged, [&](qint64 value) {
        if (value == receiver.sizeOfFile() && writtenNs < 0)
            writtenNs = clock.nsecsElapsed();
    });
    QObject::connect(&receiver, &FileReceiver::closed, [&] {
        // The file has its final name (and is on disk) once the window closes
        // with success.
        const qint64 savedNs = clock.isValid() ? clock.nsecsElapsed() : -1;
        // Success is judged by the completion message in the pane, not by the byte count.
        const bool saved = pane.contains(TransferText::completedSuccessfully(receiver.nameOfFile()));
        if (saved) {
            std::printf("%s %s=%lld %s=%lld %s=%lld\n", ReportLine::Data, ReportLine::WrittenNs,
                        static_cast<long long>(writtenNs), ReportLine::SavedNs, static_cast<long long>(savedNs),
                        ReportLine::Bytes, static_cast<long long>(receiver.sizeOfFileSent()));
        } else {
            std::printf("%s receiver closed after %lld of %lld bytes\n", ReportLine::Failed,
                        static_cast<long long>(receiver.sizeOfFileSent()),
                        static_cast<long long>(receiver.sizeOfFile()));
        }
        printMemoryLine(before);
        QCoreApplication::exit(saved ? 0 : 1);
    });
    QTimer::singleShot(RoleTiming::kRoleLimitMs, [] {
        std::printf("%s receiver ran out of time\n", ReportLine::Failed);
        std::fflush(stdout);
        QCoreApplication::exit(3);
    });
    // Started last, once the handlers and the time limit are in place, so no signal is missed.
    receiver.start();
    return QCoreApplication::exec();
}
