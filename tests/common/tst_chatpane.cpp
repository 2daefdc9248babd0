#include "common/ui/chatpane.h"
#include "common/ui/colours.h"

#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <limits>
#include <memory>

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

// One change of the pane's text as Qt tells a listening screen reader of it:
// text inserted at a position, or characters removed there.
struct TextChange
{
    int position;
    int removed;
    QString inserted; // line ends as "\n"

    bool operator==(const TextChange &) const = default;
};

// Records the pane's text changes. Qt's text edits turn each change of their
// document into one accessibility event: an insertion, a removal, or (both
// at once) a replacement that a screen reader would read again in full.
struct TextChanges
{
    QList<TextChange> changes;
    QObject listening; // ends the recording when this goes, whatever outlives it

    explicit TextChanges(const ChatPane &pane)
    {
        QTextDocument *document = pane.document();
        QObject::connect(document, &QTextDocument::contentsChange, &listening,
                         [this, document](int position, int removed, int added) {
                             QTextCursor inserted(document);
                             inserted.setPosition(position);
                             inserted.setPosition(position + added, QTextCursor::KeepAnchor);
                             QString text = inserted.selectedText();
                             text.replace(QChar::ParagraphSeparator, u'\n');
                             changes.append({position, removed, text});
                         });
    }
};

// The line at the top of the visible area.
QString topLineOf(const ChatPane &pane)
{
    return pane.cursorForPosition(QPoint(4, 4)).block().text();
}

