/*
 * Resolves picture names through one constant table to SVG resources. picture() lets the desktop's
 * theme take precedence, while ownPicture() goes through resourcePath() and ignores the theme. The
 * remaining pictures have fixed paths outside the table, and render() turns an SVG into a pixmap
 * for splash() and for outside callers.
 */
#include "common/ui/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

struct Picture
{
    const char *name;      // as the windows call the picture
    const char *file;      // our SVG under :/icons
    const char *themeName; // freedesktop icon name, or "" where none fits
};

// The client's toolbar, then the server's. Pictures with one meaning share
// one SVG, so both programs speak the same picture language.
constexpr Picture kPictures[] = {
    {"cmdconnect", "connect", "network-connect"},
    {"listen", "listen", ""},
    {"dc", "disconnect", "network-disconnect"},
    {"picbeep", "beep", ""},
    {"Clearpic", "clear", "edit-clear"},
    {"newname", "rename", ""},
    {"picopt", "options", "preferences-system"},
    {"picsndfl", "sendfile", "document-send"},
    {"picmsg", "message", "mail-message-new"},
    {"picop", "password", "dialog-password"},
    {"pickick", "kick", ""},
    {"pichelp", "help", "help-contents"},

    {"startpic", "start", "media-playback-start"},
    {"stoppic", "stop", "media-playback-stop"},
    {"clspic", "clear", "edit-clear"},
    {"optpic", "options", "preferences-system"},
    {"Command3", "unban", ""},
    {"helppic", "help", "help-contents"},
    {"KickPic", "kick", ""},
    {"Oppic", "op", ""},
    {"DeopPic", "deop", ""},
    {"Banpic", "ban", ""},
    {"beeppic", "beep", ""},
    {"MsgPic", "message", "mail-message-new"},
};

// The match is case-sensitive: "Clearpic" is found, "clearpic" is not.
const Picture *findPicture(const QString &name)
{
    for (const Picture &picture : kPictures) {
        if (name == QLatin1String(picture.name))
            return &picture;
    }
    return nullptr;
}

QString svgPath(const char *file)
{
    return QStringLiteral(":/icons/") + QLatin1String(file) + QStringLiteral(".svg");
}

} // namespace

namespace Icons {

// "picmsg" tries the theme's "mail-message-new" first; "listen" has no theme name and goes
// straight to its SVG.
QIcon picture(const QString &pictureName)
{
    const Picture *picture = findPicture(pictureName);
    if (!picture)
        return {};
    QIcon own(svgPath(picture->file));
    const QString themeName = QLatin1String(picture->themeName);
    if (themeName.isEmpty() || !QIcon::hasThemeIcon(themeName))
        return own;
    return QIcon::fromTheme(themeName, own);
}

QIcon ownPicture(const QString &pictureName)
{
    const QString path = resourcePath(pictureName);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QString resourcePath(const QString &pictureName)
{
    const Picture *picture = findPicture(pictureName);
    return picture ? svgPath(picture->file) : QString();
}

// Names follow the table's order; two names may share a file, as "Clearpic" and "clspic" do.
QStringList pictureNames()
{
    QStringList names;
    for (const Picture &picture : kPictures)
        names.append(QLatin1String(picture.name));
    return names;
}

QIcon clientApplication()
{
    return QIcon(svgPath("parlino"));
}

QIcon serverApplication()
{
    return QIcon(svgPath("parlino-server"));
}

// At a ratio of 2 the 386 x 283 picture gets 772 x 566 device pixels.
QPixmap splash(qreal devicePixelRatio)
{
    return render(svgPath("splash"), kSplashSize, devicePixelRatio);
}

QString ticTacToeBoardPath()
{
    return svgPath("tictactoe-board");
}

QString ticTacToeXPath()
{
    return svgPath("tictactoe-x");
}

QString ticTacToeOPath()
{
    return svgPath("tictactoe-o");
}

QPixmap render(const QString &resourcePath, QSize size, qreal devicePixelRatio)
{
    QPixmap pixmap(size * devicePixelRatio);
    // Must be set before painting: the painter then works in logical units, so a rectangle of the
    // plain size covers the whole pixmap.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's pixels are undefined. Clearing them also means an unreadable SVG yields a
    // transparent pixmap of the full size, not a null one.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath);
    if (renderer.isValid()) {
        // The inner scope ends the painter before the pixmap is returned.
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

} // namespace Icons
