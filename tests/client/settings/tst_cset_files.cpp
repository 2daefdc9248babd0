/*
 * Checks how ClientSettings reads its setup file of 29 lines into text fields and writes them
 * back. A load ends in one of three ways: the file's values, the defaults because there is no
 * file, or the defaults because the file is corrupt. After a load, checkPaths puts defaults in
 * place of folders that no longer exist and returns the lines that tell the user. The preferences
 * travel in an ini file beside the setup file, through the same load and save. Fixtures are
 * written as raw bytes in code page 1252, so the tests pin the file format itself and not just a
 * round trip.
 */
#include "client/settings/clientsettings.h"
#include "common/io/paths.h"
#include "common/net/cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The 29 lines of a file that differs from the defaults in every field.
QStringList customLines()
{
    // Line n of the file is entry n - 1 here, in the order that fields() returns, so the entries
    // cannot be moved. The ä is there for the encoding: one byte in code page 1252, two in UTF-8.
    return {"/send", "1",    "1",         "1", "Server", "127.0.0.9", "Zed",  "1",   "/logs", "1",
            "päss",  "2000", "/received", "1", "/b.wav", "0",         "kept", "123", "1",     "2",
            "3",     "4",    "5",         "6", "7",      "8",         "1",    "0",   "0"};
}

// The last line gets its CR LF too, which is also what save is expected to write.
QByteArray fileOf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Cp1252::encode(line) + "\r\n";
    return bytes;
}

} // namespace

