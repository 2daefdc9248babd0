#include "client/settings/clientchatlog.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ClientChatLog::Outcome;

class ClientChatLogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    ClientSettings loggingTo(const QString &folder)
    {
        ClientSettings settings;
        settings.LogOn = "1";
        settings.LogDirectory = folder;
        return settings;
    }

private Q_SLOTS:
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
        QTest::newRow("control character") << "bo\x01"
                                              "b"
                                           << "Remote.log";
        QTest::newRow("longer than a file name may be") << QString(300, 'n') << "Remote.log";
    }
    void fileNames()
    {
        QFETCH(QString, remoteName);
        QFETCH(QString, fileName);
        QCOMPARE(ClientChatLog::fileNameFor(remoteName), fileName);
    }

    void clearsAndExitAppendEntries()
    {
        const QString folder = m_dir.filePath("peers");
        QVERIFY(QDir().mkpath(folder));
        const ClientSettings settings = loggingTo(folder);

        QCOMPARE(ClientChatLog::SaveChatLog(settings, "bob", "first\r\n").outcome, Outcome::Written);
        QCOMPARE(ClientChatLog::SaveChatLog(settings, "bob", "secänd\r\n").outcome, Outcome::Written);
        const auto exit = ClientChatLog::SaveChatLog(settings, "bob", QString());
        QCOMPARE(exit.outcome, Outcome::Written);

        QCOMPARE(exit.path, QDir(folder).filePath("bob.log"));
        QCOMPARE(readFile(exit.path), QByteArray("first\r\n\r\nsec\xe4nd\r\n\r\n\r\n"));
    }

    void folderWithSeparatorGetsNoSecond()
    {
        const ClientSettings settings = loggingTo(m_dir.path() + "/");
        const auto result = ClientChatLog::SaveChatLog(settings, "Multi", "x\r\n");
        QCOMPARE(result.outcome, Outcome::Written);
        QCOMPARE(result.path, m_dir.path() + "/Multi.log");
    }

    void nothingWrittenWhenOff()
    {
        ClientSettings settings = loggingTo(m_dir.path());
        settings.LogOn = "0";
        QCOMPARE(ClientChatLog::SaveChatLog(settings, "off", "x").outcome, Outcome::NotLogging);
        QVERIFY(!QFile::exists(m_dir.filePath("off.log")));
    }

    void missingFolderWritesNothing()
    {
        const QString folder = m_dir.filePath("gone");
        QVERIFY(QDir().mkpath(folder));
        const ClientSettings settings = loggingTo(folder);
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(ClientChatLog::SaveChatLog(settings, "bob", "x").outcome, Outcome::FolderMissing);
        QCOMPARE(ClientChatLog::SaveChatLog(loggingTo(QString()), "bob", "x").outcome, Outcome::FolderMissing);
        QVERIFY(!QFile::exists(folder));
    }

    void unwritableLogIsReported()
    {
        // A folder where the log file should be: no file can be opened there,
        // whoever runs the test.
        const QString folder = m_dir.filePath("blocked");
        QVERIFY(QDir().mkpath(folder + "/carl.log"));
        const auto result = ClientChatLog::SaveChatLog(loggingTo(folder), "carl", "x");
        QCOMPARE(result.outcome, Outcome::WriteFailed);
        QVERIFY(!result.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ClientChatLogTest)
#include "tst_cset_chatlog.moc"
