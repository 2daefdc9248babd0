/*
 * Drives the server window as the operator would and checks both ends: what real loopback clients
 * receive and what the window, pane or slot table shows. A typical test starts the server,
 * connects named clients, selects one by clicking its label in the panel and triggers an action by
 * object name. Dialogs run inside that trigger, so their handler is registered with a ModalDriver
 * beforehand and its findings are compared once the trigger is back. Many of the byte checks start
 * from a mark() taken before the step, so that earlier traffic does not count.
 */
#include "common/core/deferredpane.h"
#include "common/core/linebreaks.h"
#include "common/ui/aboutbox.h"
#include "common/ui/chatpane.h"
#include "common/ui/helpviewer.h"
#include "server/core/servercore.h"
#include "server/ui/dlgbans.h"
#include "server/ui/dlgbeep.h"
#include "server/ui/dlgmsg.h"
#include "server/ui/frmopt.h"
#include "server/ui/startup.h"
#include "server/ui/userpanel.h"
#include "tests/server/ui/swinfixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using ServerUi::DlgBans;
using ServerUi::DlgBeep;
using ServerUi::DlgMsg;
using ServerUi::FrmOpt;
using ServerUi::UserPanel;

// What the operator does from the window to the users: the panel's buttons,
// the beep and message dialogs, the "Banned Users" dialog, and every menu
// entry and toolbar picture reaching its handler. Clients are real loopback
// connections.
class SwinActionsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A real click on the name, so the selection goes through the panel's own mouse handling and
    // not straight to the core.
    static void select(SwinFixture &f, TestClient *client)
    {
        UserPanel &panel = f.window().userPanel();
        QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.labelRect(f.slotOf(client)).center());
    }

    // The server started, one user in and selected in the panel.
    static TestClient *startWithSelected(SwinFixture &f, const QByteArray &name)
    {
        // Null when the server did not start or the client did not get in; the callers check it
        // with QVERIFY, which could not end their test from in here.
        TestClient *user = f.start() ? f.connectNamed(name) : nullptr;
        if (user)
            select(f, user);
        return user;
    }