// The tests share m_dir, and setup.cfg in it is written anew by each writeFile call, so a path
// returned earlier then leads to the newer contents.
class ClientSettingsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The setting on a line of the file that names a folder or a file.
    static QString *pathField(ClientSettings &settings, int line)
    {
        // Lines are counted from 1. The pointer leads into the settings passed in and is good only
        // as long as they live. The tests pass 1, 9, 13 and 15; the default branch stands for 15.
        switch (line) {
        case 1: return &settings.SendDirectory;
        case 9: return &settings.LogDirectory;
        case 13: return &settings.FileSaveDirectory;
        default: return &settings.WakeUpSoundFile;
        }
    }

    // Truncating matters because fixtures differ in length: the tail of a longer one would
    // otherwise stay behind a shorter one. qFatal ends the run, as the QVERIFY macros cannot be
    // used in a function that returns a value.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath("setup.cfg");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write fixture");
        // The bytes may still be buffered here; the file is closed on return, before the caller
        // can load it.
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void missingFileGivesDefaults()
    {
        ClientSettings settings;
        // Changed first, to show that a load without a file resets the object and does not just
        // leave it as it was.
        settings.LocalName = "changed";
        QCOMPARE(settings.load(m_dir.filePath("none.cfg")), ClientSettings::LoadOutcome::MissingUsedDefaults);

        const QString folder = Paths::programFolder();
        // The folders and the sound are asked for at run time, since they depend on where the
        // program and the user's files are.
        const QStringList expected = {folder,
                                      "0",
                                      "0",
                                      "0",
                                      "Client",
                                      "xxx.xxx.xxx.xxx",
                                      "Local",
                                      "0",
                                      folder,
                                      "0",
                                      "Rosewind",
                                      "1001",
                                      Paths::receivedFilesFolder(),
                                      "3",
                                      Paths::defaultWakeUpSound(),
                                      "1",
                                      "",
                                      "16777215",
                                      "16711680",
                                      "255",
                                      "32768",
                                      "0",
                                      "8421504",
                                      "0",
                                      "0",
                                      "16777215",
                                      "0",
                                      "1",
                                      "1"};
        QCOMPARE(settings.fields(), expected);
    }

    void loads_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<QString>("localName"); // after loading

        const QStringList good = customLines();
        QTest::newRow("29 lines") << good << false << "Zed";
        QTest::newRow("30 lines: the rest is ignored") << (good + QStringList{"extra"}) << false << "Zed";

        // An empty line is a value, not a missing one: the name becomes empty and does not turn
        // into "Local".
        QStringList emptyName = good;
        emptyName[6] = "";
        QTest::newRow("empty line 7 is an empty name") << emptyName << false << "";

        QStringList unchecked = good;
        unchecked[18] = "blue";
        unchecked[11] = "port";
        QTest::newRow("lines 19 and 12 are not checked") << unchecked << false << "Zed";

        QTest::newRow("28 lines") << good.mid(0, 28) << true << "Local";
        for (int line : {18, 25, 26}) {
            QStringList bad = good;
            bad[line - 1] = "abc";
            QTest::addRow("letters in line %d", line) << bad << true << "Local";
        }
        // 16777216 is 2 to the 24th, one more than the largest value accepted, 16777215, which is
        // also this line's default.
        QStringList tooLarge = good;
        tooLarge[17] = "16777216";
        QTest::newRow("line 18 beyond 24 bits") << tooLarge << true << "Local";
    }
    void loads()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, corrupt);
        QFETCH(QString, localName);

        ClientSettings settings;
        const auto outcome = settings.load(writeFile(fileOf(lines)));
        QCOMPARE(outcome,
                 corrupt ? ClientSettings::LoadOutcome::CorruptUsedDefaults : ClientSettings::LoadOutcome::Loaded);
        QCOMPARE(settings.LocalName, localName);
        if (corrupt) {
            // Nothing read before the failure is kept.
            QCOMPARE(settings.fields(), ClientSettings().fields());
        } else {
            // Cuts the expected lines to 29, which drops the "extra" of the 30-line case.
            QCOMPARE(settings.fields(), lines.mid(0, ClientSettings::FieldCount));
        }
    }

    void uncheckedColourDrawsInItsDefault()
    {
        // Since a load lets such text through, colour() falls back when it is asked, and each
        // colour has its own default: blue for the name, red for the message.
        ClientSettings settings;
        settings.LocalNameColor = "blue";
        settings.MessageColor = "";
        QCOMPARE(settings.colour(ClientSettings::Colour::LocalName), BgrColour::Blue);
        QCOMPARE(settings.colour(ClientSettings::Colour::Message), BgrColour::Red);
        // Colours are stored as decimal text.
        settings.setColour(ClientSettings::Colour::Message, 4660);
        QCOMPARE(settings.MessageColor, QString("4660"));
    }

    void saveWritesTwentyNineLinesOwnerOnly()
    {
        ClientSettings settings;
        // The thirtieth line is there to be lost: the saved file must equal the 29 lines without
        // it.
        QVERIFY(settings.load(writeFile(fileOf(customLines() + QStringList{"lost"})))
                == ClientSettings::LoadOutcome::Loaded);
        const QString path = m_dir.filePath("saved.cfg");
        QVERIFY(settings.save(path).ok);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), fileOf(customLines()));
        // Clears the bits the owner may have and expects nothing to remain, so a single group,
        // other or execute bit fails. Qt reports the owner's rights a second time as those of the
        // current user, hence both pairs.
        QCOMPARE(
            file.permissions()
                & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::Permissions());

        ClientSettings again;
        QCOMPARE(again.load(path), ClientSettings::LoadOutcome::Loaded);
        QCOMPARE(again.fields(), settings.fields());
    }

    // What setup.cfg has no line for comes back from parlino.ini beside it;
    // what is out of range there reads as its default.
    void preferencesThroughSaveAndTheNextStart()
    {
        ClientSettings settings;
        ClientPreferences &saved = settings.preferences;
        saved.notifications = false;
        saved.notifySenderOnly = true;
        saved.highlightWords = QStringLiteral("deploy, Köln");
        saved.showUserList = false;
        saved.paneTimeStamps = true;
        saved.logTimeStamps = true;
        saved.windowSize = QSize(700, 520);
        // The ini file lands beside the file saved, so this test has a folder of its own, which
        // must exist before the save.
        const QString path = m_dir.filePath("prefs/setup.cfg");
        QVERIFY(QDir().mkpath(m_dir.filePath("prefs")));
        QVERIFY(settings.save(path).ok);

        ClientSettings again;
        again.load(path);
        const ClientPreferences &read = again.preferences;
        QCOMPARE(read.notifications, false);
        QCOMPARE(read.notifySenderOnly, true);
        QCOMPARE(read.highlightWords, QStringLiteral("deploy, Köln"));
        QCOMPARE(read.showUserList, false);
        QCOMPARE(read.paneTimeStamps, true);
        QCOMPARE(read.logTimeStamps, true);
        QCOMPARE(read.windowSize, QSize(700, 520));

        QFile ini(m_dir.filePath("prefs/parlino.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Three bad values: a word list one character over the limit, a switch that is neither on
        // nor off, and a width of 99999. The height of 400 does not rescue the size, which reads
        // as empty and is not cut down to a limit.
        ini.write("[Chat]\nHighlightWords=" + QByteArray(ClientPreferences::kMaxHighlightWordsLength + 1, 'x')
                  + "\nShowUserList=maybe\n[Window]\nWidth=99999\nHeight=400\n");
        ini.close();
        // The same object is loaded again while it still holds the good values, so finding the
        // defaults shows that they were replaced.
        again.load(path);
        const ClientPreferences defaults;
        QCOMPARE(again.preferences.highlightWords, defaults.highlightWords);
        QCOMPARE(again.preferences.showUserList, defaults.showUserList);
        QVERIFY(again.preferences.windowSize.isEmpty());
    }

    void unreadableFileIsCorrupt()
    {
        // Permission bits do not stop root, so the load would succeed and the test would fail.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        const QString path = writeFile(fileOf(customLines()));
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        ClientSettings settings;
        // A file that is there but cannot be opened counts as corrupt, not as missing.
        QCOMPARE(settings.load(path), ClientSettings::LoadOutcome::CorruptUsedDefaults);
        // Truncating a file keeps its permissions, so without this a later writeFile would leave a
        // setup.cfg that cannot be loaded.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A folder or the sound file through save and the next start: a path
    // setup.cfg holds comes back; one it cannot hold is written as an empty
    // line, never with "?" for its letters, and comes back as the default; a
    // folder that is gone by then is replaced by its default, with a line.
    void pathsThroughSaveAndTheNextStart_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("name");  // as the pane names it
        QTest::addColumn<QString>("path");  // storable, unstorable, gone
        QTest::addColumn<bool>("written");  // saved as it is, or as an empty line
        QTest::addColumn<bool>("kept");     // still there after the next start, or the default
        QTest::addColumn<bool>("paneLine"); // the next start tells of it

        // Code page 1252 has é but neither ł nor ź; one such letter is enough to make a path
        // unstorable.
        const QString storable = m_dir.filePath("josé");
        const QString unstorable = m_dir.filePath("bin-łódź");
        const QString gone = m_dir.filePath("gone");
        const QList<std::pair<int, QString>> folders = {
            {1, "Send Folder"}, {9, "Log Folder"}, {13, "Folder For Received Files"}};
        for (const auto &[line, name] : folders) {
            QTest::addRow("%s: storable", qPrintable(name)) << line << name << storable << true << true << false;
            QTest::addRow("%s: unstorable", qPrintable(name)) << line << name << unstorable << false << false << false;
            QTest::addRow("%s: gone", qPrintable(name)) << line << name << gone << true << false << true;
        }
        const QString sound = "Wake Up Sound";
        // bell.wav is not created in any of these rows. checkPaths leaves a sound that is gone in
        // place and says nothing, unlike a folder.
        QTest::newRow("sound: storable") << 15 << sound << storable + "/bell.wav" << true << true << false;
        QTest::newRow("sound: unstorable") << 15 << sound << unstorable + "/bell.wav" << false << false << false;
        QTest::newRow("sound: gone is kept") << 15 << sound << gone + "/bell.wav" << true << true << false;
    }
    void pathsThroughSaveAndTheNextStart()
    {
        QFETCH(int, line);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, written);
        QFETCH(bool, kept);
        QFETCH(bool, paneLine);
        // Only these two folders are made; "gone" is left out on purpose.
        QVERIFY(QDir().mkpath(m_dir.filePath("josé")));
        QVERIFY(QDir().mkpath(m_dir.filePath("bin-łódź")));

        ClientSettings settings;
        QString *field = pathField(settings, line);
        // Read before the field is overwritten, as it is what the unstorable and the gone rows
        // expect back.
        const QString defaultValue = *field;
        *field = path;
        const QString saved = m_dir.filePath("saved.cfg");
        QVERIFY(settings.save(saved).ok);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Splitting at the line feed leaves the carriage return on each line, so an unstorable
        // path shows up as "\r" alone.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(Cp1252::decode(lines.at(line - 1)), (written ? path : QString()) + "\r");

        ClientSettings next;
        // A folder that is gone does not make the file corrupt; it is dealt with by checkPaths
        // afterwards.
        QCOMPARE(next.load(saved), ClientSettings::LoadOutcome::Loaded);
        const QStringList paneLines = next.checkPaths();
        QCOMPARE(*pathField(next, line), kept ? path : defaultValue);
        // The other folders hold their defaults here and must not add a line of their own.
        QCOMPARE(paneLines.size(), paneLine ? 1 : 0);
        if (paneLine) {
            const QString replaced = QStringLiteral("*** %1 \"%2\" Does Not Exist. Using \"%3\" Instead.");
            // Passing the three texts in one call fills the places in one go, so a percent sign in
            // a path is not taken for a place.
            QCOMPARE(paneLines.at(0), replaced.arg(name, path, defaultValue));
        }
    }

    void ports_data()
    {
        QTest::addColumn<QString>("text");
        // -1 can stand for "no port" because a quint16 never holds it.
        QTest::addColumn<int>("port"); // -1: not usable
        QTest::newRow("default") << "1001" << 1001;
        QTest::newRow("highest") << "65535" << 65535;
        // Read as decimal: the zeros in front neither spoil the number nor make it octal.
        QTest::newRow("leading zeros") << "0080" << 80;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("beyond 65535") << "65536" << -1;
        // Twenty digits do not fit into 64 bits either, so an overflow must be noticed and not
        // wrap round to some valid port.
        QTest::newRow("far beyond") << "99999999999999999999" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("digits and letters") << "12x" << -1;
        // Qt's own number conversions accept a plus sign and blanks in front, so this row and the
        // next call for a stricter rule: digits only.
        QTest::newRow("sign") << "+80" << -1;
        QTest::newRow("blank") << " 80" << -1;
    }
    void ports()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        const std::optional<quint16> parsed = ClientSettings::parsePort(text);
        QCOMPARE(parsed.has_value() ? int(*parsed) : -1, port);
    }
};

// Runs with a core application, so no display is needed.
QTEST_GUILESS_MAIN(ClientSettingsTest)
#include "tst_cset_files.moc"
