#include "common/ui/coloursample.h"
#include "server/core/servercore.h"
#include "server/ui/frmcolors.h"
#include "server/ui/userpanel.h"
#include "tests/server/ui/swindialogs.h"
#include "tests/server/ui/swinfixture.h"
#include "tests/support/keyboardwalk.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using ServerUi::UserPanel;

// The server window without a mouse: the user panel walked with the arrow
// keys, Tab through the window in reading order, the operator's buttons
// pressed from the keyboard, and every menu entry reached by its mnemonic.
class SwinKeyboardTest : public QObject
{
    Q_OBJECT

    static bool showWindow(SwinFixture &f)
    {
        f.window().show();
        QApplication::setActiveWindow(&f.window());
        return QTest::qWaitForWindowActive(&f.window());
    }

private Q_SLOTS:
    // Slots 1 alice, 2 free, 3 bob (operator), 4 carol: each key selects as
    // a click on a name does, the free slot is stepped over, and a screen
    // reader reads the new selection.
    void arrowKeysSelectAsAClickDoes_data()
    {
        QTest::addColumn<int>("selectedBefore"); // -1: none
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("selectedAfter");

        using K = QList<int>;
        QTest::newRow("down from nothing takes the first") << -1 << K{Qt::Key_Down} << 1;
        QTest::newRow("up from nothing takes the first") << -1 << K{Qt::Key_Up} << 1;
        QTest::newRow("down steps over a free slot") << 1 << K{Qt::Key_Down} << 3;
        QTest::newRow("up steps over a free slot") << 3 << K{Qt::Key_Up} << 1;
        QTest::newRow("right as down, left as up") << 1 << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 3;
        QTest::newRow("down stops at the last") << 3 << K{Qt::Key_Down, Qt::Key_Down} << 4;
        QTest::newRow("up stops at the first") << 1 << K{Qt::Key_Up} << 1;
        QTest::newRow("end takes the last") << 1 << K{Qt::Key_End} << 4;
        QTest::newRow("home takes the first") << 4 << K{Qt::Key_Home} << 1;
        QTest::newRow("end from nothing") << -1 << K{Qt::Key_End} << 4;
    }

