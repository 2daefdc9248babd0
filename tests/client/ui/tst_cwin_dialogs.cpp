/*
 * Drives the client's dialogs as a user would and checks what they leave behind: settings, lines
 * in the chat pane, and the bytes a fake server receives. Most tests set a handler with
 * ModalDriver::onNext, then activate a picture or menu entry; the handler fills in and closes the
 * dialog while that call is still running. The checks after the call read what the handler stored
 * through its captures. Where a server is needed, joinServer first empties its received text, so a
 * later comparison sees the dialog's command alone. The splash, and a few dialogs with rules of
 * their own, are built directly without the main window.
 */
#include "client/ui/clientlayout.h"
#include "client/ui/dlgbeep.h"
#include "client/ui/dlgconnect.h"
#include "client/ui/dlgmsg.h"
#include "client/ui/dlgname.h"
#include "client/ui/startupsplash.h"
#include "common/core/shippedpassword.h"
#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "common/ui/boundedplaintextedit.h"
#include "tests/client/ui/cwinfixture.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>

using ClientUi::DlgBeep;
using ClientUi::DlgConnect;
using ClientUi::DlgMsg;
using ClientUi::DlgName;
using ClientUi::FrmClient;
using ClientUi::StartUpSplash;
namespace ClientLayout = ClientUi::ClientLayout;

