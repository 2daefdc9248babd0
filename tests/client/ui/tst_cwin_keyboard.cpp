#include "tests/client/ui/cwindialogs.h"
#include "tests/client/ui/cwinfixture.h"
#include "tests/support/keyboardwalk.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

// The client window without a mouse: Tab through the window in reading
// order, the pictures pressed from the keyboard, and every menu entry
// reached by its mnemonic.
class CwinKeyboardTest : public QObject
{
    Q_OBJECT

    static bool load(WindowFixture &f)
    {
        if (!f.w().Load())
            return false;
        QApplication::setActiveWindow(&f.w());
        return QTest::qWaitForWindowActive(&f.w());
    }

private Q_SLOTS:
    void init() { removeSetupFile(); }

    void tabWalksTheWindowInReadingOrder()
    {
        WindowFixture f;
        QVERIFY(load(f));
        QLineEdit &send = f.w().sendLine();
        QCOMPARE(QApplication::focusWidget(), &send);
        QCOMPARE(KeyboardWalk::tabWalk(send), (QStringList{"txtSend", "txtOutput", "cmdconnect", "picbeep", "Clearpic",
                                                           "newname", "picopt", "picsndfl", "pichelp"}));

        // Connected, the pictures that take turns in a place take theirs in
        // the chain too.
        FakeChatServer server;
        QVERIFY(f.connectTo(server));
        using Picture = ChatSession::Picture;
        f.w().session().setShown(Picture::picmsg, true);
        f.w().session().setShown(Picture::pickick, true);
        QCOMPARE(KeyboardWalk::tabWalk(send),
                 (QStringList{"txtSend", "txtOutput", "dc", "picbeep", "Clearpic", "newname", "picopt", "picsndfl",
                              "picmsg", "pickick", "pichelp"}));
    }