private Q_SLOTS:
    // Files written to relative paths go to the temporary folder, which is removed together with
    // the test object; a failure here skips the tests.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    void kickFromThePanel()
    {
        SwinFixture f;
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        TestClient *bob = f.connectNamed("bob");
        QVERIFY(alice && bob);
        // Looked up while bob is connected, because the slot is checked after he has gone.
        const int bobSlot = f.slotOf(bob);
        const qsizetype mark = alice->mark();

        select(f, bob);
        f.action("KickPic")->trigger();
        QVERIFY(bob->waitFor("\xB6Kick\xB6"));
        QVERIFY(bob->waitForClose());
        QVERIFY(alice->waitFor("*** bob Has Been Kicked By Server", mark));
        // The slot may be cleared later than the client sees its connection close, so this polls
        // for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!f.core().slotTable().at(bobSlot).shown, 10000);
    }

    void banFromThePanelThenUnbanAdmitsAgain()
    {
        SwinFixture f;
        QVERIFY(f.start());
        TestClient *bob = f.connectNamed("bob");
        QVERIFY(bob);
        select(f, bob);
        f.action("Banpic")->trigger();
        // The literal is split because a hex escape takes in every hex digit after it: unsplit,
        // the B and a of "BanD" would become part of the escape.
        QVERIFY(bob->waitFor("\xB6"
                             "BanD\xB6"));
        QVERIFY(bob->waitForClose());

        TestClient again;
        again.setClosesWhenTold(true);
        QVERIFY(again.connectTo(f.port()));
        QVERIFY(again.waitFor("\xB6SBan\xB6"));

        ModalDriver driver;
        QStringList listed;
        QStringList told;
        driver.onModal<DlgBans>([&](DlgBans *d) {
            QObject::connect(d, &DlgBans::told, d, [&told](const QString &text) { told << text; });
            for (int i = 0; i < d->list()->count(); ++i)
                listed << d->list()->item(i)->text();
            // The first entry is selected as the dialog opens, so a screen
            // reader says it; Unban lifts it and says so.
            d->unbanButton()->click();
            // The count after the unban joins the same list, so the expected "0" means that the
            // one entry was taken out.
            listed << QString::number(d->list()->count());
            // Nothing left: Unban says that too, rather than nothing.
            d->unbanButton()->click();
            d->okButton()->click();
        });
        f.action("Command3")->trigger();
        QVERIFY2(driver.missed().isEmpty(), qPrintable(driver.missed().join(',')));
        QCOMPARE(listed, QStringList({"1) bob - 127.0.0.1", "0"}));
        QCOMPARE(told, QStringList({"Unbanned bob - 127.0.0.1", "Nobody is banned"}));

        // The same address again: this shows that the unban reached admission and not just the
        // dialog's list.
        TestClient *back = f.connectClient();
        QVERIFY(back);
    }

    void opAndDeopFromThePanel()
    {
        SwinFixture f([](ServerSettings &s) {
            s.OperatorsEnabled = "1";
            s.OperatorPassword = "s3cret";
        });
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        QVERIFY(alice);
        const int slot = f.slotOf(alice);
        select(f, alice);
        QVERIFY(f.action("Oppic")->isVisible());

        f.action("Oppic")->trigger();
        QVERIFY(alice->waitFor("\xB6Op4U\xB6"));
        QCOMPARE(f.core().slotTable().at(slot).nameColour, f.settings.colour(ServerSettings::Colour::Operator));
        // Oppic and DeopPic take turns: the one that fits the selected user's status is visible.
        // isVisible() on an action is its own property and does not need the window on the screen.
        QVERIFY(f.action("DeopPic")->isVisible() && !f.action("Oppic")->isVisible());

        f.action("DeopPic")->trigger();
        QVERIFY(alice->waitFor("\xB6"
                               "DeOp\xB6"));
        QCOMPARE(f.core().slotTable().at(slot).status, SlotStatus::NonOp);
        QVERIFY(!f.action("DeopPic")->isVisible() && f.action("Oppic")->isVisible());
    }

    void opIsRefusedWhileOperatorsAreOff()
    {
        SwinFixture f; // OperatorsEnabled "0"
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        QVERIFY(alice);
        select(f, alice);
        const qsizetype mark = alice->mark();
        f.action("Oppic")->trigger();
        QVERIFY(f.window().paneFeed().plainText().endsWith("*** Operator Status Not Available\r\n"));
        QVERIFY(f.action("Oppic")->isVisible());
        QCOMPARE(f.core().slotTable().at(f.slotOf(alice)).status, SlotStatus::NonOp);
        // Proving that nothing came means letting the wait run out, so it is given the short limit
        // of 300.
        QVERIFY(!alice->waitFor("\xB6Op4U\xB6", mark, 300));
    }

    void beepReachesWhomTheDialogNames_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("aliceBeeped");
        QTest::addColumn<bool>("bobBeeped");

        // In the "user" row the handler changes nothing and accepts the dialog as it opened, so it
        // tests the preset.
        QTest::newRow("the selected user, preset") << "user" << true << false;
        QTest::newRow("all users") << "all" << true << true;
        QTest::newRow("cancelled: nobody") << "cancel" << false << false;
    }

    void beepReachesWhomTheDialogNames()
    {
        QFETCH(QString, choice);
        QFETCH(bool, aliceBeeped);
        QFETCH(bool, bobBeeped);

        SwinFixture f;
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        TestClient *bob = f.connectNamed("bob");
        QVERIFY(alice && bob);
        select(f, alice);
        const qsizetype aliceMark = alice->mark();
        const qsizetype bobMark = bob->mark();

        ModalDriver driver;
        QString preset;
        driver.onModal<DlgBeep>([&](DlgBeep *d) {
            preset = d->nameBox()->text();
            if (choice == "cancel")
                return d->cancelButton()->click();
            if (choice == "all")
                d->allOption()->setChecked(true);
            d->okButton()->click();
        });
        f.action("beeppic")->trigger();
        QVERIFY(driver.missed().isEmpty());
        QCOMPARE(preset, QString("alice"));
        // Expected in all three rows, the cancelled one included, as the check does not depend on
        // the choice.
        QVERIFY(f.window().paneFeed().plainText().endsWith("*** Sent Wake Up Call\r\n"));

        const QByteArray wake = "\xE4\xE4WAK3\xE4\xE4";
        // A marker line after the call shows when everything before it has come.
        f.core().controls().sendOperatorLine("done");
        QVERIFY(alice->waitFor("<Server> done", aliceMark));
        QVERIFY(bob->waitFor("<Server> done", bobMark));
        // Both markers have arrived, so these look at what is already there and need no wait, for
        // the absent call as well as the present one.
        QCOMPARE(alice->hasReceived(wake, aliceMark), aliceBeeped);
        QCOMPARE(bob->hasReceived(wake, bobMark), bobBeeped);
    }

    void beepNameBoxRefusesSpacesAndLongNames()
    {
        DlgBeep beep("alice");
        QLineEdit *box = beep.nameBox();
        box->clear();
        // Twelve keys: the two spaces are refused, which leaves the ten letters a to j, and the
        // box stops at eight, abcdefgh.
        QTest::keyClicks(box, "a b cdefghij");
        QCOMPARE(box->text(), QString("abcdefgh"));
        QVERIFY(beep.userOption()->isChecked());
        QVERIFY(beep.okButton()->isDefault());
    }

    void beepWithoutAnySlotShowsNoDialog()
    {
        SwinFixture f;
        // A dialog that opens after all is closed by the driver and noted, so
        // the test fails instead of hanging in it.
        ModalDriver driver;
        driver.onModal<QDialog>([](QDialog *d) { d->reject(); });
        f.action("beeppic")->trigger();
        // No slot was made in this fixture, so the action has to end at the pane's note without
        // opening a dialog.
        QVERIFY2(driver.seen().isEmpty(), qPrintable(driver.seen().join(',')));
        QVERIFY(f.window().paneFeed().plainText().endsWith("*** No Users To Beep\r\n"));
    }

    void messageGoesToTheUserNamed()
    {
        SwinFixture f;
        TestClient *alice = startWithSelected(f, "alice");
        QVERIFY(alice);
        const qsizetype mark = alice->mark();

        ModalDriver driver;
        QString preset;
        driver.onModal<DlgMsg>([&](DlgMsg *d) {
            preset = d->recipientBox()->text();
            d->contentsBox()->setPlainText("line one\nline two");
            d->okButton()->click();
        });
        f.action("MsgPic")->trigger();
        QVERIFY(driver.missed().isEmpty());
        QCOMPARE(preset, QString("alice"));
        // The line break typed as \n goes out as \r\n; the pane below gets the same two lines, the
        // second with the continuation mark in front.
        QVERIFY(alice->waitFor("\xB6NMsg\xB6Msg From Server : line one\r\nline two", mark));
        // The pane shows the second line as the message's continuation.
        QVERIFY(f.window().paneFeed().plainText().endsWith("Msg To alice: line one\r\n" + LineBreaks::ContinuationMark
                                                           + "line two\r\n"));
    }

    // The operator's input line: a paste the wire cannot carry stays in it,
    // the pane names what cannot go, and nothing reaches the users.
    void inputLineKeepsALineTheWireCannotCarry()
    {
        SwinFixture f;
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        QVERIFY(alice);
        const qsizetype mark = alice->mark();

        auto *send = f.window().findChild<QLineEdit *>("TxtSend");
        // One character beyond the 16-bit range, which QString stores as two units, and two within
        // it. The note must name the first as one character, U+1F44D, and not as its halves.
        const QString pasted = QStringLiteral("thumbs \U0001F44D and \u4E2D\u6587 ok");
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(send, QKeySequence::Paste);
        QTest::keyClick(send, Qt::Key_Return);
        QCOMPARE(send->text(), pasted);
        QVERIFY2(f.window().paneFeed().plainText().endsWith(
                     QStringLiteral("*** Not Sent: These Characters Cannot Be Sent: \U0001F44D (U+1F44D), \u4E2D "
                                    "(U+4E2D), \u6587 (U+6587).\r\n")),
                 qPrintable(f.window().paneFeed().plainText()));

        send->setText("done");
        QTest::keyClick(send, Qt::Key_Return);
        QVERIFY(send->text().isEmpty());
        // This line also serves as a marker: once it is in, anything sent from the earlier attempt
        // would be in as well, so the next check can conclude from absence.
        QVERIFY(alice->waitFor("<Server> done", mark));
        QVERIFY(!alice->hasReceived("thumbs", mark));
    }

    // The message and beep dialogs: OK with a character the wire cannot
    // carry names it and keeps the dialog open; changed, it goes as usual.
    void dialogsRefuseWhatTheWireCannotCarry_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("message text") << "MsgPic"
                                      << "Text2" << QStringLiteral("\U0001F44D ok") << "ok"
                                      << QByteArray("\xB6NMsg\xB6Msg From Server : ok");
        // Here the message text is not under test, so the handler fills in "hi", which is what
        // must arrive once the recipient is changed to alice.
        QTest::newRow("message recipient")
            << "MsgPic"
            << "Text1" << QStringLiteral("alic\u0113") << "alice" << QByteArray("\xB6NMsg\xB6Msg From Server : hi");
        QTest::newRow("beep name") << "beeppic"
                                   << "Text1" << QStringLiteral("alic\u0113") << "alice"
                                   << QByteArray("\xE4\xE4WAK3\xE4\xE4");
    }
    void dialogsRefuseWhatTheWireCannotCarry()
    {
        QFETCH(QString, picture);
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, changed);
        QFETCH(QByteArray, received);
        SwinFixture f;
        TestClient *alice = startWithSelected(f, "alice");
        QVERIFY(alice);
        const qsizetype mark = alice->mark();

        QString note;
        bool stayedOpen = false;
        // Works on the dialog as a plain QWidget, so that one handler serves both classes. Results
        // are kept in variables and checked after the trigger, since a failing QVERIFY in here
        // would leave just the lambda, with the dialog still open.
        ModalDriver::onNext([&](QWidget *modal) {
            if (auto *message = modal->findChild<QPlainTextEdit *>("Text2"); message && box != u"Text2")
                message->setPlainText("hi");
            QWidget *target = modal->findChild<QWidget *>(box);
            // A recipient or name box opens with alice in it; without clearing, the paste would be
            // added to that text.
            if (auto *line = qobject_cast<QLineEdit *>(target))
                line->clear();
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(target, QKeySequence::Paste);
            QPushButton *ok = nullptr;
            // The OK button is found as the dialog's default button, which needs no knowledge of
            // the dialog's class.
            for (QPushButton *button : modal->findChildren<QPushButton *>())
                ok = button->isDefault() ? button : ok;
            {
                // The note appears inside the click, so the driver that closes it must be ready
                // before. The block ends it before the second OK.
                ModalDriver notes;
                notes.closeEvery(modal);
                ok->click();
                // value() gives an empty default where there is no entry, so a missing note fails
                // the comparison below and not the index.
                note = notes.closed().value(0).value(1);
            }
            // Read before the second OK, which is expected to close the dialog.
            stayedOpen = modal->isVisible();
            if (auto *line = qobject_cast<QLineEdit *>(target))
                line->setText(changed);
            else
                static_cast<QPlainTextEdit *>(target)->setPlainText(changed);
            ok->click();
        });
        f.action(picture.toLatin1().constData())->trigger();
        QVERIFY(alice->waitFor(received, mark));
        QVERIFY(stayedOpen);
        QVERIFY2(note.startsWith("These characters cannot be sent: "), qPrintable(note));
        // A question mark is what a conversion to 8 bits commonly puts for a character it cannot
        // hold; none of the changed texts has one, so finding it would mean that the first text
        // went out.
        QVERIFY(!alice->hasReceived("?", mark));
    }

    // Each menu entry and toolbar picture, and what shows that it ran.
    void everyEntryReachesItsHandler_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("outcome");

        // The outcome is either a word that the test turns into its own check, such as "starts",
        // or the class name of the dialog expected, with its namespace as the meta-object gives
        // it.
        QTest::newRow("File Start/Stop") << "mnuStartStop"
                                         << "&Start/Stop Server"
                                         << "starts";
        QTest::newRow("File Exit") << "mnuExit"
                                   << "&Exit"
                                   << "exits";
        QTest::newRow("Tools Msg Users") << "mnumsguser"
                                         << "&Msg Users"
                                         << "ServerUi::DlgMsg";
        QTest::newRow("Tools Beep Users") << "mnuwakey"
                                          << "&Beep Users"
                                          << "ServerUi::DlgBeep";
        QTest::newRow("Tools Hide/Show Users") << "mnuHideShow"
                                               << "&Hide/Show Users"
                                               << "hides";
        QTest::newRow("Tools Clear Chat") << "mnuClear"
                                          << "&Clear Chat"
                                          << "clears";
        QTest::newRow("Tools Options") << "mnuOptions"
                                       << "&Options"
                                       << "ServerUi::FrmOpt";
        QTest::newRow("Help Help") << "mnuHelp"
                                   << "H&elp"
                                   << "help";
        QTest::newRow("Help About") << "mnuAbout"
                                    << "&About"
                                    << "AboutBox";
        QTest::newRow("picture Clear Chat") << "clspic"
                                            << "Clear Chat"
                                            << "clears";
        QTest::newRow("picture Change Options") << "optpic"
                                                << "Change Options"
                                                << "ServerUi::FrmOpt";
        QTest::newRow("picture Unban Banned Users") << "Command3"
                                                    << "Unban Banned Users"
                                                    << "ServerUi::DlgBans";
        QTest::newRow("picture View Help") << "helppic"
                                           << "View Help"
                                           << "help";
        QTest::newRow("picture Beep Users") << "beeppic"
                                            << "Beep Users"
                                            << "ServerUi::DlgBeep";
        QTest::newRow("picture Message Selected User") << "MsgPic"
                                                       << "Message Selected User"
                                                       << "ServerUi::DlgMsg";
    }

    void everyEntryReachesItsHandler()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QFETCH(QString, outcome);

        SwinFixture f;
        // The exit row checks that the window is no longer visible, which means something just if
        // it was shown first.
        f.window().show();
        f.core().slotTable().createSlot(); // someone to beep
        f.window().pane().append("something said\r\n");
        QAction *action = f.action(entry.toLatin1().constData());
        QVERIFY(action);
        QCOMPARE(action->text(), caption);

        ModalDriver driver;
        QString shown;
        const auto closeIt = [&shown](QDialog *d) {
            shown = d->metaObject()->className();
            d->reject();
        };
        // A handler is set up only for rows that expect a dialog, before the trigger that opens
        // it; the word outcomes match none of these branches.
        if (outcome == "ServerUi::DlgMsg")
            driver.onModal<DlgMsg>(closeIt);
        else if (outcome == "ServerUi::DlgBeep")
            driver.onModal<DlgBeep>(closeIt);
        else if (outcome == "ServerUi::FrmOpt")
            driver.onModal<FrmOpt>(closeIt);
        else if (outcome == "AboutBox")
            driver.onModal<AboutBox>(closeIt);
        else if (outcome == "ServerUi::DlgBans")
            driver.onModal<DlgBans>(closeIt);

        action->trigger();

        if (outcome == "starts") {
            // The fixture sets ShowPortDialog to "0", so the start goes straight to listening
            // without a prompt.
            QVERIFY(f.core().chatServer().isListening());
        } else if (outcome == "exits") {
            QVERIFY(f.window().exitStepsDone());
            QVERIFY(!f.window().isVisible());
        } else if (outcome == "hides") {
            QVERIFY(!f.window().usersShown());
        } else if (outcome == "clears") {
            QCOMPARE(f.window().paneFeed().plainText(), QString());
        } else if (outcome == "help") {
            // The help window is a top-level window of its own, closed with
            // the main window.
            const QWidgetList tops = QApplication::topLevelWidgets();
            // The viewer is looked for among the application's top-level windows, not the main
            // window's children; it must be visible and on the topic asked for, not merely exist.
            QVERIFY(std::any_of(tops.begin(), tops.end(), [](QWidget *w) {
                auto *viewer = qobject_cast<HelpViewer *>(w);
                return viewer && viewer->isVisible()
                       && viewer->currentPage() == HelpViewer::topicUrl("parlinos.hlp", 2);
            }));
        } else {
            // Fails first when the dialog did not come, which tells more than comparing an empty
            // class name.
            QVERIFY2(driver.missed().isEmpty(), qPrintable(driver.missed().join(',')));
            QCOMPARE(shown, outcome);
        }
    }
};

QTEST_MAIN(SwinActionsTest)
#include "tst_swin_actions.moc"
