/*
 * Fixed strings shared by the game, which sets them, and the window, which measures the label
 * texts to fix its size; a new label text must also join the window's labelTexts() list, or it may
 * be cut off.
 */
#pragma once

#include <QString>

// The game window's label texts and the game's chat pane line.
namespace GameText {

inline const QString Play = QStringLiteral("Play!");
inline const QString WaitingForOtherPlayer = QStringLiteral("Waiting For Other Player.");
inline const QString ConnectingToOtherPlayer = QStringLiteral("Connecting To Other Player.");
inline const QString WaitingOnRemoteFirst = QStringLiteral("Waiting On Remote To Take Turn!");
inline const QString YourTurnFirst = QStringLiteral("Play! - Your Turn First");
inline const QString RemotePlayersTurn = QStringLiteral("Remote Players Turn!");
inline const QString YourTurn = QStringLiteral("Your Turn!");
inline const QString YouWin = QStringLiteral("You Win! - Play Again?");
inline const QString RemoteWins = QStringLiteral("Remote Wins! - Play Again?");
inline const QString CatsGame = QStringLiteral("Cats Game");
inline const QString LosersGoFirst = QStringLiteral("Losers Go First! Your Turn!");
inline const QString WaitingOnRemote = QStringLiteral("Waiting On Remote To Take Turn.");

// Goes to the chat pane when an inviter has no chat connection, so the window does not measure it.
inline const QString NotConnected = QStringLiteral("*** Not Connected.");

} // namespace GameText
