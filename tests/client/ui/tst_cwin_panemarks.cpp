/*
 * Checks the marks that are drawn over the chat pane's text: backdrops, bold and underlined runs,
 * Find matches and time stamps. Lines are appended to a real pane in an active window, and small
 * helpers then read the formats that the text layout holds apart from the document. Links go to a
 * recorder registered as the desktop's URL handler, so no browser or mail program starts. Several
 * tests also compare the plain text, the document's change signals or the log, to prove that a
 * mark never becomes part of what was written.
 */
#include "client/core/clientcore.h"
#include "client/ui/clientcomforts.h"
#include "client/ui/findbar.h"
#include "client/ui/highlighttint.h"
#include "client/ui/panestamps.h"
#include "common/ui/colours.h"
#include "common/ui/contrast.h"
#include "tests/client/ui/cwinfixture.h"
#include "tests/support/testfiles.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextLayout>

using ClientUi::FindBar;

namespace {

// What the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // In the order of the requests. init() empties the list, so each test counts only its own.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices finds this slot by its name, given as a string in initTestCase(). Renaming
    // it still compiles, but links would no longer arrive here.
    void open(const QUrl &url) { opened.append(url); }
};

// Whether anything is drawn behind some of a line's text, and whether a run
// of it is drawn bold or underlined, over what the line was written in.
bool hasBackdrop(const QTextBlock &block)
{
    // These are the layout's additional formats, which are not part of the document's own
    // character formats. A backdrop written into the text itself would not be found here.
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.background().style() != Qt::NoBrush)
            return true;
    }
    return false;
}

// The answer is "bold", "underlined" or "bold+underlined". It is empty both where no range covers
// the position and where the covering range has neither mark; the first covering range decides.
QString drawnAs(const QTextBlock &block, qsizetype position)
{
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        // The end of a range does not belong to it: a range with start 10 and length 5 covers
        // positions 10 to 14.
        if (position < range.start || position >= range.start + range.length)
            continue;
        QStringList marks;
        if (range.format.fontWeight() == QFont::Bold)
            marks << "bold";
        if (range.format.fontUnderline())
            marks << "underlined";
        return marks.join(u'+');
    }
    return {};
}

QTextBlock lastLine(const ChatPane &pane)
{
    // Ending a line opens a new, empty block, so the line written last is the one before the last
    // block.
    return pane.document()->lastBlock().previous();
}

// Where a character of a line is drawn, in the pane's viewport.
QPoint pointOf(const ChatPane &pane, const QTextBlock &block, int positionInBlock)
{
    QTextCursor cursor(block);
    // Positions in a cursor count from the start of the document, so the start of the block is
    // added to the position within the line.
    cursor.setPosition(block.position() + positionInBlock);
    // The rectangle is that of the caret, which stands in front of the character. Two pixels to
    // the right, the point lies on the character itself.
    return pane.cursorRect(cursor).center() + QPoint(2, 0);
}

bool showWindow(WindowFixture &f)
{
    if (!f.w().Load())
        return false;
    QApplication::setActiveWindow(&f.w());
    // Focus and shortcuts depend on an active window, so the result is false if the window does
    // not become active within Qt's default time.
    return QTest::qWaitForWindowActive(&f.w());
}

} // namespace

// What the chat pane marks without changing its text: lines that name the
// user, links, the matches of Find and the time each line came.
class CwinPaneMarksTest : public QObject
{
    Q_OBJECT

