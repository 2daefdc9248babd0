/*
 * Presses simulated keys in a real line edit and checks the text left in it and which widget then
 * has the focus. A fixture puts the line between two buttons and attaches the key handling under
 * test to it. Each table row goes through in a set order: lines already sent, then text typed,
 * then keys pressed. A fresh fixture per row keeps recalled lines and half-done completions from
 * leaking into the next.
 */
#include "client/ui/inputkeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A line between two buttons, as in a window: where Tab goes is seen.
struct Fixture
{
    // Declared first because the initialisers below use it as parent. Members are destroyed in
    // reverse order, so keys goes first and the window then deletes its three child widgets.
    QWidget window;
    // Tab order follows creation order by default, so these three declarations put "before" ahead
    // of the line and "after" behind it.
    QPushButton *before = new QPushButton(QStringLiteral("before"), &window);
    QLineEdit *line = new QLineEdit(&window);
    QPushButton *after = new QPushButton(QStringLiteral("after"), &window);
    // "bo" begins two of these names in different case, while "ca" begins just one. The rows on
    // stepping and on single matches depend on that.
    ClientUi::InputKeys keys{*line, [] { return QStringList{"bob", "Bobby", "carol"}; }};

    Fixture()
    {
        // The focus column of the table is compared with these object names.
        before->setObjectName(QStringLiteral("before"));
        line->setObjectName(QStringLiteral("line"));
        after->setObjectName(QStringLiteral("after"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(line);
        layout->addWidget(after);
    }

    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        // Until the window is active there is no focus widget to send keys to.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        line->setFocus();
        return QApplication::focusWidget() == line;
    }

    // Lines as Enter sends them: the window records each and clears the box.
    void send(const QStringList &lines)
    {
        // Oldest first. No Enter is pressed, so the line edit's own text is untouched.
        for (const QString &sent : lines)
            keys.lineSent(sent);
    }

    // "Up", "Down", "Tab", "Backtab", or text to type ("_" types a space).
    void press(const QString &keys)
    {
        // Spaces separate the steps: "Tab x Tab" is Tab, a typed x, Tab. An empty string presses
        // nothing.
        for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
            // Looked up again for each key, because a Tab may have moved the focus and the next
            // key must go where a real one would.
            QWidget *focus = QApplication::focusWidget();
            if (key == u"Up")
                QTest::keyClick(focus, Qt::Key_Up);
            else if (key == u"Down")
                QTest::keyClick(focus, Qt::Key_Down);
            else if (key == u"Tab")
                QTest::keyClick(focus, Qt::Key_Tab);
            else if (key == u"Backtab")
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClicks(focus, QString(key).replace(u'_', u' '));
        }
    }
};

} // namespace

