/*
 * Checks how file names are cut down and judged, where the program keeps its defaults and finds
 * its bell, and how chat log entries reach the disk. The file tests build small folder trees in
 * temporary folders that are removed when each test ends. Two tests change something outside their
 * own variables, folder permissions and an environment variable. Both put it back before a check
 * can leave the function.
 */
#include "common/io/chatlog.h"
#include "common/io/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class PathsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain") << "bob"
                               << "bob";
        // Backslash, slash and colon all count as separators, whatever system the program runs on,
        // because a name may have been written on another one.
        QTest::newRow("windows folder") << "C:\\x\\report.txt"
                                        << "report.txt";
        QTest::newRow("unix folder") << "../../etc/passwd"
                                     << "passwd";
        QTest::newRow("drive only") << "c:evil"
                                    << "evil";
        QTest::newRow("mixed, last separator wins") << "a/b\\c:d"
                                                    << "d";
        // Nothing follows the last separator, so the plain name is empty, which isUsableFileName()
        // then refuses.
        QTest::newRow("ends in separator") << "dir/"
                                           << "";
    }
    void plainFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(Paths::plainFileName(name), plain);
    }

    void usableFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("name") << "bob.log" << true;
        QTest::newRow("code page letters") << QStringLiteral("jürgen.log") << true;
        QTest::newRow("empty") << "" << false;
        // Both dot names mean folders, so neither can name a file.
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("control character") << QStringLiteral("a\x01b") << false;
        QTest::newRow("separator") << "a/b" << false;
    }
    void usableFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QCOMPARE(Paths::isUsableFileName(name), usable);
    }

    void folderGetsOneSeparator()
    {
        QCOMPARE(Paths::withSeparator(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
        // A folder that already ends in a separator is returned unchanged, so the root does not
        // become "//".
        QCOMPARE(Paths::withSeparator(QStringLiteral("/")), QStringLiteral("/"));
    }

    void fileExistsOnlyForVisibleFiles()
    {
        QTemporaryDir dir;
        // The temporary QFile closes at the end of the statement and leaves an empty file behind,
        // which is enough for an existence check.
        QFile(dir.filePath(QStringLiteral("f"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral(".hidden"))).open(QIODevice::WriteOnly);
        QVERIFY(Paths::fileExists(dir.filePath(QStringLiteral("f"))));
        QVERIFY(!Paths::fileExists(dir.filePath(QStringLiteral(".hidden"))));
        // A folder exists on disk but does not count as a file.
        QVERIFY(!Paths::fileExists(dir.path()));
        QVERIFY(!Paths::fileExists(dir.filePath(QStringLiteral("missing"))));
    }

    // An installed program keeps nothing beside itself: its defaults go to
    // the per-user folder, and the bell is the installed one. Run from the
    // build folder, everything stays beside the program.
    void installedProgramUsesTheUserFolderAndTheInstalledBell_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("bellBeside");
        QTest::addColumn<bool>("bellInstalled");
        QTest::addColumn<bool>("usesUserFolder");
        QTest::addColumn<QString>("bell");

        QTest::newRow("build folder") << false << true << false << false << "bin/parlinobells.wav";
        QTest::newRow("installed") << true << false << true << true << "share/parlino/parlinobells.wav";
        // With both bells present, the one beside the program wins over the installed one.
        QTest::newRow("installed, own bell beside") << true << true << true << true << "bin/parlinobells.wav";
        // The path beside the program is still returned when no file is there, so a caller cannot
        // take the result as proof that a bell exists.
        QTest::newRow("no bell anywhere") << false << false << false << false << "bin/parlinobells.wav";
    }

    void installedProgramUsesTheUserFolderAndTheInstalledBell()
    {
        QFETCH(bool, installed);
        QFETCH(bool, bellBeside);
        QFETCH(bool, bellInstalled);
        QFETCH(bool, usesUserFolder);
        QFETCH(QString, bell);

        QTemporaryDir prefix;
        QDir(prefix.path()).mkpath(QStringLiteral("bin"));
        // This folder next to bin is what sets an installed layout apart here. It has to be made
        // before the installed bell, since opening a file for writing does not create its folder.
        if (installed)
            QDir(prefix.path()).mkpath(QStringLiteral("share/parlino"));
        if (bellBeside)
            QFile(prefix.filePath(QStringLiteral("bin/parlinobells.wav"))).open(QIODevice::WriteOnly);
        if (bellInstalled)
            QFile(prefix.filePath(QStringLiteral("share/parlino/parlinobells.wav"))).open(QIODevice::WriteOnly);

        // The program folder is handed in as an argument, which lets the test describe an
        // installation without running from one.
        const QString binaryFolder = prefix.filePath(QStringLiteral("bin"));
        QCOMPARE(Paths::usesUserFolder(binaryFolder), usesUserFolder);
        QCOMPARE(Paths::defaultWakeUpSoundFor(binaryFolder), prefix.filePath(bell));
    }

    void unwritableProgramFolderUsesTheUserFolder()
    {
        QTemporaryDir prefix;
        QFile::setPermissions(prefix.path(), QFile::ReadOwner | QFile::ExeOwner);
        // An account such as root can write despite the permission bits. This first round finds
        // that out, and the test is skipped if so, because the folder would never look unwritable.
        const bool writable = QFileInfo(prefix.path()).isWritable();
        // Write permission returns before the possible skip, which leaves the function; the
        // temporary folder could otherwise fail to clean up its contents.
        QFile::setPermissions(prefix.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (writable)
            QSKIP("this user may write to any folder");
        QFile::setPermissions(prefix.path(), QFile::ReadOwner | QFile::ExeOwner);
        // The answer is stored and checked only after the permissions are back, because a failing
        // QVERIFY returns at once.
        const bool uses = Paths::usesUserFolder(prefix.path());
        QFile::setPermissions(prefix.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(uses);
    }

    void userFolderIsMadeUnderTheDataHome()
    {
        QTemporaryDir home;
        // qgetenv() gives an empty array both for an unset variable and for an empty one, so this
        // flag is needed to restore the exact earlier state.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString folder = Paths::userFolder();
        if (wasSet)
            qputenv("XDG_DATA_HOME", saved);
        else
            qunsetenv("XDG_DATA_HOME");
        QCOMPARE(folder, home.filePath(QStringLiteral("parlino")));
        // Asking for the path also creates the folder: nothing in the test made it.
        QVERIFY(QFileInfo(folder).isDir());
    }

    void chatLogAppendsEntries()
    {
        QTemporaryDir dir;
        QCOMPARE(ChatLog::append(dir.path(), QStringLiteral("bob.log"), QStringLiteral("one\r\n")).outcome,
                 ChatLog::Outcome::Written);
        // An empty entry is written too, and counts as a success.
        QCOMPARE(ChatLog::append(dir.path(), QStringLiteral("bob.log"), QString()).outcome, ChatLog::Outcome::Written);
        QFile file(dir.filePath(QStringLiteral("bob.log")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each entry is followed by one more line break: "one\r\n" plus "\r\n", then the empty
        // entry plus "\r\n". The file is opened without text mode, so the carriage returns are
        // compared as stored.
        QCOMPARE(file.readAll(), QByteArray("one\r\n\r\n\r\n"));
    }

    void chatLogReportsMissingFolderAndUnwritableFile()
    {
        QTemporaryDir dir;
        // A missing folder is reported and not created.
        QCOMPARE(ChatLog::append(dir.filePath(QStringLiteral("gone")), QStringLiteral("x.log"), QString()).outcome,
                 ChatLog::Outcome::FolderMissing);
        // A folder of that name cannot be opened for writing by any user, so this failure does not
        // depend on permissions.
        QDir(dir.path()).mkdir(QStringLiteral("x.log")); // a folder where the file should be
        QCOMPARE(ChatLog::append(dir.path(), QStringLiteral("x.log"), QString()).outcome,
                 ChatLog::Outcome::WriteFailed);
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
