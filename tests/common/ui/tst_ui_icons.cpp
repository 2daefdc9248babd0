/*
 * Checks that the named pictures exist and really leave paint when drawn, not just that a non-null
 * icon comes back. A helper counts the pixels that are not fully transparent, and the tests
 * compare that count with the picture's area. Unknown names must give a null icon and an empty
 * path.
 */
#include "common/ui/icons.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// Pixels with any paint on them.
int paintedPixels(const QPixmap &pixmap)
{
    // The fixed format has an alpha value for each pixel, whatever format the pixmap had.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

} // namespace

class IconsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyToolbarPictureDraws_data()
    {
        QTest::addColumn<QString>("picture");
        // The pictures of the client's toolbar, then the server's.
        for (const char *name :
             {"cmdconnect", "listen",  "dc",      "picbeep", "Clearpic", "newname", "picopt",  "picsndfl",
              "picmsg",     "picop",   "pickick", "pichelp", "startpic", "stoppic", "clspic",  "optpic",
              "Command3",   "helppic", "KickPic", "Oppic",   "DeopPic",  "Banpic",  "beeppic", "MsgPic"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyToolbarPictureDraws()
    {
        QFETCH(QString, picture);
        QVERIFY(Icons::pictureNames().contains(picture));
        QVERIFY(QFile::exists(Icons::resourcePath(picture)));
        QVERIFY(!Icons::picture(picture).isNull());
        const QPixmap drawn = Icons::ownPicture(picture).pixmap(Icons::kToolbarSize);
        // The size also sets the bar below: more than an eighth of the pixels must be painted,
        // which for 16 x 16 would mean more than 32.
        QCOMPARE(drawn.size(), Icons::kToolbarSize);
        QVERIFY(paintedPixels(drawn) > drawn.width() * drawn.height() / 8);
    }

    void unknownPictureIsNull()
    {
        QVERIFY(Icons::picture("nosuchpic").isNull());
        QVERIFY(Icons::resourcePath("nosuchpic").isEmpty());
    }

    void largerPicturesHaveTheirSizes()
    {
        // At scale 2 the pixmap has twice the pixels each way, yet its device-independent size
        // must still be the nominal one.
        const QPixmap splash = Icons::splash(2.0);
        QCOMPARE(splash.deviceIndependentSize().toSize(), Icons::kSplashSize);
        // width() and height() count real pixels, as the helper does, so equality means no pixel
        // is fully transparent.
        QCOMPARE(paintedPixels(splash), splash.width() * splash.height()); // opaque
        for (const QString &path : {Icons::ticTacToeBoardPath(), Icons::ticTacToeXPath(), Icons::ticTacToeOPath()})
            QVERIFY(paintedPixels(Icons::render(path, Icons::kBoardSize)) > 0);
        QVERIFY(!Icons::clientApplication().pixmap(32, 32).isNull());
        QVERIFY(!Icons::serverApplication().pixmap(32, 32).isNull());
    }
};

QTEST_MAIN(IconsTest)
#include "tst_ui_icons.moc"
