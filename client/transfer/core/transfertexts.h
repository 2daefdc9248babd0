/*
 * Builds the English wording that the transfer windows show, for the sending side, the receiving
 * side and both. Fixed texts are constants, and texts that carry a name, address, port or size are
 * small functions that only join strings, keeping no state and deciding nothing. Sizes go through
 * one helper so that they read alike in the offer and in the disk space message. Nicknames are cut
 * to a limit, while file names, folders and addresses are inserted at full length.
 */
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The chat pane lines of the transfer windows.
namespace TransferText {

// A nickname comes from the other client and may be any length; the texts
// that show one show at most this many characters of it.
constexpr qsizetype kMaxShownNickname = 32;

// ---- sender
inline const QString WaitingForAccept = QStringLiteral("Waiting For Other Side To Accept Transfer...");
// Being inline, each of these constants is one object shared by all source files that include the
// header.
inline const QString WaitingOnReceiver = QStringLiteral("Waiting On Receiver..");
inline const QString ReceiverCanceled = QStringLiteral("*** Receiver Canceled Send");
inline const QString TransferComplete = QStringLiteral("*** Transfer Complete.");
// The status once the receiver's control channel is up: who is being asked.
inline QString waitingForAcceptFrom(const QString &hostIP)
{
    return QStringLiteral("Waiting For ") + hostIP + QStringLiteral(" To Accept Transfer...");
}
// The completion line names where the file went.
inline QString transferCompleteTo(const QString &name, const QString &hostIP)
{
    // Starts from the fixed completion text, so a change there shows here too: "a.txt" sent to H
    // gives "*** Transfer Complete. a.txt went to H." Joining the pieces, rather than filling
    // placeholders, keeps a "%1" inside a file name as it is.
    return TransferComplete + u' ' + name + QStringLiteral(" went to ") + hostIP + u'.';
}
// Through a server anyone may answer an offer: when more than one computer
// did, nobody gets the file.
inline QString severalReceivers(const QString &name, const QStringList &addresses)
{
    // The addresses appear in the order of the list: A and B give "(A, B)".
    return QStringLiteral("*** More than one computer answered the offer of ") + name + QStringLiteral(" (")
           + addresses.join(QStringLiteral(", ")) + QStringLiteral("); the file was not sent.");
}
// The address comes first here and the file name second. Both are strings, so swapped arguments
// would compile and give a wrong sentence.
inline QString noDecision(const QString &hostIP, const QString &name)
{
    return QStringLiteral("*** ") + hostIP + QStringLiteral(" did not accept ") + name + QStringLiteral(" in time.");
}

// ---- receiver
inline const QString ReceivingFile = QStringLiteral("Receiving File");
// The trailing blank belongs to the text, since a name can then follow directly.
inline const QString ReceivingPrefix = QStringLiteral("Receiving ");
inline const QString ReceivedFileSize = QStringLiteral("Received File Size");
inline const QString ReceivedUserName = QStringLiteral("Received User Name");
inline const QString ReceivedFileName = QStringLiteral("Received File Name");
inline const QString SenderCanceled = QStringLiteral("*** Sender has canceled the file transfer.");

// The "Accept File?" question: who offers, and how much.
inline QString shownNickname(const QString &userName)
{
    // A nickname of exactly 32 characters is shown whole; one of 33 keeps its first 32.
    if (userName.size() <= kMaxShownNickname)
        return userName;
    // The ellipsis comes on top of the limit, so a shortened nickname takes 33 characters.
    return userName.left(kMaxShownNickname) + QChar(0x2026);
}
inline QString offeredBy(const QString &userName, const QString &hostIP)
{
    return QStringLiteral("From ") + shownNickname(userName) + QStringLiteral(" at ") + hostIP;
}
inline QString sizeText(qint64 size)
{
    // The default locale decides the digit grouping and the decimal sign, so the text can differ
    // between users and is for display only.
    const QLocale locale;
    QString bytes = locale.toString(size) + (size == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    // Below 1024 the exact count says it all, and a rounded form would add nothing.
    if (size < 1024)
        return bytes;
    // The traditional format counts in steps of 1024 but uses the short unit names: in an English
    // locale 1536 gives "1.5 kB (1,536 bytes)". The exact count stays because one decimal can hide
    // a difference.
    return locale.formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat) + QStringLiteral(" (") + bytes + u')';
}

inline QString savingFailed(const QString &name)
{
    return QStringLiteral("*** An error occured while saving ") + name
           + QStringLiteral(". File Transfer being canceled.");
}

// ---- both: the closing line
inline QString incomplete(const QString &name)
{
    // Needs the file name; incompleteFrom() covers a window that has only an address to show.
    return QStringLiteral("*** Transfer of ") + name + QStringLiteral(" Incomplete.");
}
inline QString completedSuccessfully(const QString &name)
{
    return QStringLiteral("*** Transfer of ") + name + QStringLiteral(" completed successfully.");
}
// A receive window that ends before it learnt the file's name.
inline QString incompleteFrom(const QString &hostIP)
{
    return QStringLiteral("*** Transfer from ") + hostIP + QStringLiteral(" Incomplete.");
}

// ---- why a window gave up on its own
inline QString cannotListen(quint16 port)
{
    // The port is converted without the locale, so it gets no digit grouping, unlike the counts in
    // sizeText().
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
inline const QString BadFileSize =
    QStringLiteral("*** The announced file size is not a valid number. File Transfer being canceled.");
// The refused name is not repeated in this text, whereas hiddenName() and ownFile() do show
// theirs.
inline const QString BadFileName =
    QStringLiteral("*** The offered file name cannot be used. File Transfer being canceled.");
inline QString hiddenName(const QString &name)
{
    return QStringLiteral("*** ") + name + QStringLiteral(" would be a hidden file. File Transfer being canceled.");
}
inline QString ownFile(const QString &name)
{
    // The two adjacent literals are joined into one, so the blank after "File" at the end of the
    // first piece is needed.
    return QStringLiteral("*** ") + name
           + QStringLiteral(" is one of this program's own files and is never replaced by a received file. File "
                            "Transfer being canceled.");
}
inline QString tooLarge(const QString &name, qint64 size, const QString &folder, qint64 available)
{
    // Both amounts go through sizeText(), so each carries its exact byte count: two sizes that
    // round to the same figure can still be told apart.
    return QStringLiteral("*** ") + name + QStringLiteral(" is ") + sizeText(size) + QStringLiteral(", but ") + folder
           + QStringLiteral(" has only ") + sizeText(available)
           + QStringLiteral(" free. File Transfer being canceled.");
}
inline QString keptExisting(const QString &name)
{
    return QStringLiteral("*** The existing ") + name + QStringLiteral(" was kept. File Transfer being canceled.");
}
inline QString notInProgramFolder(const QString &programFolder, const QString &folder)
{
    // The refused folder goes in the parentheses and the folder really used comes last; both
    // parameters are strings, so their order matters.
    return QStringLiteral("*** Received files are never saved in the program's folder (") + programFolder
           + QStringLiteral("); this one goes to ") + folder + u'.';
}
inline QString tooManyOffers(const QString &hostIP, int open)
{
    // The count is whatever the caller passes as already open; no limit is kept here.
    return QStringLiteral("*** A file offer from ") + hostIP + QStringLiteral(" was ignored: ") + QString::number(open)
           + QStringLiteral(" offers are open already.");
}
inline QString offerTooSlow(const QString &hostIP)
{
    return QStringLiteral("*** The file offer from ") + hostIP + QStringLiteral(" did not arrive in time.");
}
inline QString tooMuchData(const QString &name)
{
    return QStringLiteral("*** More data arrived than announced for ") + name
           + QStringLiteral(". File Transfer being canceled.");
}

} // namespace TransferText
