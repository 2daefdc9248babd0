// The pane of the server without a window: what it keeps for the log stays
// bounded, and the log still ends up exactly what an unbounded pane writes.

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

} // namespace

class TerminalPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the server runs it: lines leaving a full pane go to server.log,
    // the rest at Clear Chat and at exit. With logging off nothing is kept
    // and nothing written.
    void fullPaneLogsWhatAnUnboundedPaneWould_data()
    {
        QTest::addColumn<QString>("logOn");
        QTest::newRow("logging on") << QStringLiteral("1");
        QTest::newRow("logging off") << QStringLiteral("0");
    }
    void fullPaneLogsWhatAnUnboundedPaneWould()
    {
        QFETCH(QString, logOn);
        constexpr qsizetype kSmallLimit = 3'000;
        constexpr int kLines = 300;

        const auto logOf = [&](qsizetype limit) {
            QTemporaryDir logs;
            ServerSettings settings;
            settings.LogOn = logOn;
            settings.LogDirectory = logs.path();
            QBuffer output;
            output.open(QIODevice::WriteOnly);
            int spills = 0;
            TerminalPane pane(output, logOn == u"1" ? TerminalPane::Keep::Text : TerminalPane::Keep::Nothing,
                              [&](const QString &lines) {
                                  ++spills;
                                  if (!lines.endsWith(Pane::LineEnd))
                                      spills = -1000; // a line cut in the middle
                                  ServerLog::SaveLeavingLines(settings, lines);
                              });
            pane.setCharacterLimit(limit);
            for (int i = 0; i < kLines; ++i) {
                const QString line = QStringLiteral("<alice> line %1 of the chat, h\u00e4 \u20ac ").arg(i)
                                     + QStringLiteral("w").repeated(i % 90);
                showLine(pane, line);
                const QString kept = pane.plainText();
                if (kept.size() > limit || (logOn == u"1" && !kept.endsWith(line + Pane::LineEnd)))
                    return QByteArray("<over the limit, or the newest line not kept>");
                if (i == 200) { // Clear Chat
                    ServerLog::SaveServerLog(settings, pane.plainText());
                    pane.clear();
                }
            }
            ServerLog::SaveServerLog(settings, pane.plainText()); // exit
            // Standard output is not bounded by any of this.
            if (output.data().count('\n') != kLines)
                return QByteArray("<lines missing on the output>");
            if (spills < 0 || (limit == kSmallLimit && logOn == u"1" && spills == 0))
                return QByteArray("<no lines left the pane, or one was cut>");
            return readFile(QDir(logs.path()).filePath(ServerLog::fileName()));
        };

        const QByteArray unbounded = logOf(TerminalPane::kMaxCharacters);
        QCOMPARE(logOf(kSmallLimit), unbounded);
        QCOMPARE(unbounded.startsWith("<alice> line 0 of the chat"), logOn == u"1");
    }

    // The line still being written never leaves, however long it grows;
    // the whole lines before it do, and it leaves once it is finished.
    void keepsTheLineBeingWritten()
    {
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        QStringList left;
        TerminalPane pane(output, TerminalPane::Keep::Text, [&](const QString &lines) { left << lines; });
        pane.setCharacterLimit(100);
        showLine(pane, QStringLiteral("first"));
        showLine(pane, QStringLiteral("second"));
        const QString longLine = QStringLiteral("x").repeated(150);
        pane.append(longLine);
        QCOMPARE(left, QStringList{QStringLiteral("first\r\nsecond\r\n")});
        QCOMPARE(pane.plainText(), longLine);

        pane.append(Pane::LineEnd);
        showLine(pane, QStringLiteral("third"));
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.last(), longLine + Pane::LineEnd);
        QCOMPARE(pane.plainText(), QStringLiteral("third\r\n"));
    }
};

QTEST_GUILESS_MAIN(TerminalPaneTest)
#include "tst_serverd_terminalpane.moc"