    void arrowKeysSelectAsAClickDoes()
    {
        QFETCH(int, selectedBefore);
        QFETCH(QList<int>, keys);
        QFETCH(int, selectedAfter);

        SwinFixture f;
        f.makeSlots(4);
        f.listSlot(1, QStringLiteral("alice"));
        f.listSlot(3, QStringLiteral("bob"), SlotStatus::Op);
        f.listSlot(4, QStringLiteral("carol"));
        if (selectedBefore > 0)
            f.core().panel().selectSlot(selectedBefore);
        UserPanel &panel = f.window().userPanel();
        QSignalSpy selections(&f.core().panel(), &PanelState::selectionChanged);

        for (int key : keys)
            QTest::keyClick(&panel, Qt::Key(key));
        QCOMPARE(f.core().panel().selectedSlot(), selectedAfter);
        if (selectedAfter != selectedBefore)
            QVERIFY(!selections.isEmpty());

        // The pictures follow as after a click: Deop for the operator.
        const bool onOperator = selectedAfter == 3;
        QCOMPARE(f.action("DeopPic")->isVisible(), onOperator);
        QCOMPARE(f.action("Oppic")->isVisible(), !onOperator);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&panel);
        QCOMPARE(list->tableInterface()->selectedRows(), QList<int>{panel.rowOf(selectedAfter)});
    }

    void arrowKeysOnAnEmptyPanelSelectNothing()
    {
        SwinFixture f;
        f.makeSlots(2); // made, none listed yet
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End})
            QTest::keyClick(&f.window().userPanel(), key);
        QCOMPARE(f.core().panel().selectedSlot(), -1);
    }

    // The panel shows where the focus is: on the selected name, on the first
    // name while none is selected, and nowhere once the focus has gone.
    void focusMarkShowsWhereTheKeysAct()
    {
        SwinFixture f;
        f.makeSlots(2);
        f.listSlot(1, QStringLiteral("alice"));
        f.listSlot(2, QStringLiteral("bob"));
        QVERIFY(showWindow(f));
        UserPanel &panel = f.window().userPanel();
        const auto looks = [&panel](int slot) {
            return panel.grab(panel.labelRect(slot).adjusted(-3, -1, 1, 1)).toImage();
        };
        const QImage aliceUnfocused = looks(1);
        const QImage bobUnfocused = looks(2);

        // The mark is for keyboard users: it shows once the panel is reached
        // with Tab.
        auto *hide = f.window().findChild<QWidget *>("Command2");
        hide->setFocus();
        QTest::keyClick(hide, Qt::Key_Tab);
        QVERIFY(panel.hasFocus());
        QTRY_VERIFY(looks(1) != aliceUnfocused);
        QCOMPARE(looks(2), bobUnfocused);

        QTest::keyClick(&panel, Qt::Key_Down);
        QTest::keyClick(&panel, Qt::Key_Down);
        QCOMPARE(f.core().panel().selectedSlot(), 2);
        QTRY_VERIFY(looks(2) != bobUnfocused);
        QTRY_COMPARE(looks(1), aliceUnfocused);

        // Gone with the focus; bob stays selected.
        f.window().findChild<QLineEdit *>("TxtSend")->setFocus(Qt::TabFocusReason);
        QVERIFY(!panel.hasFocus());
        QTRY_COMPARE(looks(2), bobUnfocused);
        QCOMPARE(f.core().panel().selectedSlot(), 2);
    }

    void tabWalksTheWindowInReadingOrder()
    {
        SwinFixture f;
        QVERIFY(showWindow(f));
        auto *send = f.window().findChild<QLineEdit *>("TxtSend");
        QCOMPARE(QApplication::focusWidget(), send);
        QCOMPARE(KeyboardWalk::tabWalk(*send),
                 (QStringList{"TxtSend", "TxtDlg", "startpic", "clspic", "optpic", "Command3", "helppic", "Command2",
                              "UserPanel", "KickPic", "Oppic", "Banpic", "beeppic", "MsgPic"}));

        // Pictures that take turns in one place take turns in the chain, and
        // "Users -->" stands in for "Hide <--".
        QVERIFY(f.start());
        f.core().panel().setShown(PanelState::Picture::OpPic, false);
        f.core().panel().setShown(PanelState::Picture::DeopPic, true);
        f.action("mnuHideShow")->trigger();
        QCOMPARE(KeyboardWalk::tabWalk(*send),
                 (QStringList{"TxtSend", "TxtDlg", "stoppic", "clspic", "optpic", "Command3", "helppic", "Command1"}));
        f.action("mnuHideShow")->trigger();
        QVERIFY(KeyboardWalk::tabWalk(*send).contains(QStringLiteral("DeopPic")));
    }

    // Enter in the input line still sends the line to every user.
    void enterInTheInputLineSends()
    {
        SwinFixture f;
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        QVERIFY(alice);
        QVERIFY(showWindow(f));
        auto *send = f.window().findChild<QLineEdit *>("TxtSend");
        QTest::keyClicks(send, QStringLiteral("hello all"));
        QTest::keyClick(send, Qt::Key_Return);
        QVERIFY(alice->waitFor("hello all"));
        QCOMPARE(send->text(), QString());
        QCOMPARE(QApplication::focusWidget(), send);
    }

    // Without a mouse: Tab to the panel, arrow to bob, Tab on to the
    // operator's buttons and press them with Space.
    void operatorButtonsActOnTheSlotTheKeysSelected()
    {
        SwinFixture f([](ServerSettings &s) {
            s.OperatorsEnabled = QStringLiteral("1");
            s.OperatorPassword = QStringLiteral("s3cret");
        });
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        TestClient *bob = f.connectNamed("bob");
        QVERIFY(alice && bob);
        const int bobSlot = f.slotOf(bob);
        QVERIFY(showWindow(f));
        UserPanel &panel = f.window().userPanel();
        panel.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&panel, Qt::Key_End);
        QCOMPARE(f.core().panel().selectedSlot(), bobSlot);

        QTest::keyClick(&panel, Qt::Key_Tab);
        QCOMPARE(KeyboardWalk::focusName(), QStringLiteral("KickPic"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(KeyboardWalk::focusName(), QStringLiteral("Oppic"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(f.core().slotTable().at(bobSlot).status, SlotStatus::Op);

        // Back to the panel with Shift+Tab, and Kick from the keyboard.
        for (int i = 0; i < 30 && QApplication::focusWidget() != &panel; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(panel.hasFocus());
        QTest::keyClick(&panel, Qt::Key_Tab);
        QCOMPARE(KeyboardWalk::focusName(), QStringLiteral("KickPic"));
        const qsizetype mark = alice->mark();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(bob->waitForClose());
        QVERIFY(alice->waitFor("*** bob Has Been Kicked By Server", mark));
    }

    // Every menu opens with Alt and its letter, and each entry answers to
    // its own letter there. The entry is not run: its signals are held.
    void menuEntriesAnswerTheirMnemonics_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("objectName");

        QTest::newRow("File, Start/Stop Server") << "&File"
                                                 << "&Start/Stop Server"
                                                 << "mnuStartStop";
        QTest::newRow("File, Exit") << "&File"
                                    << "&Exit"
                                    << "mnuExit";
        QTest::newRow("Tools, Msg Users") << "&Tools"
                                          << "&Msg Users"
                                          << "mnumsguser";
        QTest::newRow("Tools, Beep Users") << "&Tools"
                                           << "&Beep Users"
                                           << "mnuwakey";
        QTest::newRow("Tools, Hide/Show Users") << "&Tools"
                                                << "&Hide/Show Users"
                                                << "mnuHideShow";
        QTest::newRow("Tools, Clear Chat") << "&Tools"
                                           << "&Clear Chat"
                                           << "mnuClear";
        QTest::newRow("Tools, Options") << "&Tools"
                                        << "&Options"
                                        << "mnuOptions";
        QTest::newRow("Help, Help") << "&Help"
                                    << "H&elp"
                                    << "mnuHelp";
        QTest::newRow("Help, About") << "&Help"
                                     << "&About"
                                     << "mnuAbout";
    }

    void menuEntriesAnswerTheirMnemonics()
    {
        QFETCH(QString, title);
        QFETCH(QString, entry);
        QFETCH(QString, objectName);

        SwinFixture f;
        QVERIFY(showWindow(f));
        QAction *action = f.action(qPrintable(objectName));
        QVERIFY(action);
        QCOMPARE(action->text(), entry);
        auto *menu = qobject_cast<QMenu *>(action->parent());
        QVERIFY(menu);
        QCOMPARE(menu->title(), title);

        const QString problem = KeyboardWalk::reachByMnemonics(f.window(), *f.window().menuBar(), *action);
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
            {"List1", "Command1", "Command2"},
            {"Text1", "Command1", "Command2", "BeepOpt1"},
            {"Text2", "OKButton", "CancelButton", "Text1"},
            {"\"Ok\""},
            {"\"Ok\""},
            {"Command1", "Command2", "Command3", "BgColorLabel", "NormTextLabel", "MsgsLabel", "SvrMsgsLabel",
             "RemoteTextLabel", "SendBackLabel", "SendForeLabel", "NormUsers", "Operators", "conuserlabel"},
            // "Enabled" is out of reach until a password of the operator's
            // own is typed: the defaults hold the shipped one.
            {"LogCheck", "Command1", "oppasstxt", "SoundsOnCheck", "Command2", "OnTopCheck", "MinToTrayCheck",
             "Command3", "PortText", "UserTxt", "ssosucheck", "pdcheck", "StartUpOpt3", "ReadAloud", "Command4",
             "Command5", "Command6"},
            {"PortText", "UserTxt", "OKButton", "CancelButton"},
            {"\"OK\"", "\"Introduction\""},
        };
        const QStringList names = SwinDialogs::names();
        for (qsizetype i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names[i])) << names[i] << expected[i];
    }

    void dialogsWalkInReadingOrderAndEscapeCancels()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, order);

        SwinFixture f;
        const std::unique_ptr<QDialog> window = SwinDialogs::make(dialog, f);
        QVERIFY(window);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const QString problem = KeyboardWalk::walkThenEscape(*window, order);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The colour samples are chosen from the keyboard as by a click: Tab
    // to one, Space, and the colour chooser opens for it.
    void colourSamplesAreChosenWithSpace()
    {
        SwinFixture f;
        ServerUi::FrmColors colours(f.settings, &f.window());
        colours.show();
        QApplication::setActiveWindow(&colours);
        QVERIFY(QTest::qWaitForWindowActive(&colours));
        for (int i = 0; i < 20 && KeyboardWalk::focusName() != u"Operators"; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(KeyboardWalk::focusName(), QStringLiteral("Operators"));
        auto *operators = qobject_cast<ColourSample *>(QApplication::focusWidget());
        QVERIFY(operators);

        ModalDriver driver;
        driver.onModal<QColorDialog>([](QColorDialog *chooser) {
            chooser->setCurrentColor(QColor(10, 20, 30));
            chooser->accept();
        });
        QTest::keyClick(operators, Qt::Key_Space);
        QVERIFY2(driver.missed().isEmpty(), qPrintable(driver.missed().join(u',')));
        QCOMPARE(operators->colour(), BgrColour::fromRgb(10, 20, 30));
    }
};

QTEST_MAIN(SwinKeyboardTest)
#include "tst_swin_keyboard.moc"
