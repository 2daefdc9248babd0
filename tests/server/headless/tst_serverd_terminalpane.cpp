// The pane of the server without a window: its lines reach the terminal and
// server.log as they are completed, it keeps nothing but the line being
// written, and the log ends up exactly what a pane that kept everything
// would have written at Clear Chat and at exit.

#include "common/net/cp1252.h"
#include "server/headless/terminalpane.h"
#include "server/settings/serverlog.h"
#include "server/settings/serversettings.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void showLine(TerminalPane &pane, const QString &line)
{
    pane.append(line);
    pane.append(Pane::LineEnd);
}

// The pane and its log, as parlino-serverd puts them together.
struct LoggedPane
{
    QTemporaryDir logs;
    ServerSettings settings;
    QBuffer output;
    LiveLog log{[this] { return ServerLog::placeOf(settings); }};
    TerminalPane pane{output, [this](const QString &lines) { log.addLines(ServerLog::fileName(), lines); }};

    explicit LoggedPane(const QString &logOn)
    {
        settings.LogOn = logOn;
        settings.LogDirectory = logs.path();
        output.open(QIODevice::WriteOnly);
    }
    // Clear Chat, and the exit.
    ServerLog::Result endEntry() { return log.endEntry(ServerLog::fileName(), pane.unfinishedLine()); }
    QByteArray logFile() const { return readFile(QDir(logs.path()).filePath(ServerLog::fileName())); }
};

} // namespace

class TerminalPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A session with a Clear Chat in it: the log holds each entry as the
    // pane's whole text at that moment, then one CR LF; lines are in the
    // file before the entry ends; the terminal has every line once.
    void logHoldsWhatAPaneKeepingEverythingWould_data()
    {
        QTest::addColumn<QString>("logOn");
        QTest::newRow("logging on") << QStringLiteral("1");
        QTest::newRow("logging off") << QStringLiteral("0");
    }
    void logHoldsWhatAPaneKeepingEverythingWould()
    {
        QFETCH(QString, logOn);
        constexpr int kLines = 300;
        constexpr int kClearAt = 200;
        LoggedPane logged(logOn);

        QString entry; // what a pane keeping everything holds since the last clear
        QByteArray expected;
        for (int i = 0; i < kLines; ++i) {
            const QString line = QStringLiteral("<alice> line %1 of the chat, h\u00e4 \u20ac ").arg(i)
                                 + QStringLiteral("w").repeated(i % 90);
            showLine(logged.pane, line);
            entry += line + Pane::LineEnd;
            if (i == 10 && logOn == u"1") {
                // Already there, before any Clear Chat or exit.
                logged.log.writeHeld();
                QCOMPARE(logged.logFile(), Cp1252::encode(entry));
            }
            if (i == kClearAt) {
                logged.endEntry();
                logged.pane.clear();
                expected += Cp1252::encode(entry) + "\r\n";
                entry.clear();
            }
        }
        logged.pane.append(QStringLiteral("half a line"));
        entry += QStringLiteral("half a line");
        logged.endEntry();
        expected += Cp1252::encode(entry) + "\r\n";

        QCOMPARE(logged.logFile(), logOn == u"1" ? expected : QByteArray("<missing>"));
        QCOMPARE(logged.output.data().count('\n'), kLines);
        QVERIFY(logged.pane.plainText().size() < 100); // nothing kept but the line being written
    }

    // The line still being written reaches the log once it is finished, or
    // with the end of the entry; a Clear Chat in its middle leaves its start
    // in the entry that ends and the rest in the next.
    void lineBeingWrittenReachesTheLogWhole()
    {
        LoggedPane logged(QStringLiteral("1"));
        showLine(logged.pane, QStringLiteral("first"));
        logged.pane.append(QStringLiteral("sec"));
        logged.log.writeHeld();
        QCOMPARE(logged.logFile(), QByteArray("first\r\n"));
        QCOMPARE(logged.pane.unfinishedLine(), QStringLiteral("sec"));

        logged.endEntry();
        logged.pane.clear();
        showLine(logged.pane, QStringLiteral("ond"));
        logged.endEntry();
        QCOMPARE(logged.logFile(), QByteArray("first\r\nsec\r\nond\r\n\r\n"));
        // The terminal shows the line whole all the same.
        QVERIFY(logged.output.data().contains(" second\n"));
    }
};

QTEST_GUILESS_MAIN(TerminalPaneTest)
#include "tst_serverd_terminalpane.moc"
