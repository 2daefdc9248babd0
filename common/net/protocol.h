#pragma once

#include <QString>

// Every tag and fixed text that crosses a connection, defined once.
//
// Messages have no framing: a sender writes one message with one write, and a
// receiver takes whatever one read returns as one message. All markers below
// are single Windows-1252 bytes ("¶" B6, "¥" A5, "ä" E4, "£" A3, "®" AE,
// "µ" B5, "»" BB).

namespace Wire {

// ---- client to server: command prefixes ("/" commands compare in any case)
inline const QString NickPrefix = QStringLiteral("/nick ");
inline const QString MsgPrefix = QStringLiteral("/msg ");
inline const QString NamesPrefix = QStringLiteral("/names");
inline const QString OpPrefix = QStringLiteral("/op ");
inline const QString KickPrefix = QStringLiteral("/kick ");
inline const QString BanPrefix = QStringLiteral("/ban ");
// Compared exactly.
inline const QString WakeUp = QStringLiteral("ääWAK3ää");
inline const QString FileSendRequest = QStringLiteral("¥FileSendReq¥");

// ---- server to client: six-character tags
constexpr qsizetype TagLength = 6;
inline const QString StatTag = QStringLiteral("¶Stat¶");
inline const QString TextTag = QStringLiteral("¶Text¶");
inline const QString OwnTextTag = QStringLiteral("¶YTxt¶");
inline const QString PrivateMsgTag = QStringLiteral("¶NMsg¶");
inline const QString ServerMsgTag = QStringLiteral("¶SMsg¶");
inline const QString OpGrantedTag = QStringLiteral("¶Op4U¶");
inline const QString OpLostTag = QStringLiteral("¶DeOp¶");
inline const QString KickTag = QStringLiteral("¶Kick¶");
inline const QString BannedTag = QStringLiteral("¶BanD¶");
inline const QString AddressBannedTag = QStringLiteral("¶SBan¶");
inline const QString ServerFullTag = QStringLiteral("¶Extr¶");
inline const QString FileOfferTag = QStringLiteral("¶File¶");
inline const QString NoSuchFileUserTag = QStringLiteral("¶NUFF¶");

// First character of every server message, and of every peer message.
inline const QChar ServerMarker = QChar(0x00B6); // ¶
inline const QChar PeerMarker = QChar(0x00A5);   // ¥

// ---- fixed status lines (payloads of "¶Stat¶")
inline const QString Welcome = QStringLiteral("*** Welcome To Parlino Dedicated Server!");
inline const QString NotConnectedChangeName = QStringLiteral("*** Not Connected - Change Name");
inline const QString OperatorStatusNotAvailable = QStringLiteral("*** Operator Status Is Not Available.");
inline const QString WrongOperatorPassword = QStringLiteral("*** Wrong Password For Operator Status.");
inline const QString NoOperatorStatus = QStringLiteral("*** You Do Not Have Operator Status.");
inline const QString CurrentUsersPrefix = QStringLiteral("*** Current Users : ");
// Between two names of the "Current Users" line.
inline const QString CurrentUsersSeparator = QStringLiteral(", ");

// ---- status lines about one user: "*** " + name + one of these, or
// "*** " + old + RenamedInfix + new
inline const QString StatusPrefix = QStringLiteral("*** ");
inline const QString JoinedSuffix = QStringLiteral(" Has Joined Multi Server.");
inline const QString LeftSuffix = QStringLiteral(" Has Left Multi Server.");
inline const QString RenamedInfix = QStringLiteral(" Changed Name To ");
inline const QString OpGivenSuffix = QStringLiteral(" Has Been Given Operator Status.");
inline const QString OpLostSuffix = QStringLiteral(" Has Lost Operator Status.");

// ---- the payload of "¶NMsg¶" (and "¶SMsg¶"): PrivateFromPrefix + name +
// PrivateTextSeparator + text
inline const QString PrivateFromPrefix = QStringLiteral("Msg From ");
inline const QString PrivateTextSeparator = QStringLiteral(" : ");

// Name of the server's own slot, and the name look-ups use for a slot that
// has connected but not yet taken a name.
inline const QString ServerName = QStringLiteral("Server");
inline const QString ConnectingName = QStringLiteral("Connecting");
inline const QString FreeSlotName = QStringLiteral("Not Connected");

// Default chat port of both programs.
constexpr quint16 DefaultChatPort = 1001;
constexpr qsizetype MaxNameLength = 8;

// The most text a user sends at once: the input line and the message box hold
// no more. Receivers handle a message of this much text with its command or
// tag in front.
constexpr qsizetype MaxTextLength = 32767;
// Room for the longest command or tag that carries such a text, with a name
// in it: "/msg " + name + " ", "¶NMsg¶Msg From " + name + " : ".
constexpr qsizetype MaxPrefixLength = 32;
// The largest message either program sends, and the most a receiver holds
// together as one message.
constexpr qsizetype MaxMessageLength = MaxTextLength + MaxPrefixLength;

} // namespace Wire

// Between two clients on the chat connection.
namespace Peer {
inline const QString NickPrefix = QStringLiteral("¥/nick ");
inline const QString GameInvite = QStringLiteral("ääTTTää");

// The other side naming itself: the prefix, in any case, at the very start
// and nowhere else. A line holding it further on is chat.
inline bool isNameMessage(const QString &message)
{
    return message.startsWith(NickPrefix, Qt::CaseInsensitive)
           && message.indexOf(NickPrefix, 1, Qt::CaseInsensitive) < 0;
}
} // namespace Peer

// The file transfer's control channel, and its ports.
namespace Transfer {
constexpr quint16 ControlPort = 4445;
constexpr quint16 FallbackControlPort = 43597; // taken when a window is given port 0
constexpr qint64 SmallBlock = 512;
constexpr qint64 LargeBlock = 8192; // also the acknowledgement interval
constexpr qint64 SmallFileLimit = 8192;
constexpr qsizetype KeywordLength = 9;

inline const QString FileSize = QStringLiteral("FILE_SIZE");
inline const QString HelloSize = QStringLiteral("HelloSize");
inline const QString UserName = QStringLiteral("USER_NAME");
inline const QString HelloUser = QStringLiteral("HelloUser");
inline const QString FileName = QStringLiteral("FILE_NAME");
inline const QString Accept = QStringLiteral("ACCEPT_TRANSFER");
inline const QString Cancel = QStringLiteral("CANCEL_TRANSFER");
inline const QString GotPrefix = QStringLiteral("Got ");
inline const QString SenderCancel = QStringLiteral("CANC_TRAN");

inline quint16 dataPortFor(quint16 controlPort)
{
    return quint16(controlPort + 1);
}
} // namespace Transfer

// The tic-tac-toe connection.
namespace Game {
constexpr quint16 Port = 4450;
inline const QString Greeting = QStringLiteral("HIGHCLIGUY");
inline const QString GreetingAnswer = QStringLiteral("HIGHSERGUY");
inline const QString MovePrefix = QStringLiteral("ITOOK:");
inline const QString PlayAgain = QStringLiteral("PlayAgain");
} // namespace Game

// Finding servers and waiting clients on the local network (UDP).
namespace Discovery {
constexpr quint16 ProbePort = 48611; // responders listen here
constexpr quint16 ReplyPort = 48610; // the finder listens here
inline const QString Probe = QStringLiteral("¶£");
inline const QString ReplyMarker = QStringLiteral("®Server®|");
inline const QChar AddressSeparator = QChar(0x00B5); // µ
inline const QChar PortSeparator = QChar(0x00BB);    // »
} // namespace Discovery
