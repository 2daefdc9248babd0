#include "common/ui/chatpane.h"
#include "common/ui/colours.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace {

struct Run
{
    QString text;
    QColor colour;
    bool bold;
};

// Every run of the pane with its colour and weight, line breaks as "\n".
QList<Run> runsOf(const ChatPane &pane)
{
    QList<Run> runs;
    for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
        if (block != pane.document()->begin())
            runs.append({QStringLiteral("\n"), {}, false});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            runs.append({f.text(), f.charFormat().foreground().color(), f.charFormat().fontWeight() == QFont::Bold});
        }
    }
    return runs;
}

// Whether the end of the pane's text, where the newest line is, lies inside
// the visible area.
bool showsTheEnd(const ChatPane &pane)
{
    QTextCursor end(pane.document());
    end.movePosition(QTextCursor::End);
    return pane.viewport()->rect().contains(pane.cursorRect(end));
}

// Lines arrive as the server writes them: bold text, then the line end.
void appendLine(ChatPane &pane, const QString &text)
{
    pane.setRunBold(true);
    pane.append(text);
    pane.append(Pane::LineEnd);
    pane.setRunBold(false);
}

void appendShortLine(ChatPane &pane, int n)
{
    appendLine(pane, QStringLiteral("short line %1").arg(n));
}

// 2,000 characters without a blank: they wrap anywhere, so any change of the
// pane's text width changes the number of lines they take.
void appendLongLine(ChatPane &pane)
{
    appendLine(pane, QStringLiteral("0123456789").repeated(200));
}

// A shown pane a few lines high that holds some short lines and follows the end.
struct ShownPane
{
    ChatPane pane;

    explicit ShownPane(int lines)
    {
        pane.resize(320, 160);
        pane.show();
        for (int i = 0; i < lines; ++i)
            appendShortLine(pane, i);
    }
};

} // namespace

class ChatPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsKeepTheirStyle()
    {
        ChatPane pane;
        Pane::appendLine(pane, BgrColour::Grey, true, QStringLiteral("*** Hello"));
        pane.setRunColour(BgrColour::Red);
        pane.append(QStringLiteral("red "));
        pane.append(QStringLiteral("still red"));

        const QList<Run> runs = runsOf(pane);
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs[0].text, QStringLiteral("*** Hello"));
        QCOMPARE(runs[0].colour, Colours::toQColor(BgrColour::Grey));
        QVERIFY(runs[0].bold);
        QCOMPARE(runs[2].text, QStringLiteral("red still red"));
        QCOMPARE(runs[2].colour, Colours::toQColor(BgrColour::Red));
        QVERIFY(!runs[2].bold); // the line switched bold off and it stayed off
    }

    void appendsLandAtTheEndWhateverIsSelected()
    {
        ChatPane pane;
        pane.append(QStringLiteral("first line\r\nsecond"));
        QTextCursor selection(pane.document());
        selection.setPosition(2);
        selection.setPosition(5, QTextCursor::KeepAnchor);
        pane.setTextCursor(selection);
        QCOMPARE(pane.selectedText(), QStringLiteral("rst"));

        pane.append(QStringLiteral(" end"));
        QCOMPARE(pane.plainText(), QStringLiteral("first line\r\nsecond end"));
    }

    void plainTextHasCrLfAndKeepsEveryCharacter()
    {
        ChatPane pane;
        pane.append(QStringLiteral("a\r\nb\nc\rd") + QChar(0xA0) + QStringLiteral("\r\n"));
        QCOMPARE(pane.plainText(), QStringLiteral("a\r\nb\r\nc\r\nd") + QChar(0xA0) + QStringLiteral("\r\n"));
    }

    void clearThenAppendWorks()
    {
        ChatPane pane;
        pane.append(QStringLiteral("x\r\n"));
        pane.clear();
        QCOMPARE(pane.plainText(), QString());
        Pane::appendLine(pane, BgrColour::Blue, false, QStringLiteral("y"));
        QCOMPARE(pane.plainText(), QStringLiteral("y\r\n"));
        QCOMPARE(runsOf(pane).first().colour, Colours::toQColor(BgrColour::Blue));
    }

    // A long line wraps into many lines, which the pane learns only when it
    // lays that line out; the lines after it must still come into view.
    void followsTheEndAfterLongWrappedLines_data()
    {
        QTest::addColumn<int>("linesBefore");
        QTest::addColumn<int>("longLines");
        QTest::addColumn<bool>("eventsBetweenAppends");

        // The first long line of a fresh pane brings up the scroll bar, which
        // narrows the text and wraps it into still more lines.
        QTest::newRow("fresh pane, one long line, then a burst") << 0 << 1 << false;
        QTest::newRow("fresh pane, one long line, drawn before the next") << 0 << 1 << true;
        QTest::newRow("scrolled pane, one long line, then a burst") << 40 << 1 << false;
        QTest::newRow("scrolled pane, one long line, drawn before the next") << 40 << 1 << true;
        QTest::newRow("scrolled pane, three long lines, each drawn") << 40 << 3 << true;
    }
    void followsTheEndAfterLongWrappedLines()
    {
        QFETCH(int, linesBefore);
        QFETCH(int, longLines);
        QFETCH(bool, eventsBetweenAppends);

        ShownPane shown(linesBefore);
        ChatPane &pane = shown.pane;
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QTRY_VERIFY(showsTheEnd(pane));

        for (int i = 0; i < longLines; ++i) {
            appendLongLine(pane);
            if (eventsBetweenAppends)
                QCoreApplication::processEvents();
        }
        for (int i = 0; i < 3; ++i) {
            appendShortLine(pane, 100 + i);
            if (eventsBetweenAppends)
                QCoreApplication::processEvents();
        }

        QTRY_VERIFY(showsTheEnd(pane));
        QCOMPARE(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
    }

    void readerWhoScrolledUpKeepsHisPlace()
    {
        ShownPane shown(40);
        ChatPane &pane = shown.pane;
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QScrollBar *bar = pane.verticalScrollBar();
        QTRY_COMPARE(bar->value(), bar->maximum());

        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        const int readingAt = bar->value();
        QVERIFY(readingAt < bar->maximum());
        appendLongLine(pane);
        for (int i = 0; i < 3; ++i)
            appendShortLine(pane, 100 + i);
        QCoreApplication::processEvents();

        QCOMPARE(bar->value(), readingAt);
        QVERIFY(!showsTheEnd(pane));
    }
};

QTEST_MAIN(ChatPaneTest)
#include "tst_chatpane.moc"
