/*
 * Plays the part of a session and a chat pane towards ClientChatLog and compares the files it
 * leaves behind byte for byte. A log is built from settings that name its folder, told that a
 * conversation has started and what the other side is called, given the lines shown, and closed by
 * endEntry, whose result holds an outcome, a path and an error text. Lines that come before the
 * name are held back until the name picks their file, or until a wait runs out and Remote.log
 * takes them.
 */
#include "client/settings/clientchatlog.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Outcome = ClientChatLog::Outcome;

// Qt Test runs the slots on one object, so m_dir lasts through all of them; tests that write there
// use folder or file names of their own to keep out of each other's way.
class ClientChatLogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Does not look at the folder, so a test may pass one that is empty or gone.
    ClientSettings loggingTo(const QString &folder)
    {
        ClientSettings settings;
        settings.LogOn = "1";
        settings.LogDirectory = folder;
        return settings;
    }

private Q_SLOTS:
    // What follows the last slash, backslash or colon is the name: "C:\temp\bob" leaves "bob" and
    // gives "bob.log". If the rest is empty, "..", too long or holds a control character, it is
    // not repaired; the whole name gives way to Remote.log.
    void fileNames_data()
    {
        QTest::addColumn<QString>("remoteName");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("peer") << "bob"
                              << "bob.log";
        QTest::newRow("server session") << "Multi"
                                        << "Multi.log";
        QTest::newRow("code page letters") << "Jörg"
                                           << "Jörg.log";
        QTest::newRow("slash folders dropped") << "../../etc/bob"
                                               << "bob.log";
        QTest::newRow("backslash folders dropped") << "C:\\temp\\bob"
                                                   << "bob.log";
        QTest::newRow("colon dropped") << "a:bob"
                                       << "bob.log";
        QTest::newRow("empty name") << ""
                                    << "Remote.log";
        QTest::newRow("nothing after the last slash") << "bob/"
                                                      << "Remote.log";
        QTest::newRow("dot dot") << ".."
                                 << "Remote.log";
        // The literal is split because a hex escape takes in the hex digits that follow it:
        // unsplit, "\x01b" would be the single character 0x1b and the last letter would be lost.
        QTest::newRow("control character") << "bo\x01"
                                              "b"
                                           << "Remote.log";
        // With ".log" this makes 304 characters, while common Linux file systems stop at 255
        // bytes.
        QTest::newRow("longer than a file name may be") << QString(300, 'n') << "Remote.log";
    }
    void fileNames()
    {
        QFETCH(QString, remoteName);
        QFETCH(QString, fileName);
        QCOMPARE(ClientChatLog::fileNameFor(remoteName), fileName);
    }

    // Each conversation's lines go to the log of the name its other side
    // gives first; an entry ends in every log its lines went to. A script
    // of what the session and the pane do; "|" stands for CR LF in the
    // expected files.
    void eachConversationHasItsOwnLog_data()
    {
        // An expected file is written as name=contents. The last line's own end and the blank line
        // that closes an entry make up the final "||".
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("files");
        // The line after the second start belongs to carol although her name is not known yet. The
        // single end closes both logs.
        QTest::newRow("a server session, then a peer")
            << QStringList{"start",
                           "line *** Connecting To 10.0.0.1",
                           "name Multi",
                           "line <bob> to alice: psst",
                           "line *** Disconnected.",
                           "start",
                           "line *** Connected To Client.",
                           "name carol",
                           "line <carol> hi",
                           "end"}
            << QStringList{"Multi.log=*** Connecting To 10.0.0.1|<bob> to alice: psst|*** Disconnected.||",
                           "carol.log=*** Connected To Client.|<carol> hi||"};
        // Line b waits for the name. As it is Multi again, b follows a with no blank line between
        // them.
        QTest::newRow("reconnecting to a server keeps one entry")
            << QStringList{"start", "name Multi", "line a", "start", "line b", "name Multi", "line c", "end"}
            << QStringList{"Multi.log=a|b|c||"};
        QTest::newRow("a later name changes nothing")
            << QStringList{"start", "name carol", "line a", "name caro", "line b", "end"}
            << QStringList{"carol.log=a|b||"};
        QTest::newRow("between conversations, the one before")
            << QStringList{"start", "name carol", "line a", "line *** Not Connected.", "end"}
            << QStringList{"carol.log=a|*** Not Connected.||"};
        // Once the wait is over, b goes straight to Remote.log as well. A late name still counts,
        // but only for the lines after it.
        QTest::newRow("no name given in time")
            << QStringList{"start", "line a", "wait", "line b", "name bob", "line c", "end"}
            << QStringList{"Remote.log=a|b||", "bob.log=c||"};
        // The second end leaves Remote.log alone, since no line has gone there after the first
        // one.
        QTest::newRow("the end comes before the name")
            << QStringList{"start", "line a", "end", "name bob", "line b", "end"}
            << QStringList{"Remote.log=a||", "bob.log=b||"};
        QTest::newRow("before any conversation")
            << QStringList{"line *** Log Folder Missing", "end"} << QStringList{"Remote.log=*** Log Folder Missing||"};
        // endEntry adds one CR LF to whatever it is given: "half" becomes "half|", and the empty
        // end after it adds the second "|".
        QTest::newRow("the rest of the pane ends the entry")
            << QStringList{"start", "name Multi", "line a", "end half", "end"} << QStringList{"Multi.log=a|half||"};
    }
    void eachConversationHasItsOwnLog()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, files);
        QTemporaryDir logs;
        const ClientSettings settings = loggingTo(logs.path());
        ClientChatLog log(settings);
        for (const QString &step : script) {
            // Takes all that follows the first space, so a line may hold spaces itself; a bare
            // "end" gives an empty text.
            const QString argument = step.section(u' ', 1);
            // The wait step keeps the event loop running until the log has settled on a file
            // without a name. The last branch takes "end" both with and without a text.
            if (step == u"start")
                log.conversationStarted();
            else if (step.startsWith(u"name "))
                log.remoteNamed(argument);
            else if (step.startsWith(u"line "))
                log.linesShown(argument + "\r\n");
            else if (step == u"wait")
                QTRY_VERIFY_WITH_TIMEOUT(!log.currentFileName().isEmpty(), 5 * ClientChatLog::kNameWaitMs);
            else if (step.startsWith(u"end"))
                QCOMPARE(log.endEntry(argument).outcome, Outcome::Written);
        }
        // The files are read right after the last endEntry, with no wait, so it must have written
        // the held lines itself. Expected names are struck off this list; one left over is a log
        // that should not exist.
        QStringList written = QDir(logs.path()).entryList(QDir::Files);
        for (const QString &file : files) {
            const QString name = file.section(u'=', 0, 0);
            QCOMPARE(readFile(QDir(logs.path()).filePath(name)),
                     file.section(u'=', 1).replace(u'|', "\r\n").toLatin1());
            written.removeOne(name);
        }
        QCOMPARE(written, QStringList());
    }

    // The chat is in the file while it goes on: nothing waits for Clear
    // Chat or the exit.
    void linesReachTheLogWhileTheChatGoesOn()
    {
        QTemporaryDir logs;
        const ClientSettings settings = loggingTo(logs.path());
        ClientChatLog log(settings);
        log.conversationStarted();
        log.linesShown("*** Connecting To 10.0.0.1\r\n");
        log.remoteNamed("Multi");
        log.linesShown("<bob> h\u00e4\r\n");
        // No entry is ended here, so no blank line follows. The macro runs the event loop while it
        // polls, which lets the delayed write happen.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(logs.filePath("Multi.log")),
                                  QByteArray("*** Connecting To 10.0.0.1\r\n<bob> h\xe4\r\n"),
                                  10 * LiveLog::kWriteDelayMs);
    }

    void clearsAndExitAppendEntries()
    {
        const QString folder = m_dir.filePath("peers");
        QVERIFY(QDir().mkpath(folder));
        const ClientSettings settings = loggingTo(folder);
        ClientChatLog log(settings);
        log.conversationStarted();
        log.remoteNamed("bob");

        QCOMPARE(log.endEntry("first\r\n").outcome, Outcome::Written);
        QCOMPARE(log.endEntry("sec\u00e4nd\r\n").outcome, Outcome::Written);
        const auto exit = log.endEntry(QString());
        QCOMPARE(exit.outcome, Outcome::Written);

        QCOMPARE(exit.path, QDir(folder).filePath("bob.log"));
        // Three entries, each closed by a CR LF: "first" and its blank line, "secänd" with ä as
        // the single byte 0xe4 and its blank line, then the empty exit entry, which is a CR LF
        // alone.
        QCOMPARE(readFile(exit.path), QByteArray("first\r\n\r\nsec\xe4nd\r\n\r\n\r\n"));
    }

    void folderWithSeparatorGetsNoSecond()
    {
        // No conversation has started, so the entry falls to Remote.log.
        const ClientSettings settings = loggingTo(m_dir.path() + "/");
        ClientChatLog log(settings);
        const auto result = log.endEntry("x\r\n");
        QCOMPARE(result.outcome, Outcome::Written);
        QCOMPARE(result.path, m_dir.path() + "/Remote.log");
    }

    void nothingWrittenWhenOff()
    {
        ClientSettings settings = loggingTo(m_dir.path());
        settings.LogOn = "0";
        ClientChatLog log(settings);
        log.conversationStarted();
        log.remoteNamed("off");
        log.linesShown("x\r\n");
        QCOMPARE(log.endEntry("x").outcome, Outcome::NotLogging);
        // Looks for off.log, a name no other test uses; a Remote.log may already lie in this
        // folder.
        QVERIFY(!QFile::exists(m_dir.filePath("off.log")));
    }

    void missingFolderWritesNothing()
    {
        const QString folder = m_dir.filePath("gone");
        QVERIFY(QDir().mkpath(folder));
        const ClientSettings settings = loggingTo(folder);
        // Removed before the log is built: the log must not create the folder again, as the last
        // check shows.
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(ClientChatLog(settings).endEntry("x").outcome, Outcome::FolderMissing);
        // An empty folder setting counts as missing and does not stand for the current directory.
        const ClientSettings noFolder = loggingTo(QString());
        QCOMPARE(ClientChatLog(noFolder).endEntry("x").outcome, Outcome::FolderMissing);
        QVERIFY(!QFile::exists(folder));
    }

    void unwritableLogIsReported()
    {
        // A folder where the log file should be: no file can be opened there,
        // whoever runs the test.
        const QString folder = m_dir.filePath("blocked");
        QVERIFY(QDir().mkpath(folder + "/carl.log"));
        const ClientSettings settings = loggingTo(folder);
        ClientChatLog log(settings);
        log.conversationStarted();
        log.remoteNamed("carl");
        const auto result = log.endEntry("x");
        QCOMPARE(result.outcome, Outcome::WriteFailed);
        QVERIFY(!result.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ClientChatLogTest)
#include "tst_cset_chatlog.moc"
