#pragma once

#include "common/net/protocol.h"

#include <QString>

// The client's own lines in the chat pane and in its status line, defined once.
namespace ClientText {

// ---- status line (txtstatus)
inline const QString StatusDisconnected = QStringLiteral("Disconnected.");
inline const QString StatusAttemptingToConnect = QStringLiteral("Attempting to Connect.");
inline const QString StatusWaiting = QStringLiteral("Waiting For Connect Attempt.");
inline const QString StatusBeingAttempted = QStringLiteral("Connection Being Attempted.");
inline const QString StatusConnectionClosed = QStringLiteral("*** Connection Closed.");
inline const QString StatusResolvingHost = QStringLiteral("Resolving Host.");
inline const QString StatusHostResolved = QStringLiteral("Host Resolved.");
inline const QString StatusConnecting = QStringLiteral("Connecting...");
inline const QString StatusConnected = QStringLiteral("Connected.");

// ---- session lines
inline const QString ConnectingTo = QStringLiteral("*** Connecting To ");
inline const QString ConnectedToServer = QStringLiteral("*** Connected To Server.");
inline const QString ListeningOnPort = QStringLiteral("*** Listening On Port ");
inline const QString ConnectedToClient = QStringLiteral("*** Connected To Client.");
inline const QString SessionStartedAt = QStringLiteral("*** Session Started At ");
inline const QString Disconnected = QStringLiteral("*** Disconnected.");
inline const QString SessionClosedAt = QStringLiteral("*** Session Closed At ");
inline const QString Reconnecting = QStringLiteral("*** Reconnecting");
inline const QString ConnectionLost = QStringLiteral("*** Connection Lost.");
inline const QString NotConnectedFullStop = QStringLiteral("*** Not Connected.");
inline const QString NotConnected = QStringLiteral("*** Not Connected");
inline const QString ConnectedDisconnectFirst = QStringLiteral("*** You Are Connected, Disconnect First.");

// A port number the connection cannot use. %1 is the setting as typed.
inline const QString UnusablePort =
    QStringLiteral("*** Port \"%1\" Is Not A Usable Port Number. Enter A Port From 1 To 65535 In Options.");
// Listening failed for a reason other than a port in use. %1 port, %2 reason.
inline const QString CannotListen = QStringLiteral("*** Cannot Listen On Port %1: %2");

// ---- the send dialog
// A send folder setup.cfg cannot hold: the send dialog does not open there
// again. %1 the folder, %2 its letters the file cannot store.
inline const QString SendFolderNotRemembered =
    QStringLiteral("*** Send Folder \"%1\" Is Not Remembered: setup.cfg Cannot Store Its Letters %2.");

// ---- incoming
inline const QString RemoteChangedNameTo = QStringLiteral("*** Remote Changed Name To ");
inline const QString ReceivedWakeUpCall = QStringLiteral("*** Received Wake Up Call");
inline const QString LostOperatorStatus = QStringLiteral("*** You Have Lost Operator Status");
inline const QString YouAreBanned = QStringLiteral("*** You Are Banned.");
inline const QString FileSendRequested = QStringLiteral("*** File Send Requested.");
inline const QString KickBanned = QStringLiteral("*** You Have Been Kick/Banned.");
inline const QString Kicked = QStringLiteral("*** You Have Been Kicked");
inline const QString ServerIsFull = QStringLiteral("*** Server Is Full");
inline const QString GivenOperatorStatus = QStringLiteral("*** You Have Been Given Operator Status");

// ---- outgoing
inline const QString NameServerNotAllowed = QStringLiteral("*** Name \"Server\" Is Not Allowed.");
// A name with characters the wire cannot carry; %1 names them
// (SendableText::unsendable). The chat line's refusal is SendableText::NotSent.
inline const QString NameNotChangedUnsendable =
    QStringLiteral("*** Name Not Changed: These Characters Cannot Be Sent: %1.");
inline const QString ChangedNameTo = QStringLiteral("*** Changed Name To ");
inline const QString MsgTo = QStringLiteral("Msg To ");
inline const QString SubmittedOperatorPassword = QStringLiteral("*** Submitted Operator Password");
inline const QString AttemptingToKick = QStringLiteral("*** Attempting To Kick ");
inline const QString AttemptingToKickBan = QStringLiteral("*** Attempting To Kick/Ban ");
inline const QString SentWakeUpCall = QStringLiteral("*** Sent Wake Up Call");

// ---- length of what is sent
// A paste that would make the input line or the message box hold more than
// one message can carry; the box keeps what it had.
inline const QString TooLongToPaste =
    QStringLiteral("Not Pasted: A Message Can Hold At Most %1 Characters.").arg(Wire::MaxTextLength);
// A message longer than a receiver takes at once; nothing is sent.
inline const QString TooLongToSend =
    QStringLiteral("*** Not Sent: A Message Can Hold At Most %1 Characters.").arg(Wire::MaxTextLength);

// ---- input-line commands
inline const QString GameCommand = QStringLiteral("/tttz0r");
inline const QString QuitCommand = QStringLiteral("/quit");
inline const QString ExitCommand = QStringLiteral("/exit");

// ---- a connection that failed: %1 the address, %2 the port, %3 why
inline const QString CouldNotConnect = QStringLiteral("*** Could Not Connect To %1 On Port %2: %3.");

// ---- desktop notices; %1 is who sent it
inline const QString NoticePrivateMessage = QStringLiteral("Private Message From %1");
inline const QString NoticeMention = QStringLiteral("%1 Mentioned You");
inline const QString NoticeWakeUp = QStringLiteral("Wake Up Call");
inline const QString NoticeWakeUpFrom = QStringLiteral("Wake Up Call From %1");
inline const QString NoticeFileOffer = QStringLiteral("File Offered");
inline const QString NoticeFileOfferFrom = QStringLiteral("File Offered By %1");
inline const QString NoticeGame = QStringLiteral("Tic-Tac-Toe Invitation");
inline const QString NoticeGameFrom = QStringLiteral("Tic-Tac-Toe Invitation From %1");
// Behind a summary that stands for several events: %1 how many.
inline const QString NoticeCount = QStringLiteral(" (%1)");
// Ends a text cut short.
inline const QString Ellipsis = QStringLiteral("\u2026");

// The name nobody may take.
inline const QString ReservedName = QStringLiteral("server");
// What the other side is called before it names itself, and in a server session.
inline const QString UnnamedRemote = QStringLiteral("Remote");
inline const QString MultiRemote = QStringLiteral("Multi");

} // namespace ClientText
