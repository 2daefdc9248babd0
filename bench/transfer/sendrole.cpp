/*
 * Runs a single transfer driven by the sender's signals: its states trigger the ready line and the
 * first memory reading, and its closing prints the memory line and picks the exit status.
 */
#include "bench/transfer/sendrole.h"

#include "bench/transfer/panelog.h"
#include "bench/transfer/procmemory.h"
#include "bench/transfer/reportlines.h"
#include "bench/transfer/roletiming.h"
#include "client/transfer/core/filesender.h"
#include "client/transfer/core/transfertexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int runSendRole(quint16 port, const QString &path)
{
    PaneLog pane;
    SendRequest request;
    request.nameOfFile = QFileInfo(path).fileName();
    request.pathToFile = path;
    request.hostIP = QStringLiteral("127.0.0.1");
    request.hostPort = port;
    request.userName = QStringLiteral("bench");
    FileSender sender(request, ControlAdmission::ChatPeerOnly, &pane, BgrColour::Black, RoleTiming::transferTiming());

    ProcMemory before;
    QObject::connect(&sender, &FileSender::stateChanged, [&](FileSender::State state) {
        if (state == FileSender::State::Listening) {
            // A pipe makes stdout fully buffered, so without the flush a waiting reader would not
            // see the line in time.
            std::printf("%s\n", ReportLine::Ready);
            std::fflush(stdout);
        } else if (state == FileSender::State::ConnectingData) {
            // ACCEPT_TRANSFER has arrived: the data phase begins.
            before = readOwnMemory();
        }
    });
    // The recorded pane text decides between 0 and 1; running out of time gives 3 instead.
    QObject::connect(&sender, &FileSender::closed, [&] {
        printMemoryLine(before);
        QCoreApplication::exit(pane.contains(TransferText::TransferComplete) ? 0 : 1);
    });
    QTimer::singleShot(RoleTiming::kRoleLimitMs, [] {
        std::printf("%s sender ran out of time\n", ReportLine::Failed);
        std::fflush(stdout);
        QCoreApplication::exit(3);
    });
    // Started only after the connections above, so a state reached inside start() is not missed.
    sender.start();
    return QCoreApplication::exec();
}