// The input line's keys beyond Enter: Up and Down through the lines sent,
// Tab completing a name, and Tab still moving the focus when there is
// nothing to complete.
class CwinInputKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("typed"); // "_" types a space
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");

        const QStringList two{"one", "two"};
        QTest::newRow("Up recalls the last line sent") << two << ""
                                                       << "Up"
                                                       << "two"
                                                       << "line";
        QTest::newRow("Up again, the one before") << two << ""
                                                  << "Up Up"
                                                  << "one"
                                                  << "line";
        // The first Up shows "two", the second "one"; the third finds nothing older and must not
        // wrap round or clear the text.
        QTest::newRow("past the oldest it stays") << two << ""
                                                  << "Up Up Up"
                                                  << "one"
                                                  << "line";
        QTest::newRow("Down comes back") << two << ""
                                         << "Up Up Down"
                                         << "two"
                                         << "line";
        // The text goes "draft", "two", "one", "two", "draft", so the unsent text has to be set
        // aside at the first Up.
        QTest::newRow("past the newest the draft returns") << two << "draft"
                                                           << "Up Up Down Down"
                                                           << "draft"
                                                           << "line";
        QTest::newRow("Down with nothing recalled does nothing") << two << "draft"
                                                                 << "Down"
                                                                 << "draft"
                                                                 << "line";
        QTest::newRow("nothing sent yet: Up keeps the text") << QStringList{} << "x"
                                                             << "Up"
                                                             << "x"
                                                             << "line";
        // Were both copies of "b" kept, the second Up would still show "b".
        QTest::newRow("a line sent twice in a row is kept once") << QStringList{"a", "b", "b"} << ""
                                                                 << "Up Up"
                                                                 << "a"
                                                                 << "line";
        // The second Up would reach the /OP line if it had been recorded.
        QTest::newRow("the operator password is never kept") << QStringList{"/OP secret", "hi"} << ""
                                                             << "Up Up"
                                                             << "hi"
                                                             << "line";
        // The "!" lands at the end only if recalling leaves the cursor there with nothing
        // selected.
        QTest::newRow("a recalled line can be edited") << two << ""
                                                       << "Up !"
                                                       << "two!"
                                                       << "line";
        // Only the word before the cursor, "ca", is completed. As it isn't the first word, a space
        // follows it and no colon.
        QTest::newRow("Tab completes a name") << QStringList{} << "hi_ca"
                                              << "Tab"
                                              << "hi carol "
                                              << "line";
        QTest::newRow("... at the start with a colon") << QStringList{} << "car"
                                                       << "Tab"
                                                       << "carol: "
                                                       << "line";
        // The first Tab gives "bob: " and the second replaces it with "Bobby: ", so matching
        // ignores case.
        QTest::newRow("Tab steps through the matches") << QStringList{} << "bo"
                                                       << "Tab Tab"
                                                       << "Bobby: "
                                                       << "line";
        QTest::newRow("Tab after a completion with one match moves on") << QStringList{} << "car"
                                                                        << "Tab Tab"
                                                                        << "carol: "
                                                                        << "after";
        QTest::newRow("Tab with nothing before the cursor moves on") << QStringList{} << "hello_"
                                                                     << "Tab"
                                                                     << "hello "
                                                                     << "after";
        QTest::newRow("Tab on an empty line moves on") << QStringList{} << ""
                                                       << "Tab"
                                                       << ""
                                                       << "after";
        QTest::newRow("Tab after a word no user begins with moves on") << QStringList{} << "zed"
                                                                       << "Tab"
                                                                       << "zed"
                                                                       << "after";
        // The x turns "bob: " into "bob: x". The second Tab then looks for a name beginning with
        // x, finds none and leaves the line, where continued stepping would have given "Bobby: ".
        QTest::newRow("typing ends the stepping, then Tab moves on") << QStringList{} << "bo"
                                                                     << "Tab x Tab"
                                                                     << "bob: x"
                                                                     << "after";
        // "bo" has matches, so this shows that Backtab doesn't complete.
        QTest::newRow("Shift+Tab always moves back") << QStringList{} << "bo"
                                                     << "Backtab"
                                                     << "bo"
                                                     << "before";
    }
    void keys()
    {
        QFETCH(QStringList, sent);
        QFETCH(QString, typed);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, focus);

        Fixture f;
        QVERIFY(f.show());
        f.send(sent);
        f.press(typed);
        f.press(keys);
        QCOMPARE(f.line->text(), text);
        // Checked first because the next line dereferences it.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // The session's lines are bounded: the oldest go first.
    void theSentLinesAreBounded()
    {
        Fixture f;
        QVERIFY(f.show());
        for (int i = 0; i < 2 * SentLines::kMaxLines; ++i)
            f.keys.lineSent(QStringLiteral("line %1").arg(i));
        for (int i = 0; i < 3 * SentLines::kMaxLines; ++i)
            QTest::keyClick(f.line, Qt::Key_Up);
        // The oldest line kept has the limit as its number. Keeping one line more or fewer would
        // shift it by one and fail.
        QCOMPARE(f.line->text(), QStringLiteral("line %1").arg(SentLines::kMaxLines));
    }
};

QTEST_MAIN(CwinInputKeysTest)
#include "tst_cwin_inputkeys.moc"
