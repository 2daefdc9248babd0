#include "client/core/namecompletion.h"

#include <QTest>

namespace {

const QStringList kUsers = {"bob", "Bobby", "carol", "Émile", "[x]", "carla"};

// The line with its cursor as one text: "|" marks the cursor.
QString withCursor(const QString &text, qsizetype cursor)
{
    return text.left(cursor) + u'|' + text.mid(cursor);
}

} // namespace

// Tab in the input line over a known list of users: what it completes, what
// repeats step through, and where it leaves Tab to move the focus.
class ClientCompletionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabs_data()
    {
        QTest::addColumn<QString>("line");       // "|" is the cursor
        QTest::addColumn<int>("tabs");           // pressed in a row
        QTest::addColumn<QString>("afterwards"); // the line after them
        QTest::addColumn<bool>("movesOn");       // one more Tab has nothing to complete

        QTest::newRow("at the line's start with a colon") << "car|" << 1 << "carla: |" << false;
        QTest::newRow("inside the line with a space") << "hi ca|" << 1 << "hi carla |" << false;
        QTest::newRow("in any letter case") << "CAROL|" << 1 << "carol: |" << true;
        QTest::newRow("letters beyond ASCII") << "émi|" << 1 << "Émile: |" << true;
        QTest::newRow("punctuation in a name") << "[|" << 1 << "[x]: |" << true;
        QTest::newRow("repeats step through the matches") << "car|" << 2 << "carol: |" << false;
        QTest::newRow("... and go round") << "car|" << 3 << "carla: |" << false;
        QTest::newRow("matches in letter order, case aside") << "bo|" << 2 << "Bobby: |" << false;
        QTest::newRow("before text that follows") << "hi ca| later" << 1 << "hi carla |later" << false;
        QTest::newRow("a typed name gets its colon") << "carol|" << 1 << "carol: |" << true;
        QTest::newRow("a typed name that begins another steps on") << "bob|" << 1 << "bob: |" << false;
        QTest::newRow("one match: the next Tab moves on") << "Bobb|" << 1 << "Bobby: |" << true;
        QTest::newRow("nothing before the cursor") << "|" << 1 << "|" << true;
        QTest::newRow("a space before the cursor") << "hello |" << 1 << "hello |" << true;
        QTest::newRow("no user begins so") << "zed|" << 1 << "zed|" << true;
        QTest::newRow("inside a word") << "ca|rl" << 1 << "ca|rl" << true;
    }
    void tabs()
    {
        QFETCH(QString, line);
        QFETCH(int, tabs);
        QFETCH(QString, afterwards);
        QFETCH(bool, movesOn);

        NameCompletion completion;
        QString text = line;
        qsizetype cursor = text.indexOf(u'|');
        text.remove(cursor, 1);
        for (int i = 0; i < tabs; ++i) {
            const std::optional<NameCompletion::Result> result = completion.complete(text, cursor, kUsers);
            if (!result)
                break;
            text = result->text;
            cursor = result->cursor;
        }
        QCOMPARE(withCursor(text, cursor), afterwards);
        QCOMPARE(!completion.complete(text, cursor, kUsers).has_value(), movesOn);
    }

    // Typing between two Tabs starts afresh from what is now before the
    // cursor, rather than stepping on.
    void anEditStartsAfresh()
    {
        NameCompletion completion;
        const std::optional<NameCompletion::Result> first = completion.complete("car", 3, kUsers);
        QVERIFY(first);
        QCOMPARE(first->text, QStringLiteral("carla: "));
        // The user deletes back to "caro" and presses Tab again.
        const std::optional<NameCompletion::Result> second = completion.complete("caro", 4, kUsers);
        QVERIFY(second);
        QCOMPARE(withCursor(second->text, second->cursor), QStringLiteral("carol: |"));
    }
};

QTEST_MAIN(ClientCompletionTest)
#include "tst_client_completion.moc"