// A handler must be set before the action that opens its dialog. The action comes back only when
// the dialog has closed, so a handler set afterwards would be too late to close it.
class DialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and data row. Load reads the settings from the working
    // folder, so a leftover setup.cfg would change the modes, ports and names the tests start
    // from.
    void init() { removeSetupFile(); }

    // ---- connect dialog

    void connectDialogHeightFollowsTheChoice_data()
    {
        // Each row gives the stored mode and whether the dialog should then open on the connect
        // option. That one flag decides the expected height and whether the address box shows.
        QTest::addColumn<QString>("connectMode");
        QTest::addColumn<bool>("connecting");
        QTest::newRow("Client") << "Client" << true;
        QTest::newRow("Server") << "Server" << false;
    }
    void connectDialogHeightFollowsTheChoice()
    {
        QFETCH(QString, connectMode);
        QFETCH(bool, connecting);
        const int connectHeight = ClientLayout::pixels(1830);
        const int waitHeight = ClientLayout::pixels(1350);

        DlgConnect dialog(connectMode, QStringLiteral("127.1.2.3"));
        // The dialog must be shown before the checks below, because isVisible() is false for a
        // child of a window that is not on the screen.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Connect As..."));
        QCOMPARE(dialog.connectOption()->isChecked(), connecting);
        QCOMPARE(dialog.waitOption()->isChecked(), !connecting);
        QCOMPARE(dialog.height(), connecting ? connectHeight : waitHeight);
        QCOMPARE(dialog.addressBox()->isVisible(), connecting);
        // The address is kept even in the waiting form, where the box that holds it is hidden.
        QCOMPARE(dialog.address(), QStringLiteral("127.1.2.3"));
        QVERIFY(dialog.okButton()->isDefault());

        // The controls still fit the shorter window.
        for (QWidget *control :
             {static_cast<QWidget *>(dialog.okButton()), static_cast<QWidget *>(dialog.waitOption())})
            QVERIFY(dialog.rect().contains(control->geometry()));

        // Both rows go through the same two clicks. Starting from "Client" the first click shrinks
        // the window and the second grows it back; starting from "Server" the first click changes
        // nothing, which shows that choosing the current option again is harmless to the layout.
        QTest::mouseClick(dialog.waitOption(), Qt::LeftButton);
        QCOMPARE(dialog.height(), waitHeight);
        QVERIFY(!dialog.addressBox()->isVisible());
        QTest::mouseClick(dialog.connectOption(), Qt::LeftButton);
        QCOMPARE(dialog.height(), connectHeight);
        QVERIFY(dialog.addressBox()->isVisible());
        QVERIFY(dialog.rect().contains(dialog.addressBox()->geometry()));
    }

    // A server found brings its port, and the dialog shows it.
    void connectDialogShowsThePortOfAServerFound()
    {
        WindowFixture f;
        f.settings().PortNumber = QStringLiteral("1001");
        // Stands in for a search that found a server on port 2345. The slot runs inside the
        // button's click, so the label can be read again on the very next line of the handler.
        connect(&f.w(), &ClientUi::FrmClient::findServersRequested, this,
                [&f](DlgConnect &) { f.settings().PortNumber = QStringLiteral("2345"); });
        QStringList shown;
        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<DlgConnect *>(modal);
            shown.append(dialog->portLabel()->text());
            dialog->findServersButton()->click();
            shown.append(dialog->portLabel()->text());
            // The address box carries the port as its accessible description too, so a screen
            // reader hears the new port and not the one the dialog opened with.
            shown.append(dialog->addressBox()->accessibleDescription());
            dialog->cancelButton()->click();
        });
        f.activate(QStringLiteral("mnuCon"));
        // In order: the label before the search, the label after it, and the description after it.
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(shown, (QStringList{"Port 1001", "Port 2345", "Port 2345"}));
    }

    void connectDialogOkStartsTheChosenSession()
    {
        FakeChatServer server;
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.settings().PortNumber = server.portText();
        // The stored mode is the opposite of what the handler chooses, so "Client" in the settings
        // afterwards can only have come from the dialog's OK.
        f.settings().ConnectMode = QStringLiteral("Server");

        QString portShown;
        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<DlgConnect *>(modal);
            QTest::mouseClick(dialog->connectOption(), Qt::LeftButton);
            // A hidden label gives an empty string, so the comparison below fails both for a wrong
            // port and for a port that is not on view.
            portShown = dialog->portLabel()->isVisible() ? dialog->portLabel()->text() : QString();
            dialog->addressBox()->setText(QStringLiteral("127.0.0.1"));
            dialog->okButton()->click();
        });
        f.activate(QStringLiteral("mnuCon"));
        // The port goes with the address.
        QCOMPARE(portShown, QStringLiteral("Port ") + server.portText());
        QCOMPARE(f.settings().ConnectMode, QStringLiteral("Client"));
        QCOMPARE(f.settings().RemoteAddress, QStringLiteral("127.0.0.1"));
        // The count is polled because the connection crosses the loopback and arrives only while
        // events are processed.
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(), 1, kWaitMs);
        QVERIFY(!f.w().picture(ChatSession::Picture::dc)->isHidden());

        // Connected: the menu entry says so instead of opening the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(f.w().session().isConnected(), kWaitMs);
        // No handler is set for this activation. The entry has to write its line and return; a
        // dialog opened here would have nobody to close it.
        f.activate(QStringLiteral("mnuCon"));
        QVERIFY(f.pane().plainText().contains(QStringLiteral("*** You Are Connected, Disconnect First.")));

        // Waiting instead, after the connection is gone.
        f.activate(QStringLiteral("dc"));
        // The session has to listen itself this time, so it needs a port that is still free.
        f.settings().PortNumber = QString::number(unusedPort());
        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<DlgConnect *>(modal);
            QTest::mouseClick(dialog->waitOption(), Qt::LeftButton);
            dialog->okButton()->click();
        });
        f.activate(QStringLiteral("mnuCon"));
        QCOMPARE(f.settings().ConnectMode, QStringLiteral("Server"));
        // Choosing to wait leaves state() at 2; in connectDialogCancelChangesNothing, where no
        // session starts, it stays 0.
        QCOMPARE(f.w().session().state(), 2);
    }

    void connectDialogCancelChangesNothing()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        // All the fields are compared as one list, so a change to any of them is noticed, not just
        // to the mode and address edited below.
        const QStringList before = f.settings().fields();
        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<DlgConnect *>(modal);
            // Both the mode and the address are changed before Cancel, so a dialog that wrote
            // either one straight into the settings would be caught.
            QTest::mouseClick(dialog->waitOption(), Qt::LeftButton);
            dialog->addressBox()->setText(QStringLiteral("127.0.0.9"));
            dialog->cancelButton()->click();
        });
        f.activate(QStringLiteral("mnuCon"));
        QCOMPARE(f.settings().fields(), before);
        QCOMPARE(f.w().session().state(), 0);
    }

    void findServersHandsTheDialogToWhoeverSearches()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        // The port and mode are set so that nothing is there to answer and the dialog opens in its
        // waiting form, away from any real server.
        f.settings().PortNumber = QString::number(unusedPort());
        f.settings().ConnectMode = QStringLiteral("Server");

        // Nobody searching: the button does nothing.
        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<DlgConnect *>(modal);
            // With no slot connected, the signal goes nowhere and the dialog must still be open
            // and usable for the Cancel that follows. This part has to run before the connect
            // below, which lasts as long as the window.
            dialog->findServersButton()->click();
            dialog->cancelButton()->click();
        });
        f.activate(QStringLiteral("mnuCon"));

        // The slot is handed the open dialog itself. The address goes into the dialog, while the
        // port goes straight into the settings.
        connect(&f.w(), &FrmClient::findServersRequested, this, [&](DlgConnect &dialog) {
            dialog.setAddress(QStringLiteral("127.0.0.1"));
            f.settings().PortNumber = QStringLiteral("1234");
        });
        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<DlgConnect *>(modal);
            dialog->findServersButton()->click();
            QCOMPARE(dialog->address(), QStringLiteral("127.0.0.1"));
            dialog->cancelButton()->click();
        });
        f.activate(QStringLiteral("mnuCon"));
        // The port stays although the dialog was cancelled, because the search wrote it into the
        // settings and Cancel does not take that back.
        QCOMPARE(f.settings().PortNumber, QStringLiteral("1234"));
    }

    void portInUseShowsTheErrorBeforeTheSessionEnds()
    {
        QTcpServer taken;
        // Port 0 lets the system pick a free port. The socket stays open until the test ends, so
        // the window's own attempt to listen on that port must fail.
        QVERIFY(taken.listen(QHostAddress::Any, 0));
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.settings().PortNumber = QString::number(taken.serverPort());

        QStringList seen;
        QString paneUnderError;
        ModalDriver::onNext([&](QWidget *modal) {
            seen.append(modal->windowTitle());
            for (QLabel *label : modal->findChildren<QLabel *>())
                seen.append(label->text());
            // The pane is read while the error box is still up. Reading it only after activate
            // returned could not tell whether the session ended before or after the user saw the
            // error.
            paneUnderError = f.pane().plainText();
            modal->close();
        });
        f.activate(QStringLiteral("listen"));
        // The title comes first and then the text of every label found, so the comparison also
        // demands that the box holds exactly one label.
        QCOMPARE(seen, (QStringList{"Error", "Port Is In Use."}));
        QVERIFY(!paneUnderError.contains(QStringLiteral("*** Disconnected.")));
        // The same line that was absent under the error box must be there now: closing the box is
        // what lets the session end.
        QVERIFY(f.pane().plainText().contains(QStringLiteral("*** Disconnected.")));
    }

    // ---- the command dialogs over a server connection

    void commandDialogsSendTheirCommand_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text1");  // the name or password box
        QTest::addColumn<QString>("text2");  // the message box
        QTest::addColumn<QString>("option"); // a radio button to choose
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("paneLine");

        QTest::newRow("message") << "picmsg"
                                 << "bob"
                                 << "hi there"
                                 << ""
                                 << "/msg bob hi there"
                                 << "Msg To bob: hi there";
        // The command is built even with no name, and the space on each side of the missing name
        // stays, which is why "/msg" is followed by two spaces.
        QTest::newRow("message without recipient") << "picmsg"
                                                   << ""
                                                   << "hi"
                                                   << ""
                                                   << "/msg  hi"
                                                   << "Msg To : hi";
        QTest::newRow("password") << "picop"
                                  << "s3cret"
                                  << ""
                                  << ""
                                  << "/op s3cret"
                                  << "*** Submitted Operator Password";
        QTest::newRow("kick") << "pickick"
                              << "bob"
                              << ""
                              << ""
                              << "/kick bob"
                              << "*** Attempting To Kick bob";
        // The dialog is the one the plain kick uses; the second radio button alone turns "/kick
        // bob" into "/ban bob" and changes the line in the pane.
        QTest::newRow("kick and ban") << "pickick"
                                      << "bob"
                                      << ""
                                      << "Option1_2"
                                      << "/ban bob"
                                      << "*** Attempting To Kick/Ban bob";
        QTest::newRow("name") << "newname"
                              << "Zed"
                              << ""
                              << ""
                              << "/nick Zed"
                              << "*** Changed Name To Zed";
        QTest::newRow("beep a user") << "picbeep"
                                     << "bob"
                                     << ""
                                     << ""
                                     << "ääWAK3ääbob"
                                     << "*** Sent Wake Up Call";
        // The name box still says bob, but the chosen option wins: the call goes to "Server" and
        // the name is ignored.
        QTest::newRow("beep the server") << "picbeep"
                                         << "bob"
                                         << ""
                                         << "BeepOpt_1"
                                         << "ääWAK3ääServer"
                                         << "*** Sent Wake Up Call";
        // Opened from the menu and not from the picture, so the rows cover both ways to the beep
        // dialog.
        QTest::newRow("beep everybody") << "mnuwakey"
                                        << ""
                                        << ""
                                        << "BeepOpt_2"
                                        << "ääWAK3ääall"
                                        << "*** Sent Wake Up Call";
    }
    void commandDialogsSendTheirCommand()
    {
        QFETCH(QString, picture);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(QString, option);
        QFETCH(QString, sent);
        QFETCH(QString, paneLine);

        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome"));
        WindowFixture f;
        QVERIFY(f.w().Load());
        // Returns once the session has sent its "/nick" and that has been cleared. Without this
        // the name announcement would be mixed into the text compared below.
        QVERIFY(f.joinServer(server));

        ModalDriver::onNext([&](QWidget *modal) {
            // Not every dialog has both boxes, so one handler serves all rows by filling only what
            // it finds. The radio button and OK are not tested for null: a row that names an
            // option relies on the dialog having it.
            if (auto *box = modal->findChild<QLineEdit *>(QStringLiteral("Text1")))
                box->setText(text1);
            if (auto *box = modal->findChild<QPlainTextEdit *>(QStringLiteral("Text2")))
                box->setPlainText(text2);
            if (!option.isEmpty())
                modal->findChild<QRadioButton *>(option)->setChecked(true);
            modal->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        f.activate(picture);
        // The whole received text is compared, so a second command or a stray character fails the
        // row as surely as a missing one.
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), sent, kWaitMs);
        QVERIFY2(f.pane().plainText().contains(paneLine + QStringLiteral("\r\n")), qPrintable(f.pane().plainText()));
        // Submitting a password also stores it in the settings, for the dialog to offer the next
        // time.
        if (picture == QStringLiteral("picop"))
            QCOMPARE(f.settings().OperatorPassword, text1);
    }

    // Text pasted into a dialog with characters the wire cannot carry is not
    // sent changed: OK names them, the dialog stays open with the box that
    // holds them in focus, and once changed the command goes as usual.
    void commandDialogsRefuseWhatTheWireCannotCarry_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("box"); // the box pasted into
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("sent");
        // Holds an emoji, which takes two UTF-16 units, and two Chinese characters among ordinary
        // text, so the refusal has to cope with surrogate pairs as well as with single units.
        const QString thumbs = QStringLiteral("thumbs \U0001F44D and \u4E2D\u6587 ok");
        QTest::newRow("message text") << "picmsg"
                                      << "Text2" << thumbs << "thumbs up"
                                      << "/msg bob thumbs up";
        // The o with diaeresis stays in the changed text and is sent as it is. Only the snowman is
        // refused, so the test is what the wire's character set holds, not plain ASCII.
        QTest::newRow("message recipient") << "picmsg"
                                           << "Text1" << QStringLiteral("b\u00f6b\u2603") << "b\u00f6b"
                                           << "/msg b\u00f6b hi";
        QTest::newRow("password") << "picop"
                                  << "Text1" << QStringLiteral("p\u0101ss") << "pass"
                                  << "/op pass";
        QTest::newRow("kick") << "pickick"
                              << "Text1" << QStringLiteral("\u0416enya") << "Zhenya"
                              << "/kick Zhenya";
        QTest::newRow("name") << "newname"
                              << "Text1" << QStringLiteral("Zed\U0001F600") << "Zed"
                              << "/nick Zed";
        QTest::newRow("beep") << "picbeep"
                              << "Text1" << QStringLiteral("b\u00f8b\u2764") << "b\u00f8b"
                              << "\u00e4\u00e4WAK3\u00e4\u00e4b\u00f8b";
    }
    void commandDialogsRefuseWhatTheWireCannotCarry()
    {
        QFETCH(QString, picture);
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, changed);
        QFETCH(QString, sent);

        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome"));
        WindowFixture f;
        QVERIFY(f.w().Load());
        QVERIFY(f.joinServer(server));
        // Kept to show at the end that the corrected name was really taken into the settings.
        const QString nameBefore = f.settings().LocalName;

        QString note;
        bool stayedOpen = false;
        bool focusOnTheBox = false;
        ModalDriver::onNext([&](QWidget *modal) {
            // The box that is not under test gets a harmless value, so the refusal can only come
            // from the other one. These values appear in the expected command: "bob" in "/msg bob
            // thumbs up" and "hi" after the corrected recipient.
            if (auto *recipient = modal->findChild<QLineEdit *>(QStringLiteral("Text1")); recipient && box != u"Text1")
                recipient->setText(QStringLiteral("bob"));
            if (auto *message = modal->findChild<QPlainTextEdit *>(QStringLiteral("Text2")); message && box != u"Text2")
                message->setPlainText(QStringLiteral("hi"));
            QWidget *target = modal->findChild<QWidget *>(box);
            QGuiApplication::clipboard()->setText(pasted);
            // Line boxes may open with a text already in them, such as the current name; without
            // clearing, the paste would be added to it and the row would test a mixture.
            if (auto *line = qobject_cast<QLineEdit *>(target))
                line->clear();
            QTest::keySequence(target, QKeySequence::Paste);
            auto *ok = modal->findChild<QPushButton *>(QStringLiteral("OKButton"));
            {
                // OK opens a note on top of the dialog and does not return until the note is
                // closed. This second driver closes it, and lives only for this block so that it
                // does not touch the dialog itself.
                ModalDriver notes;
                notes.closeEvery(modal);
                ok->click();
                // The note's texts are joined with ": ", which gives the "Cannot Be Sent: These
                // characters..." form checked below. If no note came up, value(0) is an empty list
                // and the check fails without reading past the end.
                note = notes.closed().value(0).join(QStringLiteral(": "));
            }
            // Both are recorded before the text is corrected, since the second OK closes the
            // dialog.
            stayedOpen = modal->isVisible();
            focusOnTheBox = modal->focusWidget() == target;
            if (auto *line = qobject_cast<QLineEdit *>(target))
                line->setText(changed);
            else
                static_cast<QPlainTextEdit *>(target)->setPlainText(changed);
            ok->click();
        });
        f.activate(picture);
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), sent, kWaitMs);
        QVERIFY(stayedOpen);
        QVERIFY(focusOnTheBox);
        QVERIFY2(note.startsWith(QStringLiteral("Cannot Be Sent: These characters cannot be sent: ")),
                 qPrintable(note));
        // The note gives the code point beside each character, which helps where the font cannot
        // draw it.
        QVERIFY2(note.contains(u'(' + QStringLiteral("U+")), qPrintable(note));
        if (picture == u"newname")
            QVERIFY(nameBefore != f.settings().LocalName);
    }

    // The input line: a paste the wire cannot carry stays in it, with a
    // line in the pane naming what cannot go; nothing is sent.
    void inputLineKeepsAPasteTheWireCannotCarry()
    {
        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome"));
        WindowFixture f;
        QVERIFY(f.w().Load());
        QVERIFY(f.joinServer(server));

        QLineEdit &send = f.w().sendLine();
        const QString pasted = QStringLiteral("thumbs \U0001F44D and \u4E2D\u6587 ok");
        // Goes through the clipboard and the paste key, as a user would bring in such characters,
        // rather than setting the text directly.
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(&send, QKeySequence::Paste);
        QTest::keyClick(&send, Qt::Key_Return);
        QCOMPARE(send.text(), pasted);
        // Each refused character is listed once with its code point. The emoji counts as one
        // character, U+1F44D, although the string holds it as two units.
        QVERIFY2(f.pane().plainText().endsWith(
                     QStringLiteral("*** Not Sent: These Characters Cannot Be Sent: \U0001F44D (U+1F44D), \u4E2D "
                                    "(U+4E2D), \u6587 (U+6587).\r\n")),
                 qPrintable(f.pane().plainText()));

        send.setText(QStringLiteral("thumbs up"));
        QTest::keyClick(&send, Qt::Key_Return);
        // An exact match of everything received since joinServer, so it also proves that the
        // refused line did not go out earlier.
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QStringLiteral("thumbs up"), kWaitMs);
    }

    // The message box takes at most one message's text, each line break
    // counting as the CR LF it leaves as; a longer paste is refused whole and
    // a note says why.
    void aPasteIntoTheMessageMustFitOneMessage_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("taken");
        const int longest = int(Wire::MaxTextLength);
        QTest::newRow("the longest message") << QString(longest, 'x') << true;
        QTest::newRow("one more than fits") << QString(longest + 1, 'x') << false;
        // With the limit of 32767 named in the note, this is 32766 letters and one line break. The
        // string is 32767 characters long and would fit by a plain count, but the break leaves as
        // two, which makes 32768, one too many.
        QTest::newRow("a line break counts twice") << QString(longest - 1, 'x') + '\n' << false;
    }
    void aPasteIntoTheMessageMustFitOneMessage()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, taken);
        DlgMsg dialog(QStringLiteral("bob"));
        dialog.show();
        dialog.messageBox()->setPlainText(QStringLiteral("hi"));
        // The paste replaces the selected "hi", so a text of exactly the greatest length must be
        // taken: the two characters that give way may not be counted against it. A refused paste
        // has to leave them in place.
        dialog.messageBox()->selectAll();
        QGuiApplication::clipboard()->setText(pasted);

        QString note;
        // The handler is set only when a note is due, so that it is not left waiting for some
        // later dialog in the rows where the paste is taken.
        if (!taken) {
            ModalDriver::onNext(
                [&](QWidget *modal) {
                    note = modal->windowTitle() + ": " + modal->findChild<QLabel *>()->text();
                    modal->findChild<QPushButton *>()->click();
                },
                &dialog);
        }
        QTest::keySequence(dialog.messageBox(), QKeySequence::Paste);
        // The note may come up after the key press has returned, so its text is waited for and not
        // read at once.
        if (!taken)
            QTRY_VERIFY_WITH_TIMEOUT(!note.isEmpty(), kWaitMs);
        // A refused paste must leave the old text whole; cutting the paste down to what fits would
        // fail here.
        QCOMPARE(dialog.messageBox()->toPlainText(), taken ? pasted : QStringLiteral("hi"));
        QCOMPARE(note, taken ? QString()
                             : QStringLiteral("Too Long: Not Pasted: A Message Can Hold At Most 32767 Characters."));
    }

    void cancelledBeepStillSendsTheBareCall()
    {
        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome"));
        WindowFixture f;
        QVERIFY(f.w().Load());
        QVERIFY(f.joinServer(server));
        ModalDriver::onNext(
            [](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click(); });
        // Cancel gives no target, yet the call still goes out, as the bare prefix without the
        // "bob", "Server" or "all" that OK would put after it.
        f.activate(QStringLiteral("picbeep"));
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QStringLiteral("ääWAK3ää"), kWaitMs);
    }

    void notConnectedDialogsSendNothingButKeepThePassword()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        ModalDriver::onNext([](QWidget *modal) {
            modal->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("newpass"));
            modal->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        f.activate(QStringLiteral("picop"));
        // The password is stored even though there is no session to submit it to.
        QCOMPARE(f.settings().OperatorPassword, QStringLiteral("newpass"));
        // The whole pane is compared, so a line claiming that the password was submitted would
        // fail the test.
        QCOMPARE(f.pane().plainText(), QStringLiteral("*** Not Connected\r\n"));
    }

    // The password dialog offers the password last submitted, but never the
    // one every copy ships with: one press of OK would hand it to any server.
    void thePasswordDialogNeverOffersTheShippedPassword_data()
    {
        // Each row pairs the password in the settings with the one the box should show. Only the
        // shipped one makes the two differ.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("offered");
        QTest::newRow("the shipped one") << ShippedOperatorPassword << QString();
        QTest::newRow("the user's own") << QStringLiteral("Tr0ubador") << QStringLiteral("Tr0ubador");
        QTest::newRow("none") << QString() << QString();
    }
    void thePasswordDialogNeverOffersTheShippedPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, offered);
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.settings().OperatorPassword = stored;
        // Starts as a text no row expects. Without it, the rows that expect an empty box would
        // pass even if no dialog had opened.
        QString shown = QStringLiteral("<no dialog>");
        ModalDriver::onNext([&shown](QWidget *modal) {
            shown = modal->findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
            modal->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        });
        f.activate(QStringLiteral("picop"));
        QCOMPARE(shown, offered);
        // Leaving the box blank affects only what is offered: the stored password must survive
        // opening the dialog and cancelling it.
        QCOMPARE(f.settings().OperatorPassword, stored);
    }

    void dialogsOfferTheSelectedName_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::newRow("message") << "picmsg";
        QTest::newRow("kick") << "pickick";
        QTest::newRow("beep") << "picbeep";
    }
    void dialogsOfferTheSelectedName()
    {
        QFETCH(QString, picture);
        FakeChatServer server(QStringLiteral("¶Text¶<bob> hello"));
        WindowFixture f;
        QVERIFY(f.w().Load());
        // The greeting is itself the chat line this test needs, so connectTo and a wait for that
        // line are enough; nothing sent to the server is looked at here.
        QVERIFY(f.connectTo(server));
        QTRY_VERIFY_WITH_TIMEOUT(f.pane().plainText().contains(QStringLiteral("<bob> hello")), kWaitMs);

        // A successful find gives a cursor with the match selected. Setting it on the pane makes
        // that the user's selection, from which the dialog takes the name; a null cursor means
        // that the text was not found.
        QTextCursor cursor = f.pane().document()->find(QStringLiteral("bob"));
        QVERIFY(!cursor.isNull());
        f.pane().setTextCursor(cursor);

        QString offered;
        ModalDriver::onNext([&](QWidget *modal) {
            offered = modal->findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
            modal->close();
        });
        f.activate(picture);
        QCOMPARE(offered, QStringLiteral("bob"));
    }

    void typedSpacesAreDropped()
    {
        DlgName name(QStringLiteral("Local"));
        QCOMPARE(name.nameBox()->text(), QStringLiteral("Local"));
        name.nameBox()->clear();
        // Nine letters go in with spaces around them and eight come out. The spaces are dropped
        // before they use up any of the length, otherwise fewer letters would fit, and the ninth
        // letter, i, is beyond the limit.
        QTest::keyClicks(name.nameBox(), QStringLiteral(" a b c d e f g h i "));
        QCOMPARE(name.nameBox()->text(), QStringLiteral("abcdefgh"));

        // Braces are needed here: with round brackets the line would declare a function and not
        // create a dialog.
        DlgBeep beep{QString()};
        QVERIFY(beep.userOption()->isChecked());
        QTest::keyClicks(beep.nameBox(), QStringLiteral("b o b"));
        QCOMPARE(beep.nameBox()->text(), QStringLiteral("bob"));
        // With the user option checked, as it is from the start, the target is the name in the
        // box.
        QCOMPARE(beep.target(), QStringLiteral("bob"));
    }

    // ---- splash

    void splashClosesOnAClickOrAfterItsTime()
    {
        StartUpSplash clicked;
        clicked.show();
        // The size is written as the design units over 15, which makes 386 by 283 pixels.
        QCOMPARE(clicked.size(), QSize(5790 / 15, 4245 / 15));
        QCOMPARE(clicked.label()->text(), QStringLiteral("Starting Up."));
        // With a height of 283 the bound works out at 212, so the label's lower edge has to lie in
        // the bottom quarter of the picture.
        QVERIFY(clicked.label()->geometry().bottom() > clicked.height() * 3 / 4);
        QVERIFY(clicked.isTimerRunning());
        // The click lands on the label, a child of the splash, and must close the splash all the
        // same.
        QTest::mouseClick(clicked.label(), Qt::LeftButton);
        QVERIFY(!clicked.isVisible());

        // A click handled while the splash is still being shown: Qt runs
        // pending events then, before a modal loop exists. Before the fix
        // this waited for ever on a closed splash.
        StartUpSplash early;
        QTimer::singleShot(0, &early, [&early] { QTest::mouseClick(early.label(), Qt::LeftButton); });
        // Accepted shows that the early click ended the splash in the usual way. The test hangs or
        // fails here if exec() starts to wait after the click has already been handled.
        QCOMPARE(early.exec(), int(QDialog::Accepted));
        QVERIFY(!early.isVisible());

        StartUpSplash timed;
        timed.show();
        QVERIFY(timed.isVisible());
        // The splash's own time plus the general bound, so a slow machine does not fail the test;
        // a splash that never closes by itself does.
        QTRY_VERIFY_WITH_TIMEOUT(!timed.isVisible(), StartUpSplash::kShowMs + kWaitMs);
    }

    void splashComesBeforeTheMainWindow()
    {
        // Has to come before Load, which reads this file from the working folder. The fixture
        // removes it again when the test ends.
        writeSetupFile([](ClientSettings &s) { s.SplashOn = QStringLiteral("1"); });
        WindowFixture f;
        QString seen;
        // Starts as true so that the check below fails if the handler never ran.
        bool mainShown = true;
        ModalDriver::onNext([&](QWidget *modal) {
            seen = modal->objectName();
            mainShown = f.w().isVisible();
            QTest::mouseClick(modal, Qt::LeftButton);
        });
        // The splash runs inside Load, and the main window is shown only after it has closed. So
        // the handler must find the window hidden, while after Load it is visible.
        QVERIFY(f.w().Load());
        QCOMPARE(seen, QStringLiteral("StartUpSplash"));
        QVERIFY(!mainShown);
        QVERIFY(f.w().isVisible());
    }
};

// The dialogs, the clipboard and the fake server all need the application object and its event
// loop, which this main() sets up before the first test runs.
QTEST_MAIN(DialogsTest)
#include "tst_cwin_dialogs.moc"
