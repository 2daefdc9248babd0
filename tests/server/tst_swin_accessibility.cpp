/*
 * Checks the server window as assistive technology meets it through QAccessible. One test shows
 * the window and walks its accessible tree for controls without a name; the other takes single
 * controls by object name, one data row apiece, and compares role, name and description. A
 * SwinFixture is built per test run and per row, so no window or core passes between them. The
 * rows are tied to the window by object names, so renaming a widget or action there means changing
 * its row here.
 */
#include "tests/server/swin/swinfixture.h"
#include "tests/support/accessibletree.h"

#include <QAccessible>
#include <QTest>

// What a screen reader finds in the server window: every control named by
// what it does, in the role that says how to use it.
class SwinAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAName()
    {
        SwinFixture f;
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));

        // The list holds what the walk found nameless; joined into the message, a failure says
        // which controls they are instead of just that some exist.
        const QStringList unnamed = AccessibleTree::unnamedControls(f.window());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // The walk reached the menus, not only the window's own widgets.
        QCOMPARE(AccessibleTree::find(f.window(), QStringLiteral("mnuExit")).name, QStringLiteral("Exit"));
    }

    // The rows use plain literals for the text columns, which Qt Test turns into QString; the role
    // has to be a QAccessible::Role, the very type its column was declared with, or the row is
    // rejected at run time.
    void controlsAreNamedByWhatTheyDo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");

        const auto button = QAccessible::PushButton;
        const auto edit = QAccessible::EditableText;
        QTest::newRow("chat pane") << "TxtDlg" << edit << "Chat"
                                   << "";
        QTest::newRow("input line") << "TxtSend" << edit << "Message"
                                    << "Enter sends the line to every user";
        QTest::newRow("start") << "startpic" << button << "Start Server"
                               << "Start Server";
        QTest::newRow("stop") << "stoppic" << button << "Stop Server"
                              << "Shut Server Down";
        QTest::newRow("clear") << "clspic" << button << "Clear Chat"
                               << "Clear Chat";
        QTest::newRow("options") << "optpic" << button << "Options"
                                 << "Change Options";
        QTest::newRow("unban") << "Command3" << button << "Unban"
                               << "Unban Banned Users";
        QTest::newRow("help") << "helppic" << button << "Help"
                              << "View Help";
        QTest::newRow("kick") << "KickPic" << button << "Kick"
                              << "Kick Selected User";
        QTest::newRow("op") << "Oppic" << button << "Op"
                            << "Op Selected User";
        QTest::newRow("deop") << "DeopPic" << button << "Deop"
                              << "Deop Selected User";
        QTest::newRow("ban") << "Banpic" << button << "Ban"
                             << "Ban Selected User";
        QTest::newRow("beep") << "beeppic" << button << "Beep Users"
                              << "Beep Users";
        QTest::newRow("message") << "MsgPic" << button << "Message User"
                                 << "Message Selected User";
        QTest::newRow("hide users") << "Command2" << button << "Hide Users"
                                    << "";
        QTest::newRow("show users") << "Command1" << button << "Show Users"
                                    << "";
    }
    void controlsAreNamedByWhatTheyDo()
    {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, description);

        SwinFixture f;
        const AccessibleTree::Node node = AccessibleTree::find(f.window(), control);
        QCOMPARE(node.role, role);
        QCOMPARE(node.name, name);
        // An empty description in a row means it is not checked, not that it must be empty: the
        // "chat pane" row passes whatever description the control reports.
        if (!description.isEmpty())
            QCOMPARE(node.description, description);
    }
};

QTEST_MAIN(SwinAccessibilityTest)
#include "tst_swin_accessibility.moc"
