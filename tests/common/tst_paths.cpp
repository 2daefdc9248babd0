#include "common/io/chatlog.h"
#include "common/io/paths.h"

#include <QDir>
#include <QFile>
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
        QTest::newRow("windows folder") << "C:\\x\\report.txt"
                                        << "report.txt";
        QTest::newRow("unix folder") << "../../etc/passwd"
                                     << "passwd";
        QTest::newRow("drive only") << "c:evil"
                                    << "evil";
        QTest::newRow("mixed, last separator wins") << "a/b\\c:d"
                                                    << "d";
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
        QCOMPARE(Paths::withSeparator(QStringLiteral("/")), QStringLiteral("/"));
    }

    void fileExistsOnlyForVisibleFiles()
    {
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("f"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral(".hidden"))).open(QIODevice::WriteOnly);
        QVERIFY(Paths::fileExists(dir.filePath(QStringLiteral("f"))));
        QVERIFY(!Paths::fileExists(dir.filePath(QStringLiteral(".hidden"))));
        QVERIFY(!Paths::fileExists(dir.path()));
        QVERIFY(!Paths::fileExists(dir.filePath(QStringLiteral("missing"))));
    }

    void chatLogAppendsEntries()
    {
        QTemporaryDir dir;
        QCOMPARE(ChatLog::append(dir.path(), QStringLiteral("bob.log"), QStringLiteral("one\r\n")).outcome,
                 ChatLog::Outcome::Written);
        QCOMPARE(ChatLog::append(dir.path(), QStringLiteral("bob.log"), QString()).outcome, ChatLog::Outcome::Written);
        QFile file(dir.filePath(QStringLiteral("bob.log")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("one\r\n\r\n\r\n"));
    }

    void chatLogReportsMissingFolderAndUnwritableFile()
    {
        QTemporaryDir dir;
        QCOMPARE(ChatLog::append(dir.filePath(QStringLiteral("gone")), QStringLiteral("x.log"), QString()).outcome,
                 ChatLog::Outcome::FolderMissing);
        QDir(dir.path()).mkdir(QStringLiteral("x.log")); // a folder where the file should be
        QCOMPARE(ChatLog::append(dir.path(), QStringLiteral("x.log"), QString()).outcome,
                 ChatLog::Outcome::WriteFailed);
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
