// The chat log files: lines reach them while the chat is shown, an entry ends
// as one snapshot of the pane would have, a cut write is mended, and a log
// never grows past its bound.

#include "common/io/chatlog.h"
#include "common/io/livelog.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Far longer than the write delay, even on a loaded machine.
constexpr int kWaitMs = 10 * LiveLog::kWriteDelayMs;

} // namespace

class LiveLogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LogPlace m_place;

    QString path(const QString &name) const { return QDir(m_place.folder).filePath(name); }

private Q_SLOTS:
    void init()
    {
        static int tests = 0;
        m_place = {true, m_dir.filePath(QString::number(++tests)), {}};
        QVERIFY(QDir().mkpath(m_place.folder));
    }

    // Shown lines are in the file a moment later, without any end of an
    // entry, and the lines of that moment go in one write.
    void linesReachTheFileSoonAfterTheyAreShown()
    {
        LiveLog log([this] { return m_place; });
        log.addLines("Multi.log", "<bob> one\r\n");
        log.addLines("Multi.log", "<bob> tw\u00f6\r\n");
        QVERIFY(!QFile::exists(path("Multi.log"))); // held for the moment
        QTRY_COMPARE_WITH_TIMEOUT(readFile(path("Multi.log")), QByteArray("<bob> one\r\n<bob> tw\xf6\r\n"), kWaitMs);
        QVERIFY(!log.isHolding());
    }

    // An entry ends with the rest of the pane and one CR LF in its own file,
    // and with one CR LF in every other file its lines went to.
    void anEntryEndsInEveryFileItsLinesWentTo()
    {
        LiveLog log([this] { return m_place; });
        log.addLines("Multi.log", "server chat\r\n");
        log.writeHeld();
        log.addLines("carol.log", "peer chat\r\n");
        QCOMPARE(log.endEntry("carol.log", "half a line").outcome, ChatLog::Outcome::Written);
        QCOMPARE(readFile(path("Multi.log")), QByteArray("server chat\r\n\r\n"));
        QCOMPARE(readFile(path("carol.log")), QByteArray("peer chat\r\nhalf a line\r\n"));

        // The next entry began empty: only its own file gets a line end.
        QCOMPARE(log.endEntry("carol.log", QString()).outcome, ChatLog::Outcome::Written);
        QCOMPARE(readFile(path("Multi.log")), QByteArray("server chat\r\n\r\n"));
        QCOMPARE(readFile(path("carol.log")), QByteArray("peer chat\r\nhalf a line\r\n\r\n"));
    }

    void loggingOffWritesNothing()
    {
        m_place.on = false;
        LiveLog log([this] { return m_place; });
        log.addLines("server.log", "line\r\n");
        log.writeHeld();
        QVERIFY(!log.isHolding());
        QCOMPARE(log.endEntry("server.log", "rest").outcome, ChatLog::Outcome::NotLogging);
        QVERIFY(QDir(m_place.folder).isEmpty());
    }

    // A folder that went away keeps the lines waiting, says so once, and
    // takes them in order when it is back.
    void linesWaitForAFolderThatIsGone()
    {
        const QString folder = m_place.folder;
        QVERIFY(QDir(folder).removeRecursively());
        LiveLog log([this] { return m_place; });
        QSignalSpy failed(&log, &LiveLog::writeFailed);
        log.addLines("server.log", "first\r\n");
        log.writeHeld();
        log.addLines("server.log", "second\r\n");
        log.writeHeld();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().value<ChatLog::Result>().outcome, ChatLog::Outcome::FolderMissing);
        QVERIFY(log.isHolding());

        QVERIFY(QDir().mkpath(folder));
        log.writeHeld();
        QCOMPARE(readFile(path("server.log")), QByteArray("first\r\nsecond\r\n"));

        // Gone again at the end of the entry: the window says so, and the
        // entry's lines are not kept anywhere.
        log.addLines("server.log", "third\r\n");
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(log.endEntry("server.log", QString()).outcome, ChatLog::Outcome::FolderMissing);
        QVERIFY(!log.isHolding());
    }

    // However long the folder stays away, what waits is bounded, and what
    // is let go are the oldest whole lines.
    void linesWaitingAreBounded()
    {
        const QString folder = m_place.folder;
        QVERIFY(QDir(folder).removeRecursively());
        LiveLog log([this] { return m_place; });
        const QString line = QStringLiteral("<alice> ") + QString(92, u'w') + "\r\n"; // 102 characters
        const int lines = int(2 * LiveLog::kMaxHeldCharacters / line.size());
        for (int i = 0; i < lines; ++i)
            log.addLines("server.log", line);
        QVERIFY(QDir().mkpath(folder));
        log.writeHeld();
        const QByteArray written = readFile(path("server.log"));
        QVERIFY(written.size() <= LiveLog::kMaxHeldCharacters);
        QVERIFY(written.size() > LiveLog::kMaxHeldCharacters - line.size());
        QVERIFY(written.startsWith("<alice> "));
        QCOMPARE(written.size() % line.size(), 0);
    }

    // Whatever a cut write left at the end of the file, what comes next
    // starts a line of its own; a whole file is left as it is.
    void aCutLastLineIsMended_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("whole") << QByteArray("done\r\n") << QByteArray("done\r\nnext\r\n");
        QTest::newRow("cut in a line") << QByteArray("done\r\nhal") << QByteArray("done\r\nhal\r\nnext\r\n");
        QTest::newRow("cut between CR and LF") << QByteArray("done\r") << QByteArray("done\r\nnext\r\n");
        QTest::newRow("one byte") << QByteArray("x") << QByteArray("x\r\nnext\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray("next\r\n");
    }
    void aCutLastLineIsMended()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QVERIFY(writeFile(path("server.log"), before));
        QCOMPARE(ChatLog::appendLines(m_place.folder, "server.log", "next\r\n").outcome, ChatLog::Outcome::Written);
        QCOMPARE(readFile(path("server.log")), after);
    }

    // Past its bound a log is set aside and a new one begun; the oldest
    // beyond the files kept go. No line is ever split between two files.
    void aLogNeverGrowsPastItsBound_data()
    {
        QTest::addColumn<int>("oldFilesKept");
        QTest::newRow("none kept") << 0;
        QTest::newRow("one kept") << 1;
        QTest::newRow("three kept") << 3;
    }
    void aLogNeverGrowsPastItsBound()
    {
        QFETCH(int, oldFilesKept);
        const ChatLog::LogBound bound{1000, oldFilesKept};
        QByteArray all;
        for (int i = 0; i < 200; ++i) {
            const QString line = QStringLiteral("<bob> line %1\r\n").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(ChatLog::appendLines(m_place.folder, "server.log", line, bound).outcome,
                     ChatLog::Outcome::Written);
            all += line.toLatin1();
        }
        QByteArray kept = readFile(path("server.log"));
        QVERIFY(kept.size() <= bound.maxFileBytes);
        for (int age = 1; age <= oldFilesKept; ++age) {
            const QByteArray old = readFile(path(ChatLog::oldFileName("server.log", age)));
            QVERIFY2(old.size() <= bound.maxFileBytes && old.size() > bound.maxFileBytes - 20, old.constData());
            kept.prepend(old);
        }
        QVERIFY(!QFile::exists(path(ChatLog::oldFileName("server.log", oldFilesKept + 1))));
        // Together the files hold the newest lines, whole and in order.
        QVERIFY(all.endsWith(kept));
        QVERIFY(kept.startsWith("<bob> line "));
    }

    void boundIsReadWithItsDefaultsAndRange()
    {
        const QString ini = path("parlino.ini");
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue("ChatLog/MaxFileMegabytes", 5);
            settings.setValue("ChatLog/OldFilesKept", 1000);
        }
        const QSettings settings(ini, QSettings::IniFormat);
        const ChatLog::LogBound bound = ChatLog::LogBound::read(settings);
        QCOMPARE(bound.maxFileBytes, 5 * 1024 * 1024);
        QCOMPARE(bound.oldFilesKept, ChatLog::LogBound::kDefaultOldFilesKept);
        QCOMPARE(ChatLog::LogBound::read(QSettings(path("none.ini"), QSettings::IniFormat)), ChatLog::LogBound{});
    }
};

QTEST_GUILESS_MAIN(LiveLogTest)
#include "tst_livelog.moc"
