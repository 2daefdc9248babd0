/*
 * Walks the accessibility tree that Qt offers to screen readers and checks it from two sides. One
 * side is a sweep: a shown dialog or the shown main window must hold no unnamed control. The other
 * is a table that pins role, name and description for chosen controls of the main window, looked
 * up by object name. Each test builds its own WindowFixture, so no window state passes from one
 * row to the next, and AccessibleTree does the walking and searching for both sides.
 */
#include "tests/client/ui/cwindialogs.h"
#include "tests/client/ui/cwinfixture.h"
#include "tests/support/accessibletree.h"

#include <QAccessible>
#include <QDir>

#include <memory>

// What a screen reader finds in the client window: every control named by
// what it does, in the role that says how to use it.
class CwinAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows come from CwinDialogs::names(), so a dialog added to that list is checked here
    // without a change to this file.
    void everyDialogControlHasAName_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const QString &name : CwinDialogs::names())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyDialogControlHasAName()
    {
        QFETCH(QString, dialog);
        WindowFixture f;
        // Declared after the fixture, so the dialog is destroyed first and never outlives the
        // window it was made with.
        const std::unique_ptr<QDialog> window = CwinDialogs::make(dialog, f);
        // A name that make() answers with null ends the row here, before the pointer is used.
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // The list is joined into the failure message, so a failing row says which controls lack a
        // name and not only that some do.
        const QStringList unnamed = AccessibleTree::unnamedControls(*window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // Qt Test runs init before every test function and every data row, so settings left in the
    // working folder by an aborted run don't reach the next window.
    void init() { removeSetupFile(); }

    void everyControlHasAName()
    {
        WindowFixture f;
        f.w().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w()));
        // What is shown only at times too.
        for (const char *shownAtTimes : {"btnJumpNewest", "findBar", "lstUsers"})
            f.find<QWidget>(QString::fromLatin1(shownAtTimes))->show();

        // This comes after the loop that shows the occasional controls, so that the sweep takes
        // them in as well.
        const QStringList unnamed = AccessibleTree::unnamedControls(f.w());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // The walk reached the menus, not only the window's own widgets.
        QCOMPARE(AccessibleTree::find(f.w(), QStringLiteral("mnuexit")).name, QStringLiteral("Exit"));
    }

    void controlsAreNamedByWhatTheyDo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");

        // Short names for the two roles that fill most of the table; the status line and the user
        // list spell theirs out.
        const auto button = QAccessible::PushButton;
        const auto edit = QAccessible::EditableText;
        QTest::newRow("chat pane") << "txtOutput" << edit << "Chat"
                                   << "";
        QTest::newRow("input line") << "txtSend" << edit << "Message"
                                    << "Enter sends the line";
        // A status bar, named by what it says, which a screen reader's
        // status bar command reads.
        QTest::newRow("status line") << "txtstatus" << QAccessible::StatusBar << "Disconnected."
                                     << "";
        QTest::newRow("connect") << "cmdconnect" << button << "Connect"
                                 << "Connect To User";
        QTest::newRow("listen") << "listen" << button << "Listen"
                                << "Wait For Connect";
        QTest::newRow("disconnect") << "dc" << button << "Disconnect"
                                    << "Disconnect";
        QTest::newRow("message") << "picmsg" << button << "Message User"
                                 << "Message To User";
        QTest::newRow("password") << "picop" << button << "Operator Password"
                                  << "Submit Operator Password";
        QTest::newRow("kick") << "pickick" << button << "Kick"
                              << "Kick User";
        QTest::newRow("beep") << "picbeep" << button << "Beep Users"
                              << "Beep Other Users";
        QTest::newRow("clear") << "Clearpic" << button << "Clear Chat"
                               << "Clear Chat";
        QTest::newRow("name") << "newname" << button << "Change Name"
                              << "Change Your Name";
        QTest::newRow("options") << "picopt" << button << "Options"
                                 << "Options";
        QTest::newRow("send file") << "picsndfl" << button << "Send File"
                                   << "Send A File To Other Users";
        QTest::newRow("help") << "pichelp" << button << "Help"
                              << "Help";
        QTest::newRow("jump to newest") << "btnJumpNewest" << button << "Jump To Newest"
                                        << "";
        QTest::newRow("find") << "txtFind" << edit << "Find In Chat"
                              << "Enter finds the next match, Shift+Enter the one before, Escape closes";
        QTest::newRow("find previous") << "findPrevious" << button << "Previous"
                                       << "";
        QTest::newRow("find next") << "findNext" << button << "Next"
                                   << "";
        QTest::newRow("find close") << "findClose" << button << "Close"
                                    << "";
        QTest::newRow("user list") << "lstUsers" << QAccessible::List << "Users"
                                   << "Enter opens a message to the user";
    }
    void controlsAreNamedByWhatTheyDo()
    {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, description);

        WindowFixture f;
        // The window is neither loaded nor shown here, so the expected texts are those it has
        // straight after construction, such as "Disconnected." for the status line.
        const AccessibleTree::Node node = AccessibleTree::find(f.w(), control);
        QCOMPARE(node.role, role);
        QCOMPARE(node.name, name);
        // An empty description in a row means that it is not compared, not that the control must
        // have none.
        if (!description.isEmpty())
            QCOMPARE(node.description, description);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CwinAccessibilityTest)
#include "tst_cwin_accessibility.moc"
