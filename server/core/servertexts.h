#pragma once

#include <QString>
#include <QStringList>

// The server's own words: its lines in the pane and the texts it sends,
// defined once. A text that names someone or something is a function of
// what it names and is built by joining, never by filling in "%1": a name
// that holds "%2" stays as it was typed. The wire tag in front of a line
// (Wire::StatTag and the like) is the caller's: that is protocol, not text.
namespace ServerText {

// ---- the chat service
inline const QString ServerStarted = QStringLiteral("*** Multi Server Started.");
inline const QString ServerShutDown = QStringLiteral("*** Multi Server Shut Down.");
inline const QString ChoosePort = QStringLiteral("Choose A Port From 1024 To 65535 In The Options.");

// The port in servcfg.cfg, or the one asked for, cannot be listened on.
inline QString cannotStartOnPort(const QString &port)
{
    return QStringLiteral("*** Cannot Start The Server: Port ") + port;
}
inline QString portNotANumber(const QString &typed)
{
    return cannotStartOnPort(u'"' + typed) + QStringLiteral("\" Is Not A Number. ") + ChoosePort;
}
inline QString portOutOfRange(const QString &typed)
{
    return cannotStartOnPort(typed) + QStringLiteral(" Is Outside 1 To 65535. ") + ChoosePort;
}
inline QString portInUse(const QString &port)
{
    return cannotStartOnPort(port)
           + QStringLiteral(" Is Already In Use By Another Program. Choose Another Port In The Options.");
}
inline QString portReserved(const QString &port)
{
    return cannotStartOnPort(port)
           + QStringLiteral(" Needs Administrator Rights (Ports Below 1024 Are Reserved). "
                            "Choose A Port Above 1023 In The Options.");
}
inline QString portNotListenable(const QString &port, const QString &reason)
{
    return cannotStartOnPort(port) + QStringLiteral(" Cannot Be Listened On (") + reason + QStringLiteral("). ")
           + ChoosePort;
}

inline QString userLimitNotANumber(const QString &typed)
{
    return QStringLiteral("*** User Limit \"") + typed
           + QStringLiteral("\" Is Not A Number: No Users Will Be Admitted. Set A Limit From 0 To 999 In The Options.");
}
inline QString userLimitAboveMaximum(const QString &typed)
{
    return QStringLiteral("*** User Limit ") + typed
           + QStringLiteral(" Is Above 999: At Most 999 Users Will Be Admitted.");
}

// An address that already holds its share of the slots; preferencesFile is
// where the share is set.
inline QString turnedAwayForShare(const QString &address, int share, const QString &preferencesFile)
{
    return QStringLiteral("*** Turned Away A Connection From ") + address + QStringLiteral(": One Address May Hold ")
           + QString::number(share) + QStringLiteral(" Of The Slots (ConnectionsPerAddress In ") + preferencesFile
           + QStringLiteral(").");
}

// ---- the user panel's status column
inline const QString StatusConnecting = QStringLiteral("Connecting");
inline const QString StatusNonOp = QStringLiteral("NonOp");
inline const QString StatusOp = QStringLiteral("Op");

// ---- names and chat
inline QString chatPrefix(const QString &name)
{
    return u'<' + name + QStringLiteral("> ");
}
inline QString joined(const QString &name)
{
    return QStringLiteral("*** ") + name + QStringLiteral(" Has Joined Multi Server.");
}
inline QString left(const QString &name)
{
    return QStringLiteral("*** ") + name + QStringLiteral(" Has Left Multi Server.");
}
inline QString changedName(const QString &from, const QString &to)
{
    return QStringLiteral("*** ") + from + QStringLiteral(" Changed Name To ") + to;
}
inline QString nameInUse(const QString &requested)
{
    return QStringLiteral("*** Nickname ") + requested + QStringLiteral(" Is Already In Use.");
}
inline const QString UserListSeparator = QStringLiteral(", ");

// A name no connected user has: to a user with the stars of a status line,
// in the operator's own pane without.
inline QString noSuchUserForOperator(const QString &name)
{
    return QStringLiteral("User ") + name + QStringLiteral(" Does Not Exist.");
}
inline QString noSuchUser(const QString &name)
{
    return QStringLiteral("*** ") + noSuchUserForOperator(name);
}

// ---- private messages
// In the server's pane the sender's name is followed by ": ", to a user by
// " : "; clients have always been shown both as they are.
inline QString privateToServer(const QString &from, const QString &text)
{
    return QStringLiteral("Msg From ") + from + QStringLiteral(": ") + text;
}
inline QString privateToUser(const QString &from, const QString &text)
{
    return QStringLiteral("Msg From ") + from + QStringLiteral(" : ") + text;
}
inline QString privateSentByOperator(const QString &recipient, const QString &text)
{
    return QStringLiteral("Msg To ") + recipient + QStringLiteral(": ") + text;
}

// ---- wake-up calls and file offers
inline const QString ReceivedWakeUpCall = QStringLiteral("*** Received Wakeup Call.");
inline const QString SentWakeUpCall = QStringLiteral("*** Sent Wake Up Call");
inline const QString NoUsersToBeep = QStringLiteral("*** No Users To Beep");
// To a caller whose wake-up calls were dropped.
inline const QString WakeUpsLimited =
    QStringLiteral("*** Wake Up Calls Are Limited: Wait A Few Seconds Before Sending Another.");
inline QString fileSend(const QString &from, const QString &to)
{
    return QStringLiteral("*** File Send From ") + from + QStringLiteral(" to ") + to + u'.';
}
inline QString noSuchFileUser(const QString &name)
{
    return QStringLiteral("*** User ") + name + QStringLiteral(" Does Not Exist, File Send Canceled.");
}

// ---- operators
inline const QString OperatorStatusNotAvailable = QStringLiteral("*** Operator Status Not Available");
inline QString givenOperatorStatus(const QString &name)
{
    return QStringLiteral("*** ") + name + QStringLiteral(" Has Been Given Operator Status.");
}
inline QString lostOperatorStatus(const QString &name)
{
    return QStringLiteral("*** ") + name + QStringLiteral(" Has Lost Operator Status.");
}
inline QString kickedBy(const QString &name, const QString &by)
{
    return QStringLiteral("*** ") + name + QStringLiteral(" Has Been Kicked By ") + by;
}
inline QString kickBannedBy(const QString &name, const QString &by)
{
    return QStringLiteral("*** ") + name + QStringLiteral(" Has Been Kicked/Banned By ") + by;
}
inline QString nonOpTriedToKick(const QString &name, const QString &target)
{
    return QStringLiteral("*** NonOp ") + name + QStringLiteral(" Attempted To Kick User ") + target + u'.';
}
inline QString nonOpTriedToBan(const QString &name, const QString &target)
{
    return QStringLiteral("*** NonOp ") + name + QStringLiteral(" Attempted To Ban User ") + target + u'.';
}

// ---- operator password guesses
inline QString wrongPassword(const QString &name)
{
    return QStringLiteral("*** User ") + name + QStringLiteral(" Submitted Incorrect Operator Password.");
}
inline QString tooManyWrongPasswords(qint64 seconds)
{
    return QStringLiteral("*** Too Many Wrong Passwords. Try Again In ") + QString::number(seconds)
           + (seconds == 1 ? QStringLiteral(" Second.") : QStringLiteral(" Seconds."));
}
// What one address guessed since it was last named, in one line: the
// guesses, then (when some were) the connections closed for it.
inline QString guessesFrom(int guesses, const QString &address, const QString &lastName)
{
    return QStringLiteral("*** ") + QString::number(guesses)
           + (guesses == 1 ? QStringLiteral(" More Operator Password Guess")
                           : QStringLiteral(" More Operator Password Guesses"))
           + QStringLiteral(" From ") + address + QStringLiteral(", Last By ") + lastName;
}
inline QString closedForGuessing(int connections)
{
    return QStringLiteral("; ") + QString::number(connections)
           + (connections == 1 ? QStringLiteral(" Connection") : QStringLiteral(" Connections"))
           + QStringLiteral(" Closed For Guessing");
}

// ---- the ban list
// One line of the bans dialog: its number, the name and the address.
inline QString banListing(int number, const QString &name, const QString &address)
{
    return QString::number(number) + QStringLiteral(") ") + name + QStringLiteral(" - ") + address;
}
inline QString bansNotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("*** The Bans Could Not Be Read From ") + path + QStringLiteral(" (") + reason
           + QStringLiteral(").");
}
inline QString bansNotSaved(const QString &path, const QString &reason)
{
    return QStringLiteral("*** The Bans Could Not Be Saved To ") + path + QStringLiteral(" (") + reason
           + QStringLiteral(").");
}
inline QString banLinesLeftOut(qsizetype lines, const QString &path)
{
    const bool one = lines == 1;
    return QStringLiteral("*** ") + (one ? QStringLiteral("1 Line") : QString::number(lines) + QStringLiteral(" Lines"))
           + QStringLiteral(" Of ") + path + QStringLiteral(" Held No Ban And ")
           + (one ? QStringLiteral("Was") : QStringLiteral("Were")) + QStringLiteral(" Left Out.");
}

