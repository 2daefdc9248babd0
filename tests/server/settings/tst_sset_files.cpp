/*
 * Takes the server's settings, its preferences and its log through real files in temporary
 * folders, and compares the records and the bytes that result. The settings tests write a fixture
 * with writeLines() or save(), load it into a record and compare toFields() with a list in file
 * order, so a value in the wrong line shows up. Reading back is done with a second object, which
 * can only know what the file held. The test slots share m_dir and overwrite its servcfg.cfg and
 * saved.cfg, so each has to write what it reads; the log tests use folders of their own.
 */
#include "common/io/paths.h"
#include "common/net/cp1252.h"
#include "server/settings/serverlog.h"
#include "server/settings/serversettings.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The settings record, its file servcfg.cfg, and the server log.
class ServerSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QStringList defaultFields()
    {
        const QString folder = Paths::programFolder();
        return {"0",        "1",
                "1",        "8421504",
                "8",        "0",
                "0",        folder,
                "0",        "Rosewind",
                "1001",     "1",
                "3",        Paths::withSeparator(folder) + "parlinobells.wav",
                "",         "16777215",
                "255",      "0",
                "16777215", "0",
                "0",        "16711680",
                "16777215", "8421504"};
    }

    // 24 lines that differ from every default, so a test can tell read
    // values from defaults.
    static QStringList customFields()
    {
        return {"1", "0",         "0",          "1", "12", "1", "1", "/logs", "1", "pässwort", "4000", "0",
                "1", "/bell.wav", "kept as is", "2", "3",  "4", "5", "6",     "7", "8",        "9",    "10"};
    }

    // Writes the lines as the server's file has them, in code page 1252 with CR LF after each, and
    // returns the path for load(). Truncating matters because data rows reuse the same name: a
    // shorter fixture would otherwise keep the tail of a longer one.
    QString writeLines(const QStringList &lines, const QString &name = "servcfg.cfg")
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += Cp1252::encode(line) + "\r\n";
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // string; qFatal ends the run instead.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write fixture");
        file.write(bytes);
        // The local QFile closes on return, which flushes the bytes before the caller opens the
        // path.
        return path;
    }