    UrlRecorder m_desktop;

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
    }
    void cleanupTestCase()
    {
        // The handlers are registered for the whole process, so they are removed before the
        // recorder, a member of this object, goes away.
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    void init()
    {
        removeSetupFile();
        m_desktop.opened.clear();
    }

    // ---- highlights

    void linesThatNameTheUserStandOut()
    {
        WindowFixture f;
        QVERIFY(showWindow(f));
        using Colour = ClientSettings::Colour;
        const Bgr written = f.settings().colour(Colour::RemoteText);
        const auto say = [&](const QString &line) {
            // The block is handed back because it stays valid while more lines are added. The test
            // looks at the same lines again after the words and the name have changed.
            Pane::appendLine(f.pane(), written, false, line);
            return lastLine(f.pane());
        };
        const QTextBlock mention = say("<bob> hey Local, look");
        // Naming the user is not enough: his own line and a status line both contain "Local" and
        // must stay unmarked.
        const QTextBlock own = say("<Local> hi bob, Local here");
        const QTextBlock plain = say("<bob> nothing for you");
        const QTextBlock status = say("*** Local Has Joined Multi Server.");
        QVERIFY(hasBackdrop(mention));
        // "<bob> " takes positions 0 to 5 and "hey " 6 to 9, so "Local" starts at 10.
        QCOMPARE(drawnAs(mention, 10), QStringLiteral("bold")); // "Local"
        QVERIFY(!hasBackdrop(own));
        QVERIFY(!hasBackdrop(plain));
        QVERIFY(!hasBackdrop(status));
        // The text keeps the colour it was written in.
        QCOMPARE(Colours::fromQColor(mention.begin().fragment().charFormat().foreground().color()), written);

        // A word of the options, and a new name: every line is looked at again.
        f.settings().preferences.highlightWords = QStringLiteral("deploy");
        f.w().comforts().preferencesChanged();
        const QTextBlock word = say("<carol> the deploy is done");
        QVERIFY(hasBackdrop(word));
        // No preferencesChanged() follows here: the change of name must by itself make the pane
        // look at its lines again. The first line names only Local and loses its backdrop, while
        // the line with "deploy" does not depend on the name and keeps its own.
        f.w().core().commands().ChangeName(QStringLiteral("/nick Zed"));
        QVERIFY(!hasBackdrop(mention));
        QVERIFY(hasBackdrop(say("<bob> Zed?")));
        QVERIFY(hasBackdrop(word));
    }

    // The backdrop of a mark keeps every text colour readable: as the
    // contrast rule asks, or as well as the user's own choice did.
    void theBackdropKeepsTheTextReadable_data()
    {
        QTest::addColumn<Bgr>("background");
        QTest::addColumn<QList<Bgr>>("texts");
        QTest::addColumn<bool>("tinted");

        using namespace BgrColour;
        QTest::newRow("black on white") << White << QList<Bgr>{Black, Blue} << true;
        QTest::newRow("white on black") << Black << QList<Bgr>{White, fromRgb(255, 255, 0)} << true;
        QTest::newRow("the defaults") << ClientSettings::defaultColour(ClientSettings::Colour::Background)
                                      << QList<Bgr>{ClientSettings::defaultColour(ClientSettings::Colour::RemoteName),
                                                    ClientSettings::defaultColour(ClientSettings::Colour::RemoteText)}
                                      << true;
        // The user's own pair is already hard to read, so the general minimum cannot be asked for.
        // A tint is still expected, as long as it makes the text no harder to read than before.
        QTest::newRow("grey text the user chose on grey")
            << fromRgb(128, 128, 128) << QList<Bgr>{fromRgb(150, 150, 150)} << true;
        // This grey has too little contrast to spare on white for a backdrop, so the expected
        // result is no tint at all.
        QTest::newRow("text just readable on white") << White << QList<Bgr>{fromRgb(118, 118, 118)} << false;
    }
    void theBackdropKeepsTheTextReadable()
    {
        QFETCH(Bgr, background);
        QFETCH(QList<Bgr>, texts);
        QFETCH(bool, tinted);
        for (auto purpose : {ClientUi::HighlightTint::Purpose::Mention, ClientUi::HighlightTint::Purpose::FindMatch}) {
            const std::optional<Bgr> tint = ClientUi::HighlightTint::tint(background, texts, purpose);
            QCOMPARE(tint.has_value(), tinted);
            if (!tint)
                continue;
            QVERIFY(*tint != background);
            for (Bgr text : texts) {
                // The smaller ratio is the one to keep. If the minimum were 4.5, a pair with a
                // ratio of 15 would need 4.5 on the tint, and a pair with a ratio of 1.3 only its
                // 1.3.
                const double wanted = std::min(Contrast::kMinTextRatio, Contrast::ratio(text, background));
                QVERIFY2(Contrast::ratio(text, *tint) >= wanted, qPrintable(QString::number(text)));
            }
        }
    }

    // ---- links

    void linksOpenByMouseAndKeyboard()
    {
        WindowFixture f;
        QVERIFY(showWindow(f));
        const QString first = QStringLiteral("<bob> see https://example.org/a now");
        const QString second = QStringLiteral("<bob> or write mailto:ann@example.org today");
        Pane::appendLine(f.pane(), 0, false, first);
        const QTextBlock firstBlock = lastLine(f.pane());
        Pane::appendLine(f.pane(), 0, false, second);
        // The link starts at position 10, after "<bob> " and "see ", so 12 here and 14 below both
        // lie inside it.
        QCOMPARE(drawnAs(firstBlock, 12), QStringLiteral("underlined"));

        QWidget *viewport = f.pane().viewport();
        const QPoint onLink = pointOf(f.pane(), firstBlock, 14);
        QTest::mouseMove(viewport, onLink);
        QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onLink);
        QCOMPARE(m_desktop.opened, QList<QUrl>{QUrl("https://example.org/a")});

        // Pressed on the link and dragged away: a selection, not a click.
        QTest::mousePress(viewport, Qt::LeftButton, {}, onLink);
        // The button is released 60 pixels from where it was pressed, so the pane has to compare
        // the two points and not open a link on the press alone.
        QTest::mouseMove(viewport, onLink + QPoint(60, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onLink + QPoint(60, 0));
        // Beside the text of a line: no link.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(f.pane(), firstBlock, 2));
        // One count covers both attempts, the drag and the click on the name at position 2: the
        // list still holds just the first link.
        QCOMPARE(m_desktop.opened.size(), 1);

        // Alt+Down selects the next link, Enter opens it, Alt+Up goes back.
        f.pane().setFocus();
        // The keyboard search starts from the caret, so it is put before both links and the first
        // Alt+Down finds the first one.
        f.pane().moveCursor(QTextCursor::Start);
        QTest::keyClick(&f.pane(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(f.pane().textCursor().selectedText(), QStringLiteral("https://example.org/a"));
        QTest::keyClick(&f.pane(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(f.pane().textCursor().selectedText(), QStringLiteral("mailto:ann@example.org"));
        QTest::keyClick(&f.pane(), Qt::Key_Return);
        QCOMPARE(m_desktop.opened.last(), QUrl("mailto:ann@example.org"));
        QTest::keyClick(&f.pane(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(f.pane().textCursor().selectedText(), QStringLiteral("https://example.org/a"));

        // The pane's text, and what a screen reader reads of it, is the
        // text as it came.
        QCOMPARE(f.pane().plainText(), first + "\r\n" + second + "\r\n");
        QAccessibleInterface *chat = QAccessible::queryAccessibleInterface(&f.pane());
        // Either pointer may be null, and the order of the test keeps the second call from being
        // made on a missing interface.
        QVERIFY(chat && chat->textInterface());
        const QString spoken = chat->textInterface()->text(0, chat->textInterface()->characterCount());
        QVERIFY(spoken.contains(first));
        QVERIFY(spoken.contains(second));
    }

    // Marks are drawn, not written: the pane's text control tells a screen
    // reader of every change of its document (contentsChange), so a marked
    // line must change it no more than a plain one, and marking the lines
    // again must not change it at all.
    void marksChangeNoText()
    {
        WindowFixture f;
        QVERIFY(showWindow(f));
        QSignalSpy changes(f.pane().document(), &QTextDocument::contentsChange);
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("<carol> plain words"));
        // The number of signals for a plain line is measured, not assumed, since it depends on how
        // the pane inserts text. The marked line is then held against it.
        const qsizetype plain = changes.size();
        changes.clear();
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("<bob> Local, see https://example.org"));
        const qsizetype marked = changes.size();
        changes.clear();
        f.settings().preferences.paneTimeStamps = true;
        f.settings().preferences.highlightWords = QStringLiteral("plain");
        f.w().comforts().preferencesChanged();
        // The first line now matches "plain", which proves that the lines were really marked
        // again. Without this, a count of no changes could also mean that nothing had happened.
        QVERIFY(hasBackdrop(f.pane().document()->firstBlock()));

        // If the spy received nothing at all, the two counts would agree at zero and the
        // comparison below would mean nothing.
        QVERIFY(plain > 0);
        QCOMPARE(marked, plain);
        QCOMPARE(changes.size(), 0);
    }

    // ---- find

    void findMarksStepsAndCloses()
    {
        WindowFixture f;
        QVERIFY(showWindow(f));
        for (const char *line : {"apple one", "banana", "apple two", "Apple three"})
            Pane::appendLine(f.pane(), 0, false, QString::fromLatin1(line));
        auto *entry = f.find<QAction>("mnuFind");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("&Find In Chat"));
        QCOMPARE(entry->shortcut(), QKeySequence(QKeySequence::Find));

        FindBar &bar = f.w().comforts().findBar();
        QTest::keyClick(&f.w().sendLine(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar.isVisible());
        QCOMPARE(QApplication::focusWidget(), bar.field());
        // The bar takes its room from the pane, below it.
        QVERIFY(f.pane().geometry().bottom() < bar.geometry().top());

        QTest::keyClicks(bar.field(), "apple");
        const auto current = [&] { return f.pane().textCursor().block().text(); };
        // The search starts at the newest line, so the last of the three matches is current. Case
        // is ignored, or "Apple three" would not count.
        QCOMPARE(bar.countLabel()->text(), QStringLiteral("3 of 3"));
        QCOMPARE(current(), QStringLiteral("Apple three"));
        QCOMPARE(f.pane().textCursor().selectedText(), QStringLiteral("Apple"));
        // The current match is shown as the cursor's selection, so only the two others are extra
        // selections.
        QCOMPARE(f.pane().extraSelections().size(), 2);

        // Return goes forward and wraps from the third match to the first; Shift+Return then wraps
        // back the other way, and F3 goes forward like Return.
        QTest::keyClick(bar.field(), Qt::Key_Return);
        QCOMPARE(bar.countLabel()->text(), QStringLiteral("1 of 3"));
        QCOMPARE(current(), QStringLiteral("apple one"));
        QTest::keyClick(bar.field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(current(), QStringLiteral("Apple three"));
        QTest::keyClick(bar.field(), Qt::Key_F3);
        QCOMPARE(current(), QStringLiteral("apple one"));

        // New lines are searched as they come.
        Pane::appendLine(f.pane(), 0, false, QStringLiteral("apple four"));
        // The total rises but the current match stays the first: a new line must not carry the
        // user away from where he is reading.
        QTRY_COMPARE(bar.countLabel()->text(), QStringLiteral("1 of 4"));

        // The letters are added to what the field holds, so the search is now for "applezz".
        QTest::keyClicks(bar.field(), "zz");
        QCOMPARE(bar.countLabel()->text(), QStringLiteral("No Matches"));
        QVERIFY(f.pane().extraSelections().isEmpty());

        QTest::keyClick(bar.field(), Qt::Key_Escape);
        QVERIFY(!bar.isVisible());
        // Closing the bar gives the focus back to the send line, so the user can go on typing.
        QCOMPARE(QApplication::focusWidget(), &f.w().sendLine());
        QVERIFY(f.pane().extraSelections().isEmpty());
    }

    // ---- time stamps

    void stampsStandBesideTheTextAndInTheLogOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("inLogs");
        QTest::newRow("pane only") << false;
        QTest::newRow("logs too") << true;
    }
    void stampsStandBesideTheTextAndInTheLogOnlyWhenAsked()
    {
        QFETCH(bool, inLogs);
        QTemporaryDir logs;
        WindowFixture f;
        QVERIFY(showWindow(f));
        f.settings().LogOn = QStringLiteral("1");
        f.settings().LogDirectory = logs.path();
        // Measured before the stamps are switched on. They take a margin to the left of the text,
        // so the viewport must then start further to the right.
        const int textLeft = f.pane().viewport()->x();
        f.settings().preferences.paneTimeStamps = true;
        f.settings().preferences.logTimeStamps = inLogs;
        f.w().comforts().preferencesChanged();
        QVERIFY(f.w().comforts().stamps().isVisible());
        QVERIFY(f.pane().viewport()->x() > textLeft);

        // Each line is logged as it ends, with the time its first text came.
        Q_EMIT f.w().session().conversationStarted();
        // The remote name decides the name of the log file, which is read as bob.log at the end.
        f.w().session().setRemoteName(QStringLiteral("bob"));
        for (const auto &[line, when] : {std::pair{QStringLiteral("<bob> first"), QTime(14, 5, 9)},
                                         std::pair{QStringLiteral("<bob> second"), QTime(14, 6, 0)}}) {
            f.pane().append(line);
            // The order matters: the text opens the line, the fixed time replaces the real one,
            // and only then does the line end cause it to be logged. Set any later, the stamp
            // would miss the log.
            ClientUi::PaneStamps::setStamp(f.pane().document()->lastBlock(), QDateTime(QDate(2024, 5, 1), when));
            f.pane().append(Pane::LineEnd);
        }
        QCOMPARE(f.pane().plainText(), QStringLiteral("<bob> first\r\n<bob> second\r\n"));

        f.activate(QStringLiteral("Clearpic"));
        // Both forms end with one more line end than the pane's text has. With stamps in the log,
        // each line begins with date and time in brackets, so 14:05:09 stands before "first".
        const QByteArray expected = inLogs ? QByteArray("[2024-05-01 14:05:09] <bob> first\r\n"
                                                        "[2024-05-01 14:06:00] <bob> second\r\n\r\n")
                                           : QByteArray("<bob> first\r\n<bob> second\r\n\r\n");
        QCOMPARE(readFile(QDir(logs.path()).filePath("bob.log")), expected);
    }
};

// The moc file included below serves both Q_OBJECT classes of this source file, the recorder as
// well as the test.
QTEST_MAIN(CwinPaneMarksTest)
#include "tst_cwin_panemarks.moc"
