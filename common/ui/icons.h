#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The pictures of both programs, compiled in under ":/icons".
//
// A toolbar picture is asked for by the name the windows give it
// ("cmdconnect", "KickPic", ...). Where the freedesktop icon theme of the
// desktop has a matching icon, that one is used, so the programs look native;
// everywhere else our own SVG is, which exists for every picture.
namespace Icons {

// The size a toolbar picture is drawn at: 375 twips.
inline constexpr QSize kToolbarSize{25, 25};

// The theme's icon when it has one, else ours; a null icon for an unknown name.
QIcon picture(const QString &pictureName);

// Always ours, for a window that wants one uniform set.
QIcon ownPicture(const QString &pictureName);

// ":/icons/<file>.svg" of a picture, empty for an unknown name.
QString resourcePath(const QString &pictureName);

// Every picture name known, client's first.
QStringList pictureNames();

QIcon clientApplication();
QIcon serverApplication();

// The client's start-up splash picture, 5790 x 4245 twips, drawn for the
// screen's pixel ratio.
inline constexpr QSize kSplashSize{386, 283};
QPixmap splash(qreal devicePixelRatio = 1.0);

// The tic-tac-toe board (3255 x 3255 twips) and the two marks, as resource
// paths for QSvgRenderer, QIcon or a style sheet.
inline constexpr QSize kBoardSize{217, 217};
QString ticTacToeBoardPath();
QString ticTacToeXPath();
QString ticTacToeOPath();

// Renders an SVG resource at a size, sharp on the given pixel ratio.
QPixmap render(const QString &resourcePath, QSize size, qreal devicePixelRatio = 1.0);

} // namespace Icons