// A line of the given length, numbered so that every line is different; the
// characters include some that only the log's code page holds, and a
// no-break space that the plain-text view would turn into a blank.
QString numberedLine(int n, int length)
{
    const QString head = QStringLiteral("<user%1> \u00e4\u20ac\u00a0").arg(n);
    return (head + QStringLiteral("x").repeated(std::max(0, length - int(head.size())))).left(std::max(1, length));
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

    // ---- the bound

    // Lines that leave a full pane, followed by what it still holds, are the
    // text a pane without a limit would hold: nothing lost, nothing twice,
    // in order, and every leaving batch made of whole lines.
    void fullPaneLetsItsOldestWholeLinesGo_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("lineLengths");

        QTest::newRow("short chat lines") << 2'000 << QList<int>{40, 60, 12};
        QTest::newRow("lines near the limit") << 2'000 << QList<int>{1'500, 10, 1'700};
        QTest::newRow("the longest message") << 40'000 << QList<int>{32'767, 80, 32'767, 5};
        QTest::newRow("empty lines among others") << 1'000 << QList<int>{0, 30, 0, 0};
    }
    void fullPaneLetsItsOldestWholeLinesGo()
    {
        QFETCH(int, limit);
        QFETCH(QList<int>, lineLengths);

        ChatPane pane;
        pane.setCharacterLimit(limit);
        QString left;
        int batches = 0;
        connect(&pane, &ChatPane::linesLeaving, &pane, [&](const QString &lines) {
            QVERIFY2(lines.endsWith(Pane::LineEnd), "a line was cut");
            QVERIFY(pane.plainText().startsWith(lines)); // they leave from the top, after this
            left += lines;
            ++batches;
        });

        QString everything;
        const int lines = 40 * int(lineLengths.size());
        for (int i = 0; i < lines; ++i) {
            const int length = lineLengths.at(i % lineLengths.size());
            const QString text = length == 0 ? QString() : numberedLine(i, length);
            Pane::appendLine(pane, BgrColour::Black, i % 2 == 0, text);
            everything += text + Pane::LineEnd;
            QVERIFY(pane.heldCharacters() <= limit);
        }

        QVERIFY(batches > 0);
        QCOMPARE(left + pane.plainText(), everything);
        QVERIFY(everything.endsWith(pane.plainText()));
        QVERIFY(left.isEmpty() || pane.plainText().isEmpty() || left.endsWith(Pane::LineEnd));
        QVERIFY(!pane.plainText().isEmpty()); // the newest line is always there
    }

    // A line still being written stays, however long it grows: the pane cuts
    // no line, so it only lets go of the lines before it.
    // A screen reader reads each append as new text at the end: an
    // insertion of just that text, never a change that takes anything out
    // (which it would read as the whole text replaced).
    void appendsReachAScreenReaderAsInsertionsAtTheEnd_data()
    {
        QTest::addColumn<QStringList>("appends");
        QTest::addColumn<QList<TextChange>>("changes");

        QTest::newRow("one line") << QStringList{"hello\r\n"} << QList<TextChange>{{0, 0, "hello\n"}};
        QTest::newRow("runs of a line, each in its style")
            << QStringList{"bob: ", "hi", "\r\n"} << QList<TextChange>{{0, 0, "bob: "}, {5, 0, "hi"}, {7, 0, "\n"}};
        QTest::newRow("two lines in one append, lone CR and LF")
            << QStringList{"one\rtwo\n"} << QList<TextChange>{{0, 0, "one\ntwo\n"}};
        QTest::newRow("after earlier lines")
            << QStringList{"first\r\n", "second\r\n"} << QList<TextChange>{{0, 0, "first\n"}, {6, 0, "second\n"}};
    }

    void appendsReachAScreenReaderAsInsertionsAtTheEnd()
    {
        QFETCH(QStringList, appends);
        QFETCH(QList<TextChange>, changes);
        ChatPane pane;
        TextChanges seen(pane);
        bool bold = false;
        for (const QString &text : appends) {
            bold = !bold; // each run in a style of its own
            pane.setRunBold(bold);
            pane.append(text);
        }
        QCOMPARE(seen.changes, changes);
    }

    // Lines leaving a full pane are one removal from its start, of exactly
    // their characters, so the offsets a screen reader holds stay right; the
    // next line is then inserted where the shortened text ends.
    void linesLeavingReachAScreenReaderAsOneRemoval()
    {
        ChatPane pane;
        for (int n = 0; n < 20; ++n)
            appendShortLine(pane, n);
        QSignalSpy leaving(&pane, &ChatPane::linesLeaving);
        TextChanges seen(pane);

        pane.setCharacterLimit(10 * ChatPane::kLineCharge);
        QCOMPARE(leaving.size(), 1);
        const QString left = leaving.first().first().toString();
        // A line end is one character in the pane, two in what leaves it.
        QCOMPARE(seen.changes, (QList<TextChange>{{0, int(left.size() - left.count(Pane::LineEnd)), ""}}));

        const int end = int(pane.document()->characterCount()) - 1;
        pane.append(QStringLiteral("new\r\n"));
        QCOMPARE(seen.changes.last(), (TextChange{end, 0, "new\n"}));
    }

    void lineBeingWrittenNeverLeaves()
    {
        ChatPane pane;
        pane.setCharacterLimit(1'000);
        QSignalSpy leaving(&pane, &ChatPane::linesLeaving);
        Pane::appendLine(pane, BgrColour::Black, false, QStringLiteral("done"));
        for (int i = 0; i < 30; ++i)
            pane.append(QStringLiteral("0123456789").repeated(10));

        QCOMPARE(leaving.size(), 1);
        QCOMPARE(leaving.first().first().toString(), QStringLiteral("done\r\n"));
        QCOMPARE(pane.plainText(), QStringLiteral("0123456789").repeated(300));
    }

    void clearLetsNothingLeaveThroughTheSignal()
    {
        ChatPane pane;
        pane.setCharacterLimit(1'000);
        QSignalSpy leaving(&pane, &ChatPane::linesLeaving);
        Pane::appendLine(pane, BgrColour::Black, false, QStringLiteral("kept until the clear"));
        pane.clear();
        QCOMPARE(leaving.size(), 0);
    }

    // The lines that leave carry the runs' colours away with them: the lines
    // left keep theirs.
    void linesLeftKeepTheirStyle()
    {
        ChatPane pane;
        pane.setCharacterLimit(1'000);
        for (int i = 0; i < 40; ++i)
            Pane::appendLine(pane, i % 2 == 0 ? BgrColour::Red : BgrColour::Blue, i % 2 == 0, numberedLine(i, 30));

        const QList<Run> runs = runsOf(pane);
        const Run &oldest = runs.first();
        const int oldestLine = oldest.text.mid(5, 2).toInt(); // "<user" and two digits
        QVERIFY(oldestLine > 0);
        QCOMPARE(oldest.text, numberedLine(oldestLine, 30));
        QCOMPARE(oldest.colour, Colours::toQColor(oldestLine % 2 == 0 ? BgrColour::Red : BgrColour::Blue));
        QCOMPARE(oldest.bold, oldestLine % 2 == 0);
        const Run &newest = runs.at(runs.size() - 2); // then the break before the empty last line
        QCOMPARE(newest.text, numberedLine(39, 30));
        QCOMPARE(newest.colour, Colours::toQColor(BgrColour::Blue));
        QVERIFY(!newest.bold);
    }

    // Someone reading older lines while the oldest leave keeps reading the
    // same line.
    void readerWhoScrolledUpKeepsHisLineWhileOldLinesLeave()
    {
        ShownPane shown(0);
        ChatPane &pane = shown.pane;
        pane.setCharacterLimit(6'000);
        for (int i = 0; i < 60; ++i)
            appendShortLine(pane, i);
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QScrollBar *bar = pane.verticalScrollBar();
        QTRY_COMPARE(bar->value(), bar->maximum());
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        const QString reading = topLineOf(pane);

        QSignalSpy leaving(&pane, &ChatPane::linesLeaving);
        for (int i = 60; leaving.isEmpty(); ++i)
            appendShortLine(pane, i);
        QCoreApplication::processEvents();

        QCOMPARE(topLineOf(pane), reading);
    }

    // ---- what the log takes

    // The lines the pane completes, and at the end its unfinished line,
    // are together exactly the text a snapshot of a pane without a limit
    // holds: what the log got at Clear Chat and exit when it wrote that
    // snapshot. Line ends of every kind, characters the plain-text view
    // would change, lines split over appends, a full pane letting go.
    void linesCompletedAddUpToTheSnapshot_data()
    {
        QTest::addColumn<QStringList>("appends");
        QTest::addColumn<int>("limit");
        QTest::newRow("whole lines") << QStringList{"<bob> hi", "\r\n", "*** x", "\r\n"} << 0;
        QTest::newRow("line ends of every kind") << QStringList{"a\nb", "\rc\r\n", "d\r", "\ne", "\n\n"} << 0;
        QTest::newRow("no line end at the end") << QStringList{"done\r\n", "half"} << 0;
        QTest::newRow("a line over several appends") << QStringList{"<bob> ", "h\u00e4", "\u00a0\u20ac", "\r\n"} << 0;
        QTest::newRow("a full pane lets lines go") << QStringList{} << 3'000;
        QTest::newRow("long unbroken lines") << QStringList{QString(40'000, u'z'), "\r\n", "tail"} << 0;
    }
    void linesCompletedAddUpToTheSnapshot()
    {
        QFETCH(QStringList, appends);
        QFETCH(int, limit);
        if (appends.isEmpty()) {
            for (int i = 0; i < 400; ++i)
                appends << numberedLine(i, 10 + i % 70) << "\r\n";
        }
        ChatPane pane;
        ChatPane unbounded;
        unbounded.setCharacterLimit(std::numeric_limits<qsizetype>::max());
        if (limit > 0)
            pane.setCharacterLimit(limit);
        QString logged;
        connect(&pane, &ChatPane::linesCompleted, &pane, [&](const QString &lines) {
            QVERIFY2(lines.endsWith(Pane::LineEnd), "a line was handed over before it was finished");
            logged += lines;
        });
        for (const QString &text : std::as_const(appends)) {
            pane.append(text);
            unbounded.append(text);
        }
        QCOMPARE(logged + pane.unfinishedLine(), unbounded.plainText());
        QVERIFY(pane.plainText().endsWith(pane.unfinishedLine()));
    }

    // ---- long lines

    // Text with no place to break gets one every kLongestUnbrokenRun
    // characters, inside the pane only: its text, a selection and a copy
    // read as appended.
    void unbrokenTextGetsPlacesToBreakThatNothingHandsOut()
    {
        ChatPane pane;
        const QString line = QString(32'000, u'x');
        appendLine(pane, line);
        const QString raw = pane.document()->toRawText();
        const qsizetype hints = raw.count(ChatPane::kBreakHint);
        QCOMPARE(hints, (line.size() - 1) / ChatPane::kLongestUnbrokenRun);
        for (const QString &stretch : raw.split(ChatPane::kBreakHint))
            QVERIFY(stretch.size() <= ChatPane::kLongestUnbrokenRun + 1);

        QCOMPARE(pane.plainText(), line + Pane::LineEnd);
        pane.selectAll();
        QCOMPARE(pane.selectedText(), line + Pane::LineEnd);
        struct Copying : ChatPane
        {
            using ChatPane::createMimeDataFromSelection;
        };
        const std::unique_ptr<QMimeData> copied(static_cast<Copying &>(pane).createMimeDataFromSelection());
        QCOMPARE(copied->text(), line + Pane::LineEnd);
    }

    // Only text without a place to break of its own gets one: words, and a
    // stretch just short of the bound, stay exactly as they are, however
    // long the line.
    void textThatCanBreakIsLeftAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hints");
        QString words;
        while (words.size() < 32'000)
            words += QStringLiteral("lorem ipsum dolor ");
        QTest::newRow("32,000 characters of words") << words << 0;
        QTest::newRow("a stretch as long as the bound")
            << QString(ChatPane::kLongestUnbrokenRun, u'y') + u' ' + QString(ChatPane::kLongestUnbrokenRun, u'y') << 0;
        QTest::newRow("one character longer") << QString(ChatPane::kLongestUnbrokenRun + 1, u'y') << 1;
        QTest::newRow("hyphens break a long compound") << QStringLiteral("ab-").repeated(1'000) << 0;
        QTest::newRow("no-break spaces do not") << QString(600, QChar(0x00A0)) << 2;
    }
    void textThatCanBreakIsLeftAlone()
    {
        QFETCH(QString, text);
        QFETCH(int, hints);
        ChatPane pane;
        appendLine(pane, text);
        QCOMPARE(pane.document()->toRawText().count(ChatPane::kBreakHint), hints);
        QCOMPARE(pane.plainText(), text + Pane::LineEnd);
    }

    // A stretch carried over several appends counts as one; a line end
    // starts counting again.
    void theStretchCarriesOverAppends()
    {
        ChatPane pane;
        const QString half(ChatPane::kLongestUnbrokenRun / 2 + 1, u'q');
        pane.append(half);
        pane.append(half);
        QCOMPARE(pane.document()->toRawText().count(ChatPane::kBreakHint), 1);
        pane.append(Pane::LineEnd);
        pane.append(half);
        QCOMPARE(pane.document()->toRawText().count(ChatPane::kBreakHint), 1);
    }

    // A place to break never tears a character in two: not between the
    // halves of a character beyond 16 bits, nor before a combining mark.
    void placesToBreakNeverTearACharacter_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("letters beyond 16 bits") << QStringLiteral("\U0001D400");
        QTest::newRow("combining marks") << QStringLiteral("e\u0301\u0301");
    }
    void placesToBreakNeverTearACharacter()
    {
        QFETCH(QString, unit);
        ChatPane pane;
        const QString text = u'a' + unit.repeated(400); // a stretch that begins between two halves
        appendLine(pane, text);
        const QString raw = pane.document()->toRawText();
        QVERIFY(raw.count(ChatPane::kBreakHint) > 0);
        for (qsizetype i = raw.indexOf(ChatPane::kBreakHint); i >= 0; i = raw.indexOf(ChatPane::kBreakHint, i + 1)) {
            QVERIFY(!raw.at(i - 1).isHighSurrogate());
            QVERIFY(!raw.at(i + 1).isLowSurrogate() && !raw.at(i + 1).isMark());
        }
        QCOMPARE(pane.plainText(), text + Pane::LineEnd);
    }
};

QTEST_MAIN(ChatPaneTest)
#include "tst_chatpane.moc"
