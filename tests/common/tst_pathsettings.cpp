/*
 * Checks how folder and sound file settings are examined at start-up and turned into text for a
 * settings file. A row of the first table hands checkAtStart one setting by pointer, then compares
 * both the value left behind and the lines returned, so a silent change and a wrong message are
 * both caught. One temporary tree, built once before the tests, supplies real folders whose names
 * do or do not fit the file's character set. The asStored table works on path text alone.
 */
#include "common/io/pathsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Kind = PathSettings::Setting::Kind;

// The folders and the sound file at start: a table of paths, storable,
// unstorable and gone, through the start-up check and the way they are saved.
class PathSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tree; // bin/, bin-łódź/, bin/bell.wav, bin-łódź/bell.wav

    // An empty name stays empty so that a row can mean nothing stored; joined to the tree it would
    // name the temporary folder itself, which exists.
    QString at(const QString &name) const { return name.isEmpty() ? QString() : m_tree.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tree.isValid());
        QVERIFY(QDir().mkpath(at("bin")));
        QVERIFY(QDir().mkpath(at("bin-łódź")));
        for (const char *sound : {"bin/bell.wav", "bin-łódź/bell.wav"}) {
            QFile file(at(sound));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void checkAtStart_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");       // under the tree; empty: nothing stored
        QTest::addColumn<QString>("defaultValue"); // under the tree
        QTest::addColumn<QString>("kept");         // the value after the check
        QTest::addColumn<QString>("line");         // %1 stands for the tree, empty: no line

        const int folder = int(Kind::Folder);
        const int file = int(Kind::File);
        // Only ł and ź are named, because the ó in bin-łódź exists in Windows-1252. The first word
        // is the file name passed to the check, and the last sentence is the hint passed with the
        // setting.
        const QString notStored = QStringLiteral("setup.cfg Cannot Store Its Letters ł ź. Choose Another In Options.");

        QTest::newRow("folder: storable is kept silently") << folder << "bin"
                                                           << "bin-łódź"
                                                           << "bin"
                                                           << "";
        QTest::newRow("folder: nothing stored takes the default silently") << folder << ""
                                                                           << "bin"
                                                                           << "bin"
                                                                           << "";
        QTest::newRow("folder: gone takes its default")
            << folder << "gone"
            << "bin"
            << "bin"
            << "*** Log Folder \"%1/gone\" Does Not Exist. Using \"%1/bin\" Instead.";
        // The tree holds bin-łódź, but the question marks are taken literally, so the stored text
        // matches no folder and the default is used.
        QTest::newRow("folder: an old save's question marks name nothing")
            << folder << "bin-?ód?"
            << "bin"
            << "bin"
            << "*** Log Folder \"%1/bin-?ód?\" Does Not Exist. Using \"%1/bin\" Instead.";
        // Two problems share one line: the stored folder is gone, and the default replacing it is
        // good for this run but cannot be saved.
        QTest::newRow("folder: gone, and the default cannot be stored")
            << folder << "gone"
            << "bin-łódź"
            << "bin-łódź"
            << "*** Log Folder \"%1/gone\" Does Not Exist. Using \"%1/bin-łódź\" For This Run Only: " + notStored;
        QTest::newRow("folder: nothing stored, and the default cannot be stored")
            << folder << ""
            << "bin-łódź"
            << "bin-łódź"
            << "*** Log Folder \"%1/bin-łódź\" Is Used For This Run Only: " + notStored;

        QTest::newRow("sound: storable is kept silently") << file << "bin/bell.wav"
                                                          << "bin/x.wav"
                                                          << "bin/bell.wav"
                                                          << "";
        // Unlike a folder, a sound file is not replaced when it is missing: bin/gone.wav stays
        // although the default bin/bell.wav exists.
        QTest::newRow("sound: a missing file is kept silently") << file << "bin/gone.wav"
                                                                << "bin/bell.wav"
                                                                << "bin/gone.wav"
                                                                << "";
        QTest::newRow("sound: nothing stored takes the default") << file << ""
                                                                 << "bin/bell.wav"
                                                                 << "bin/bell.wav"
                                                                 << "";
        QTest::newRow("sound: the default that cannot be stored plays this run")
            << file << ""
            << "bin-łódź/bell.wav"
            << "bin-łódź/bell.wav"
            << "*** Wake Up Sound \"%1/bin-łódź/bell.wav\" Is Used For This Run Only: " + notStored;
    }
    void checkAtStart()
    {
        QFETCH(int, kind);
        QFETCH(QString, stored);
        QFETCH(QString, defaultValue);
        QFETCH(QString, kept);
        QFETCH(QString, line);
        // checkAtStart() gets the address of this variable and puts any replacement in it, so it
        // has to be a named local that outlives the call.
        QString value = at(stored);
        const QString name = Kind(kind) == Kind::Folder ? "Log Folder" : "Wake Up Sound";
        const QStringList lines = PathSettings::checkAtStart(
            {{Kind(kind), &value, at(defaultValue), name, "Choose Another In Options."}}, "setup.cfg");
        QCOMPARE(value, at(kept));
        // arg() fills every %1 at once, so a line naming both the stored and the default folder
        // gets the tree in both places. An empty expectation becomes an empty list, not a list
        // with one empty string.
        QCOMPARE(lines, line.isEmpty() ? QStringList() : QStringList{line.arg(m_tree.path())});
    }

    void eachSettingGetsItsOwnLine()
    {
        QString log = at("gone");
        QString save = at("bin");
        QString sound = QString();
        const QStringList lines = PathSettings::checkAtStart(
            {{Kind::Folder, &log, at("bin"), "Log Folder", "Choose Another In Options."},
             {Kind::Folder, &save, at("bin"), "Folder For Received Files", "Choose Another In Options."},
             {Kind::File, &sound, at("bin-łódź/bell.wav"), "Wake Up Sound", "Choose Another In Options."}},
            "servcfg.cfg");
        // Three settings give two lines, in the order of the settings: the log folder is gone, the
        // save folder exists and stays silent, and the empty sound setting falls back to a path
        // the file cannot hold.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith("*** Log Folder "));
        QVERIFY(lines.at(1).startsWith("*** Wake Up Sound "));
        QVERIFY(lines.at(1).contains("servcfg.cfg Cannot Store Its Letters ł ź."));
    }

    void asStored_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("written");
        QTest::newRow("ascii") << "/home/bob/bin"
                               << "/home/bob/bin";
        QTest::newRow("latin letters") << "/home/josé/Müll"
                                       << "/home/josé/Müll";
        QTest::newRow("empty") << ""
                               << "";
        // Never "/home/bob/bin-?ód?", which would name nothing next time.
        QTest::newRow("polish: an empty line") << "/home/bob/bin-łódź"
                                               << "";
    }
    void asStored()
    {
        QFETCH(QString, path);
        QFETCH(QString, written);
        QCOMPARE(PathSettings::asStored(path), written);
        // A path is storable exactly when writing leaves it unchanged. The empty path counts as
        // storable, while bin-łódź is written as an empty line and so does not.
        QCOMPARE(PathSettings::isStorable(path), path == written);
    }
};

// No application object is created, so nothing tested here may rely on an event loop.
QTEST_APPLESS_MAIN(PathSettingsTest)
#include "tst_pathsettings.moc"
