#include "ui/chatpane.h"
#include "ui/colours.h"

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
};

QTEST_MAIN(ChatPaneTest)
#include "tst_chatpane.moc"
