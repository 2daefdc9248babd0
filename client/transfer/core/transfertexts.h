/*
 * Holds the wording of the transfer windows' pane lines in one place. Fixed lines are constants,
 * while lines that carry a name, an address or a port are built by a function on each call. None
 * of them brings its own line end or colour, so whoever writes one to the pane has to supply both,
 * as appendStatusLine() does.
 */
#pragma once

#include <QString>

// The chat pane lines of the transfer windows.
namespace TransferText {

// ---- sender
inline const QString WaitingForAccept = QStringLiteral("Waiting For Other Side To Accept Transfer...");
inline const QString WaitingOnReceiver = QStringLiteral("Waiting On Receiver..");
inline const QString ReceiverCanceled = QStringLiteral("*** Receiver Canceled Send");
inline const QString TransferComplete = QStringLiteral("*** Transfer Complete.");

// ---- receiver
inline const QString ReceivingFile = QStringLiteral("Receiving File");
// Ends in a blank so that a text can follow directly; ReceivingFile is the form that stands alone.
inline const QString ReceivingPrefix = QStringLiteral("Receiving ");
inline const QString ReceivedFileSize = QStringLiteral("Received File Size");
inline const QString ReceivedUserName = QStringLiteral("Received User Name");
inline const QString ReceivedFileName = QStringLiteral("Received File Name");
inline const QString SenderCanceled = QStringLiteral("*** Sender has canceled the file transfer.");

// The name is joined with + and not put in through arg(), so a file called "50%1.txt" appears
// unchanged. The functions below build their lines the same way.
inline QString savingFailed(const QString &name)
{
    return QStringLiteral("*** An error occured while saving ") + name
           + QStringLiteral(". File Transfer being canceled.");
}

// ---- both: the closing line
inline QString incomplete(const QString &name)
{
    return QStringLiteral("*** Transfer of ") + name + QStringLiteral(" Incomplete.");
}
inline QString completedSuccessfully(const QString &name)
{
    return QStringLiteral("*** Transfer of ") + name + QStringLiteral(" completed successfully.");
}
// A receive window that ends before it learnt the file's name.
inline QString incompleteFrom(const QString &hostIP)
{
    // Names the sender's address instead, since a missing name would leave a gap in the line
    // above.
    return QStringLiteral("*** Transfer from ") + hostIP + QStringLiteral(" Incomplete.");
}

// ---- why a window gave up on its own
inline QString cannotListen(quint16 port)
{
    // The number is written in plain digits without grouping, so 50123 reads "50123".
    return QStringLiteral("*** Cannot listen on port ") + QString::number(port)
           + QStringLiteral(" for the file transfer; another transfer may be using it.");
}
inline QString noReceiver(const QString &name)
{
    return QStringLiteral("*** No receiver connected in time for ") + name + QStringLiteral(".");
}
inline QString cannotReachSender(const QString &hostIP)
{
    return QStringLiteral("*** Could not reach ") + hostIP + QStringLiteral(" for the file transfer.");
}
inline QString noDataConnection(const QString &hostIP)
{
    return QStringLiteral("*** Could not open the data connection with ") + hostIP + QStringLiteral(".");
}
inline QString stalled(const QString &hostIP)
{
    return QStringLiteral("*** The file transfer with ") + hostIP + QStringLiteral(" stopped answering.");
}
// A constant without a parameter: the rejected size is not repeated in the pane, and neither is
// the rejected name in the next text.
inline const QString BadFileSize =
    QStringLiteral("*** The announced file size is not a valid number. File Transfer being canceled.");
inline const QString BadFileName =
    QStringLiteral("*** The offered file name cannot be used. File Transfer being canceled.");
inline QString tooMuchData(const QString &name)
{
    return QStringLiteral("*** More data arrived than announced for ") + name
           + QStringLiteral(". File Transfer being canceled.");
}

} // namespace TransferText