private Q_SLOTS:
    void defaultsInFileOrder() { QCOMPARE(ServerSettings().toFields(), defaultFields()); }

    // A file is taken whole or not at all: one bad line among those checked brings back the
    // defaults for all 24 fields, not just for its own.
    void load_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("expected");

        const QStringList custom = customFields();
        using O = ServerSettings::LoadOutcome;
        QTest::newRow("24 lines are read") << custom << int(O::Loaded) << custom;
        QTest::newRow("lines after 24 are ignored")
            << (custom + QStringList{"extra", "more"}) << int(O::Loaded) << custom;
        // The 23 lines present are all good, yet none of them may survive in the record.
        QTest::newRow("23 lines: corrupt, all defaults")
            << custom.mid(0, 23) << int(O::CorruptUsedDefaults) << defaultFields();
        for (int line : {16, 19, 20}) {
            QStringList bad = custom;
            bad[line - 1] = "";
            QTest::addRow("line %d empty: corrupt", line) << bad << int(O::CorruptUsedDefaults) << defaultFields();
        }
        // 16777216 is 2 to the power of 24, one more than the largest 24-bit value, 16777215.
        QStringList tooLarge = custom;
        tooLarge[15] = "16777216";
        QTest::newRow("line 16 beyond 24 bits: corrupt") << tooLarge << int(O::CorruptUsedDefaults) << defaultFields();
        // The other colour lines are not checked at load; their users fall
        // back to the default colour.
        QStringList otherColour = custom;
        otherColour[16] = "red";
        QTest::newRow("line 17 not a colour: read as is") << otherColour << int(O::Loaded) << otherColour;
    }
    void load()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, outcome);
        QFETCH(QStringList, expected);
        ServerSettings settings;
        QCOMPARE(int(settings.load(writeLines(lines))), outcome);
        // Checked besides the outcome, since a load that reported corruption but left some of the
        // values it had read would pass the first comparison alone.
        QCOMPARE(settings.toFields(), expected);
    }

    // How much a screen reader is told: kept beside the settings, and a
    // value out of its range reads as the default, every line.
    void readAloudIsKeptWithinItsRange_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("read");
        QTest::newRow("nothing") << "0" << 0;
        QTest::newRow("all but chat") << "1" << 1;
        QTest::newRow("out of range") << "7" << ServerPreferences::kReadAloudEverything;
        QTest::newRow("no number") << "loud" << ServerPreferences::kReadAloudEverything;
    }
    void readAloudIsKeptWithinItsRange()
    {
        QFETCH(QString, written);
        QFETCH(int, read);
        QTemporaryDir folder;
        const QString ini = folder.filePath(ServerPreferences::FileName);
        // This key lives under [ScreenReader], while the preferences tested further down live
        // under [General].
        writeFile(ini, "[ScreenReader]\nReadAloud=" + written.toLatin1() + "\n");
        ServerPreferences preferences;
        preferences.load(ini);
        QCOMPARE(preferences.readAloud, read);

        preferences.readAloud = 1;
        QVERIFY(preferences.save(ini).ok);
        // A new object does the reading, so the 1 cannot be left over from the assignment above.
        ServerPreferences again;
        again.load(ini);
        QCOMPARE(again.readAloud, 1);
    }

    void missingFileGivesDefaultsQuietly()
    {
        ServerSettings settings;
        // Moves one field off its default first, so the test fails if load() merely leaves the
        // record alone when there is no file.
        settings.PortNumber = "5";
        QCOMPARE(settings.load(m_dir.filePath("none.cfg")), ServerSettings::LoadOutcome::MissingUsedDefaults);
        QCOMPARE(settings.toFields(), defaultFields());
    }

    void aFolderInPlaceOfTheFileCountsAsMissing()
    {
        // FileExists is false for a folder: defaults, without a message.
        QVERIFY(QDir(m_dir.path()).mkpath("folder.cfg"));
        ServerSettings settings;
        QCOMPARE(settings.load(m_dir.filePath("folder.cfg")), ServerSettings::LoadOutcome::MissingUsedDefaults);
    }

    void colourFallsBackToItsDefault()
    {
        ServerSettings settings;
        // Text that is no number gives that colour's own default, while 65280, which is 0x00FF00,
        // is used as it stands.
        settings.MessageColor = "red";
        settings.OperatorColor = "65280";
        QCOMPARE(settings.colour(ServerSettings::Colour::Message), BgrColour::Red);
        QCOMPARE(settings.colour(ServerSettings::Colour::Operator), Bgr(65280));
    }

    void saveWritesTheFileExactlyOwnerOnly()
    {
        ServerSettings settings;
        settings.load(writeLines(customFields()));
        const QString path = m_dir.filePath("saved.cfg");
        QVERIFY(settings.save(path).ok);

        QByteArray expected;
        for (const QString &field : customFields())
            expected += Cp1252::encode(field) + "\r\n";
        QCOMPARE(readFile(path), expected);
        // The expected bytes come from the same encoder the test relies on elsewhere, so this line
        // pins the "ä" to its byte independently.
        QVERIFY(expected.contains("p\xE4sswort\r\n"));
        // Qt reports the current user's rights next to the owner's; those bits are masked out, and
        // a right for the group or for others would still fail the comparison.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        ServerSettings reloaded;
        QCOMPARE(reloaded.load(path), ServerSettings::LoadOutcome::Loaded);
        QCOMPARE(reloaded.toFields(), customFields());
    }

    // The log folder and the sound file through save and the next start: a
    // path servcfg.cfg holds comes back; one it cannot hold is written as an
    // empty line, never with "?" for its letters, and comes back as the
    // default; a log folder that is gone is replaced by its default, with a
    // line for the pane.
    void pathsThroughSaveAndTheNextStart_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("path"); // storable, unstorable, gone
        QTest::addColumn<bool>("written"); // saved as it is, or as an empty line
        QTest::addColumn<bool>("kept");    // still there after the next start, or the default
        QTest::addColumn<QString>("paneLine");

        // Code page 1252 has "é" but neither "ł" nor "ź", which is what makes the second path
        // unstorable.
        const QString storable = m_dir.filePath("josé");
        const QString unstorable = m_dir.filePath("bin-łódź");
        const QString gone = m_dir.filePath("gone");
        // The arg() call with two values fills both markers in one pass, so a "%" sequence in the
        // first path is not taken for a marker.
        const QString replaced = QStringLiteral("*** Log Folder \"%1\" Does Not Exist. Using \"%2\" Instead.")
                                     .arg(gone, Paths::programFolder());
        QTest::newRow("log folder: storable") << 8 << storable << true << true << "";
        QTest::newRow("log folder: unstorable") << 8 << unstorable << false << false << "";
        QTest::newRow("log folder: gone") << 8 << gone << true << false << replaced;
        QTest::newRow("sound: storable") << 14 << storable + "/bell.wav" << true << true << "";
        QTest::newRow("sound: unstorable") << 14 << unstorable + "/bell.wav" << false << false << "";
        // Unlike a log folder, a sound file that does not exist stays in the settings, and the
        // pane gets no line about it.
        QTest::newRow("sound: gone is kept") << 14 << gone + "/bell.wav" << true << true << "";
    }
    void pathsThroughSaveAndTheNextStart()
    {
        QFETCH(int, line);
        QFETCH(QString, path);
        QFETCH(bool, written);
        QFETCH(bool, kept);
        QFETCH(QString, paneLine);
        // Both folders are made for every row, so the unstorable one is lost because of its
        // letters and not because it is missing. Only "gone" is never made.
        QVERIFY(QDir().mkpath(m_dir.filePath("josé")));
        QVERIFY(QDir().mkpath(m_dir.filePath("bin-łódź")));

        ServerSettings settings;
        QString &field = line == 8 ? settings.LogDirectory : settings.WakeUpSoundFile;
        // A copy, taken before the next line: `field` refers to the record itself, so the default
        // would be overwritten with the path.
        const QString defaultValue = field;
        field = path;
        const QString saved = m_dir.filePath("saved.cfg");
        QVERIFY(settings.save(saved).ok);
        const QList<QByteArray> lines = readFile(saved).split('\n');
        // Splitting at LF leaves the CR on each piece. A storable path is thus expected as the
        // path plus "\r", an unstorable one as "\r" alone.
        QCOMPARE(Cp1252::decode(lines.at(line - 1)), (written ? path : QString()) + "\r");

        ServerSettings next;
        QCOMPARE(next.load(saved), ServerSettings::LoadOutcome::Loaded);
        // Has to follow load(), as it works on the loaded record. For the "gone" row, load() still
        // gives the missing folder and checkPaths() swaps in the default and returns the line; an
        // unstorable folder is already the default by then, so nothing is returned.
        const QStringList paneLines = next.checkPaths();
        QCOMPARE(line == 8 ? next.LogDirectory : next.WakeUpSoundFile, kept ? path : defaultValue);
        QCOMPARE(paneLines, paneLine.isEmpty() ? QStringList() : QStringList{paneLine});
    }

    // Settings of our own in parlino-server.ini: what is out of range or no
    // number reads as the default, and what is saved comes back.
    void preferencesReadWithTheirDefaultsAndRanges_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("connectionsPerAddress");
        QTest::addColumn<bool>("floodLimits");
        const int automatic = 0;
        QTest::newRow("no file") << QByteArray() << automatic << true;
        QTest::newRow("in range") << QByteArray("[General]\nConnectionsPerAddress=25\nFloodLimits=0\n") << 25 << false;
        QTest::newRow("largest") << QByteArray("[General]\nConnectionsPerAddress=999\n") << 999 << true;
        // Values just outside 0 to 999 are not moved to the nearest limit: -1 and 1000 both read
        // as 0, the default.
        QTest::newRow("below 0") << QByteArray("[General]\nConnectionsPerAddress=-1\n") << automatic << true;
        QTest::newRow("above 999") << QByteArray("[General]\nConnectionsPerAddress=1000\n") << automatic << true;
        QTest::newRow("no number") << QByteArray("[General]\nConnectionsPerAddress=many\nFloodLimits=maybe\n")
                                   << automatic << true;
    }
    void preferencesReadWithTheirDefaultsAndRanges()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, connectionsPerAddress);
        QFETCH(bool, floodLimits);
        QTemporaryDir dir;
        const QString path = dir.filePath(ServerPreferences::FileName);
        // The row without text writes nothing at all, so load() meets a missing file and not an
        // empty one.
        if (!ini.isEmpty())
            QVERIFY(writeFile(path, ini));
        ServerPreferences read;
        read.load(path);
        QCOMPARE(read.connectionsPerAddress, connectionsPerAddress);
        QCOMPARE(read.floodLimits, floodLimits);

        // Saves over the file just read, so in the rows with a bad value the next load must give
        // the default that replaced it.
        QVERIFY(read.save(path).ok);
        ServerPreferences again;
        again.load(path);
        QCOMPARE(again.connectionsPerAddress, connectionsPerAddress);
        QCOMPARE(again.floodLimits, floodLimits);
    }

    void saveFailureIsReported()
    {
        // The parent folders do not exist and save() is not expected to make them; the failure has
        // to come back with a text that can be shown.
        const PositionalFile::WriteResult result = ServerSettings().save(m_dir.filePath("no/such/folder/servcfg.cfg"));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }

    void logAppendsOneEntryPerSave_data()
    {
        QTest::addColumn<bool>("trailingSeparator");
        QTest::newRow("folder as typed") << false;
        QTest::newRow("folder ending in a separator") << true;
    }
    void logAppendsOneEntryPerSave()
    {
        QFETCH(bool, trailingSeparator);
        QTemporaryDir logs;
        ServerSettings settings;
        settings.LogOn = "1";
        settings.LogDirectory = trailingSeparator ? logs.path() + "/" : logs.path();

        // The log asks for its place through this lambda, which holds `settings` by reference, so
        // the record is declared first and outlives the log.
        LiveLog log([&settings] { return ServerLog::placeOf(settings); });
        log.addLines(ServerLog::fileName(), QStringLiteral("*** Multi Server Started.\r\n"));
        auto first = log.endEntry(ServerLog::fileName(), QStringLiteral("<bob> h\u00e4\r\n"));
        QCOMPARE(first.outcome, ServerLog::Outcome::Written);
        // The same path is expected in both rows: a separator typed at the end of the folder must
        // not be doubled.
        QCOMPARE(first.path, logs.filePath("server.log"));
        QCOMPARE(log.endEntry(ServerLog::fileName(), QStringLiteral("after clear\r\n")).outcome,
                 ServerLog::Outcome::Written);
        // An entry is the lines added before, then the text given to endEntry(), then one CR LF.
        // The first entry here has two lines and a blank one; the second has only its own text and
        // a blank line.
        QCOMPARE(readFile(logs.filePath("server.log")),
                 QByteArray("*** Multi Server Started.\r\n<bob> h\xE4\r\n\r\nafter clear\r\n\r\n"));
    }

    void logOutcomes()
    {
        QTemporaryDir logs;
        ServerSettings settings;
        settings.LogDirectory = logs.path();
        // One log serves the whole test: the place is asked for again as `settings` changes, so
        // switching logging on or moving the folder takes effect without a new LiveLog.
        LiveLog log([&settings] { return ServerLog::placeOf(settings); });
        const auto endEntry = [&log] { return log.endEntry(ServerLog::fileName(), QStringLiteral("text")); };

        settings.LogOn = "0";
        QCOMPARE(endEntry().outcome, ServerLog::Outcome::NotLogging);
        // Has to come before the folder named server.log is made below, since exists() is true for
        // a folder too.
        QVERIFY(!QFile::exists(logs.filePath("server.log")));

        settings.LogOn = "1";
        settings.LogDirectory = logs.filePath("gone");
        QCOMPARE(endEntry().outcome, ServerLog::Outcome::FolderMissing);

        // A folder in the log file's place: the write fails, and says where.
        settings.LogDirectory = logs.path();
        QVERIFY(QDir(logs.path()).mkdir("server.log"));
        const ServerLog::Result failed = endEntry();
        QCOMPARE(failed.outcome, ServerLog::Outcome::WriteFailed);
        QVERIFY(ServerLog::failureMessage(failed).contains(logs.filePath("server.log")));
    }
};

QTEST_GUILESS_MAIN(ServerSettingsTest)
#include "tst_sset_files.moc"