    // What comes and goes beside the chat takes its turn after the pane
    // while it is shown: "Jump To Newest", the find bar, the user list.
    void tabReachesWhatIsShownBesideTheChat()
    {
        WindowFixture f;
        QVERIFY(load(f));
        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!"));
        QVERIFY(f.connectTo(server));
        QTRY_VERIFY_WITH_TIMEOUT(f.w().session().MultiMode(), kWaitMs);
        server.send(QStringLiteral("¶Stat¶*** Current Users : Local, bob"));
        QTRY_VERIFY_WITH_TIMEOUT(f.find<QWidget>("lstUsers")->isVisible(), kWaitMs);
        for (int i = 0; i < 100; ++i)
            Pane::appendLine(f.pane(), 0, false, QStringLiteral("line %1").arg(i));
        f.pane().verticalScrollBar()->setValue(0);
        QTest::keyClick(&f.w().sendLine(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(f.find<QWidget>("txtFind")->isVisible());

        QLineEdit &send = f.w().sendLine();
        QCOMPARE(KeyboardWalk::tabWalk(send),
                 (QStringList{"txtSend", "txtOutput", "btnJumpNewest", "txtFind", "findPrevious", "findNext",
                              "findClose", "lstUsers", "dc", "picbeep", "Clearpic", "newname", "picopt", "picsndfl",
                              "picmsg", "picop", "pichelp"}));
        // "Jump To Newest" answers to its letter.
        QTest::keyClick(&f.w(), Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(f.pane().isFollowingEnd());
    }

    // Tab to a picture, Space presses it: "Clear Chat" empties the pane.
    void spacePressesTheFocusedPicture()
    {
        WindowFixture f;
        QVERIFY(load(f));
        f.typeLine(QStringLiteral("a line to clear"));
        QVERIFY(!f.pane().plainText().isEmpty());
        f.w().sendLine().setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 30 && KeyboardWalk::focusName() != u"Clearpic"; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(KeyboardWalk::focusName(), QStringLiteral("Clearpic"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(f.pane().plainText(), QString());
    }

    // Every menu opens with Alt and its letter, and each entry answers to
    // its own letter there. The entry is not run: its signals are held.
    void menuEntriesAnswerTheirMnemonics_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("objectName");

        QTest::newRow("File, Connect") << "&File"
                                       << "&Connect"
                                       << "mnuCon";
        QTest::newRow("File, Disconnect") << "&File"
                                          << "&Disconnect"
                                          << "mnudisconnet";
        QTest::newRow("File, Exit") << "&File"
                                    << "&Exit"
                                    << "mnuexit";
        QTest::newRow("Tools, Clear Chat") << "&Tools"
                                           << "&Clear Chat"
                                           << "mnubufclr";
        QTest::newRow("Tools, Beep Users") << "&Tools"
                                           << "&Beep Users"
                                           << "mnuwakey";
        QTest::newRow("Tools, Options") << "&Tools"
                                        << "&Options"
                                        << "mnuoptions";
        QTest::newRow("Tools, Find In Chat") << "&Tools"
                                             << "&Find In Chat"
                                             << "mnuFind";
        QTest::newRow("Help, Contents") << "&Help"
                                        << "&Contents"
                                        << "mnuContents";
        QTest::newRow("Help, About Parlino") << "&Help"
                                             << "&About Parlino"
                                             << "mnuabout";
    }

    void menuEntriesAnswerTheirMnemonics()
    {
        QFETCH(QString, title);
        QFETCH(QString, entry);
        QFETCH(QString, objectName);

        WindowFixture f;
        QVERIFY(load(f));
        auto *action = f.find<QAction>(objectName);
        QVERIFY(action);
        QCOMPARE(action->text(), entry);
        auto *menu = qobject_cast<QMenu *>(action->parent());
        QVERIFY(menu);
        QCOMPARE(menu->title(), title);

        const QString problem = KeyboardWalk::reachByMnemonics(f.w(), *f.w().menuBar(), *action);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Every dialog: Tab goes round its controls in reading order from where
    // it puts the focus, and Escape closes it as "Cancel" (or its only
    // button) does, rejected.
    void dialogsWalkInReadingOrderAndEscapeCancels_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("order");

        // From where each dialog puts the focus. A group of option buttons
        // is one stop, at the checked one; the arrows move in it.
        const QStringList expected[] = {
            {"Text1", "OKButton", "CancelButton", "BeepOpt_0"},
            {"Text1", "FindServers", "OKButton", "CancelButton", "Option1_2"},
            {"Text1", "Option1_1", "OKButton", "CancelButton"},
            {"Text2", "OKButton", "CancelButton", "Text1"},
            {"Text1", "OKButton", "CancelButton"},
            {"stay_0", "OKButton"},
            {"\"Ok\""},
            {"BgColorLabel", "LocNameLabel", "NormTextLabel", "RemNameLabel", "RemoteTextLabel", "MsgsLabel",
             "SvrMsgsLabel", "SendBackLabel", "SendForeLabel", "Command3", "Command1", "Command2"},
            {"Text1", "OKButton", "CancelButton"},
            {"CmdOkay",           "cmdcncl",       "Command1",     "CheckLog",       "Command2",       "CheckFAA",
             "CheckFO",           "StartOpt_3",    "CheckOnTop",   "CheckAutoRec",   "checksplash",    "Command3",
             "CheckSound",        "Command5",      "MinTrayCheck", "PortNumText",    "ReadAloud",      "CheckNotify",
             "CheckNotifySender", "CheckUserList", "CheckStamps",  "CheckLogStamps", "HighlightWords", "Command4"},
            {"\"OK\"", "\"Introduction\""},
            {"Drive1", "Dir1", "OKButton", "CancelButton"},
            {"Drive1", "Dir1", "File1", "playbutton", "OKButton", "CancelButton"},
            {}, // the splash has nothing to focus: Escape goes to the window
        };
        const QStringList names = CwinDialogs::names();
        for (qsizetype i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names[i])) << names[i] << expected[i];
    }

    void dialogsWalkInReadingOrderAndEscapeCancels()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, order);

        WindowFixture f;
        const std::unique_ptr<QDialog> window = CwinDialogs::make(dialog, f);
        QVERIFY(window);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const QString problem = KeyboardWalk::walkThenEscape(*window, order);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(CwinKeyboardTest)
#include "tst_cwin_keyboard.moc"
