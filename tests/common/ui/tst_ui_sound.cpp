#include "common/ui/soundplayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The player must never stop the program: no device (as here, offscreen),
// a missing file and a file that is no wave are all silently nothing.
class SoundPlayerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anyFileIsPlayedWithoutComplaint_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("the default bell") << qEnvironmentVariable("PARLINO_BIN_DIR") + "/parlinobells.wav";
        QTest::newRow("missing") << "/no/such/folder/bell.wav";
        QTest::newRow("not a wave") << "text.wav";
        QTest::newRow("empty name") << "";
    }
    void anyFileIsPlayedWithoutComplaint()
    {
        QFETCH(QString, file);
        QTemporaryDir scratch;
        QFile text(scratch.filePath("text.wav"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is no RIFF header");
        text.close();
        if (file == "text.wav")
            file = text.fileName();

        SoundPlayer player;
        player.playFile(file);
        QCOMPARE(player.fileName(), file);
        // Played twice in a row, as two quick wake-up calls do.
        player.playFile(file);
        player.close();
        // Destroyed while a load may still run in the background: no harm.
    }
};

QTEST_MAIN(SoundPlayerTest)
#include "tst_ui_sound.moc"