// ---- the web page
inline QString webPageServed(quint16 port)
{
    return QStringLiteral("*** Web Page Served On Port ") + QString::number(port) + u'.';
}
inline const QString WebPortInUse = QStringLiteral(" Is Already In Use By Another Program.");
inline const QString WebPortReserved = QStringLiteral(" Needs Administrator Rights (Ports Below 1024 Are Reserved).");
inline QString webPortNotListened(const QString &why)
{
    return QStringLiteral(" Cannot Be Listened On (") + why + QStringLiteral(").");
}
// `why` is one of the three above.
inline QString cannotServeWebPage(quint16 port, const QString &why)
{
    return QStringLiteral("*** Cannot Serve The Web Page: Port ") + QString::number(port) + why
           + QStringLiteral(" The Chat Goes On Without It. Choose Another Web Port.");
}
// To a web user whose message holds characters the wire cannot carry, named
// by their code points (the note itself has to fit the code page).
inline QString cannotCarry(const QStringList &codePoints)
{
    return QStringLiteral("*** Not Sent: The Chat Cannot Carry ") + codePoints.join(QStringLiteral(", "))
           + QStringLiteral(". Replace ") + (codePoints.size() == 1 ? QStringLiteral("It") : QStringLiteral("Them"))
           + QStringLiteral(" And Send Again.");
}
inline QString messageTooLong(qsizetype maxCharacters)
{
    return QStringLiteral("*** Not Sent: A Message Can Hold At Most ") + QString::number(maxCharacters)
           + QStringLiteral(" Characters.");
}

} // namespace ServerText
