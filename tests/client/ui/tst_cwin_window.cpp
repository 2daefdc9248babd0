/*
 * Drives the client's main window through its controls and input line and checks what can be
 * observed from outside: dialogs, pane text, captions, widget geometry, sound commands, and the
 * setup and log files on disk. Except for the caption flasher, which is tried on a bare widget,
 * the tests work on a fresh WindowFixture, and what they expect at start depends on the setup file
 * that Load() finds. That file is the state tests could pass on to one another, so it is removed
 * before each of them. Anything that answers from inside a blocking call, such as a modal dialog's
 * callback, has to be registered before the call that triggers it. Effects that arrive over a
 * socket or a timer are waited for, the others are read at once.
 */
#include "client/core/clientcore.h"
#include "client/ui/captionflasher.h"
#include "client/ui/clientlayout.h"
#include "common/io/paths.h"
#include "common/net/protocol.h"
#include "common/ui/colours.h"
#include "common/ui/helpviewer.h"
#include "tests/client/ui/cwinfixture.h"

#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using ClientUi::CaptionFlasher;
using ClientUi::FrmClient;
namespace ClientLayout = ClientUi::ClientLayout;

namespace {

// A file that cannot be opened gives an empty string, so a search in the result fails as a plain
// test failure. Latin-1 maps each byte to one character, so decoding cannot fail whatever the log
// holds.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class WindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and again before each data row. Exits write a setup file, and
    // without this the next Load() would start from those settings instead of the defaults.
    void init() { removeSetupFile(); }

    // ---- what the pictures and menu entries start

    void picturesAndMenusOpenTheirDialogs_data()
    {
        // The control is the object name to activate; the dialog and the caption are compared
        // exactly, upper and lower case included.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");

        QTest::newRow("File > Connect") << "mnuCon"
                                        << "dlgConnect"
                                        << "Connect As...";
        QTest::newRow("Tools > Options") << "mnuoptions"
                                         << "frmopt"
                                         << "Parlino Options";
        QTest::newRow("options picture") << "picopt"
                                         << "frmopt"
                                         << "Parlino Options";
        QTest::newRow("name picture") << "newname"
                                      << "dlgName"
                                      << "change";
        QTest::newRow("message picture") << "picmsg"
                                         << "dlgmsg"
                                         << "Send A Message";
        QTest::newRow("password picture") << "picop"
                                          << "frmOp"
                                          << "Password";
        QTest::newRow("kick picture") << "pickick"
                                      << "dlgKick"
                                      << "Kick/Ban";
        QTest::newRow("Help > About") << "mnuabout"
                                      << "dlgabout"
                                      << "About";
    }
    void picturesAndMenusOpenTheirDialogs()
    {
        QFETCH(QString, control);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);

        WindowFixture f;
        QVERIFY(f.w().Load());
        // These stay empty if no dialog opens, so the comparisons below also fail when a control
        // does nothing.
        QString seenName;
        QString seenCaption;
        QWidget *seenParent = nullptr;
        // Registered before activate(), because the dialog is modal: the callback has to note what
        // it sees and close it, or activate() would not come back. The values are copied out since
        // the dialog may be gone afterwards.
        ModalDriver::onNext([&](QWidget *modal) {
            seenName = modal->objectName();
            seenCaption = modal->windowTitle();
            seenParent = modal->parentWidget();
            modal->close();
        });
        f.activate(control);
        QCOMPARE(seenName, dialog);
        QCOMPARE(seenCaption, caption);
        // Only the address is compared. A dialog without the window as its parent would not be
        // kept in front of it.
        QCOMPARE(seenParent, &f.w());
    }

    void picturesAndMenusActOnTheWindow_data()
    {
        // The pane line is a beginning to match, and an empty one skips that check. The side call
        // is matched exactly, and an empty one demands that no side channel was called.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("paneLine");
        QTest::addColumn<QString>("sideCall");

        QTest::newRow("connect picture") << "cmdconnect"
                                         << "*** Connecting To "
                                         << "";
        QTest::newRow("File > Disconnect") << "mnudisconnet"
                                           << "*** Not Connected."
                                           << "";
        // Without a full stop, unlike the Disconnect row: as only the beginning is matched, this
        // also accepts text that goes on after these words.
        QTest::newRow("beep picture") << "picbeep"
                                      << "*** Not Connected"
                                      << "";
        QTest::newRow("Tools > Beep Users") << "mnuwakey"
                                            << "*** Not Connected"
                                            << "";
        QTest::newRow("send-file picture") << "picsndfl"
                                           << ""
                                           << "openSendDialog";
    }
    void picturesAndMenusActOnTheWindow()
    {
        QFETCH(QString, control);
        QFETCH(QString, paneLine);
        QFETCH(QString, sideCall);

        WindowFixture f;
        QVERIFY(f.w().Load());
        // The connect picture makes a real attempt, so it is pointed at this machine and not at
        // whatever address the defaults hold.
        f.settings().PortNumber = QString::number(unusedPort());
        f.settings().RemoteAddress = QStringLiteral("127.0.0.1");
        // Set for the rows that expect no side call too, so that an unexpected call is recorded
        // and fails the row.
        RecordingSideChannels side;
        f.w().setSideChannels(&side);

        f.activate(control);
        if (!paneLine.isEmpty())
            QVERIFY2(f.pane().plainText().startsWith(paneLine), qPrintable(f.pane().plainText()));
        QCOMPARE(side.calls, sideCall.isEmpty() ? QStringList() : QStringList{sideCall});
    }

    void helpOpensTheClientHelpAtItsTopic()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        for (const QString &control : {QStringLiteral("pichelp"), QStringLiteral("mnuContents")}) {
            f.activate(control);
            // The viewer may be a child of the window or a top-level widget of its own, so both
            // places are searched. In the loop the first match is kept and later widgets do not
            // replace it.
            HelpViewer *help = f.w().findChild<HelpViewer *>();
            if (!help) {
                for (QWidget *top : QApplication::topLevelWidgets())
                    help = help ? help : qobject_cast<HelpViewer *>(top);
            }
            QVERIFY(help);
            QVERIFY(help->isVisible());
            QCOMPARE(help->currentPage(), HelpViewer::topicUrl(FrmClient::kHelpFile, FrmClient::kHelpContext));
            // Closed so that the second control has to show the help again. Left open, it would
            // pass the visibility check even if that control did nothing.
            help->close();
        }
    }

    // ---- layout and state

    void toolbarAndStatusFollowTheSession()
    {
        FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome"));
        WindowFixture f;
        QVERIFY(f.w().Load());
        // isHidden() reads the picture's own state. isVisible() would also be false whenever a
        // widget around the picture is not shown.
        auto shown = [&](ChatSession::Picture p) { return !f.w().picture(p)->isHidden(); };
        using P = ChatSession::Picture;
        auto *status = f.find<QLabel>(QStringLiteral("txtstatus"));

        QVERIFY(shown(P::cmdconnect));
        QVERIFY(!shown(P::listen) && !shown(P::dc) && !shown(P::picop) && !shown(P::picmsg) && !shown(P::pickick));
        QCOMPARE(status->text(), QStringLiteral("Disconnected."));

        QVERIFY(f.connectTo(server));
        // These two pictures appear only some time after the connection is made, so they are
        // waited for. Once they are there, the rest of the toolbar can be read without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(shown(P::picop) && shown(P::picmsg), kWaitMs);
        QVERIFY(shown(P::dc) && !shown(P::cmdconnect) && !shown(P::pickick));
        QCOMPARE(status->text(), QStringLiteral("Attempting to Connect."));

        f.activate(QStringLiteral("dc"));
        // Read without a wait: leaving the session has to be complete, toolbar and status
        // included, when activate() returns.
        QVERIFY(shown(P::cmdconnect) && !shown(P::dc) && !shown(P::picop) && !shown(P::picmsg));
        QCOMPARE(status->text(), QStringLiteral("Disconnected."));
    }

    void layoutKeepsThePaneInputAndStatusStacked()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        QWidget *area = f.w().centralWidget();
        auto *pane = f.find<QWidget>(QStringLiteral("txtOutput"));
        auto *input = f.find<QWidget>(QStringLiteral("txtSend"));
        auto *status = f.find<QWidget>(QStringLiteral("txtstatus"));
        auto *help = f.find<QWidget>(QStringLiteral("pichelp"));

        // At the size the window opens with, everything fits, in order.
        QCOMPARE(area->size(), ClientLayout::clientAreaFor(ClientLayout::kInitialWindowTwips));
        // QRect::bottom() is the last pixel row inside the rectangle, not the one after it. That
        // is why the pane and the input line touch without a gap when bottom() + 1 equals the next
        // top().
        QVERIFY(help->geometry().bottom() < pane->geometry().top());
        QVERIFY(area->rect().contains(help->geometry()));
        QCOMPARE(pane->geometry().bottom() + 1, input->geometry().top());
        QVERIFY(input->geometry().bottom() < status->geometry().top());
        QVERIFY(area->rect().contains(status->geometry()));
        // The pane, the input line and the status share one width. For the check after these two,
        // 15 twips make a pixel: (380 - 120) / 15 is 17 in whole numbers, so the pane should be 17
        // pixels narrower than the area, give or take one for rounding.
        QCOMPARE(input->width(), pane->width());
        QCOMPARE(status->width(), pane->width());
        // 380 twips narrower than the window, which is 120 twips wider than
        // the area under the menu bar.
        QVERIFY(qAbs(pane->width() - (area->width() - (380 - 120) / 15)) <= 1);

        const QRect paneBefore = pane->geometry();
        const QRect statusBefore = status->geometry();
        // The pane takes the whole growth: 150 pixels in width and 90 in height, from an unmoved
        // top left corner. The status line only moves down by the same 90. The width is waited for
        // because the new layout may arrive with a later event; the other values belong to the
        // same layout.
        f.w().resize(f.w().size() + QSize(150, 90));
        QTRY_COMPARE(pane->width(), paneBefore.width() + 150);
        QCOMPARE(pane->height(), paneBefore.height() + 90);
        QCOMPARE(pane->pos(), paneBefore.topLeft());
        QCOMPARE(status->y(), statusBefore.y() + 90);
        QCOMPARE(input->width(), pane->width());
    }

    void flashesUntilTheProgramIsActiveAgain()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Parlino"));
        bool active = true;
        // The flasher asks this function whether the program is active. It reads the local
        // variable by reference, so the test switches between the two states by assigning to it,
        // and calls tick() itself instead of waiting for the timer.
        CaptionFlasher flasher(window, [&] { return active; });
        QVERIFY(flasher.interval() > 0);

        flasher.paneChanged();
        flasher.tick();
        QVERIFY2(!flasher.isFlashing(), "text seen while active does not flash");
        QCOMPARE(window.windowTitle(), QStringLiteral("Parlino"));

        active = false;
        flasher.paneChanged();
        QVERIFY(flasher.isFlashing());
        // Ticks alternate: the first changes the caption but keeps the name readable in it, the
        // second restores it, and the third changes it again. That third tick leaves the caption
        // inverted, which the step after it needs as its starting point.
        flasher.tick();
        QVERIFY(window.windowTitle() != QStringLiteral("Parlino"));
        QVERIFY(window.windowTitle().contains(QStringLiteral("Parlino")));
        flasher.tick();
        QCOMPARE(window.windowTitle(), QStringLiteral("Parlino"));
        flasher.tick();
        QVERIFY(flasher.isInverted());

        // Brought to the front while inverted: the caption comes back.
        active = true;
        flasher.tick();
        QCOMPARE(window.windowTitle(), QStringLiteral("Parlino"));
        QVERIFY(!flasher.isFlashing());
        // One more tick shows that the flashing has ended and the caption was not just in its
        // plain half of the cycle.
        flasher.tick();
        QCOMPARE(window.windowTitle(), QStringLiteral("Parlino"));
    }

    void unseenTextStartsTheWindowFlashing()
    {
        // Load() is left out on purpose here, since it shows the window and could make it the
        // active one.
        WindowFixture f;
        // Not shown: no window of the program is active.
        QVERIFY(QApplication::activeWindow() == nullptr);
        QVERIFY(!f.w().flasher().isFlashing());
        f.pane().append(QStringLiteral("hello\r\n"));
        QVERIFY(f.w().flasher().isFlashing());
        // No tick() is called in this test, so the caption can change only through the flasher's
        // own timer.
        QTRY_VERIFY_WITH_TIMEOUT(f.w().windowTitle() != QStringLiteral("Parlino"), kWaitMs);
    }

    // A screen reader hears new lines from the pane itself; the focus stays
    // where the user types, and so does what he has typed so far.
    void textArrivingLeavesTheFocusOnTheInputLine()
    {
        FakeChatServer server;
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.w().show();
        f.w().activateWindow();
        // QApplication::focusWidget() names a widget only while a window of the program is active,
        // so the focus check further down would mean nothing without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f.w()));
        QLineEdit &send = f.w().sendLine();
        send.setFocus();
        // No Enter follows, so the words remain in the box as an unfinished line while the other
        // text arrives.
        QTest::keyClicks(&send, QStringLiteral("half a li"));
        QVERIFY(f.connectTo(server));

        server.send(Wire::TextTag + QStringLiteral("bob: hello there"));
        QTRY_VERIFY_WITH_TIMEOUT(f.pane().plainText().contains(QStringLiteral("bob: hello there")), kWaitMs);
        QCOMPARE(QApplication::focusWidget(), &send);
        QCOMPARE(send.text(), QStringLiteral("half a li"));
        // The cursor has to be behind the last character, so that typing goes on where it stopped
        // and not in the middle of the line.
        QCOMPARE(send.cursorPosition(), send.text().size());
    }

    // ---- start and exit

    void loadReadsTheSetupFile_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("corruptMessage");
        QTest::addColumn<QString>("localName");

        // Zero lines means that no file is written at all. The 28-line row does store the name
        // "Zed" but expects "Local": a file that is one line short gives up all its values for the
        // defaults, not just the missing one.
        QTest::newRow("no file: defaults, no message") << 0 << false << "Local";
        QTest::newRow("28 lines: message, defaults") << 28 << true << "Local";
        QTest::newRow("29 lines") << 29 << false << "Zed";
        QTest::newRow("30 lines: the first 29") << 30 << false << "Zed";
    }
    void loadReadsTheSetupFile()
    {
        QFETCH(int, lines);
        QFETCH(bool, corruptMessage);
        QFETCH(QString, localName);

        if (lines > 0) {
            ClientSettings written;
            written.LocalName = QStringLiteral("Zed");
            written.ConnectMode = QStringLiteral("Server");
            QStringList fields = written.fields();
            // Lines beyond what fields() supplies are filled with "extra", and mid() below cuts
            // the list when fewer are wanted. Either way the file has exactly the number of lines
            // the row asks for.
            while (fields.size() < lines)
                fields.append(QStringLiteral("extra"));
            QFile file(ClientSettings::FileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((fields.mid(0, lines).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        }

        WindowFixture f;
        QStringList seen;
        // Starts as true so that the check for false below can pass only if the callback really
        // ran and saw the main window hidden.
        bool mainShownUnderMessage = true;
        QPoint messageCentre;
        if (corruptMessage) {
            // Runs inside Load(), while the message is blocking it. The position is taken before
            // close(), as the dialog may not exist once Load() has returned.
            ModalDriver::onNext([&](QWidget *modal) {
                messageCentre = modal->geometry().center();
                seen.append(modal->windowTitle());
                for (QLabel *label : modal->findChildren<QLabel *>())
                    seen.append(label->text());
                mainShownUnderMessage = f.w().isVisible();
                modal->close();
            });
        }
        // A corrupt file is no reason to refuse the start: Load() succeeds in every row, with or
        // without the message.
        QVERIFY(f.w().Load());
        QVERIFY(f.w().isVisible());
        QCOMPARE(f.settings().LocalName, localName);
        if (corruptMessage) {
            QCOMPARE(seen, (QStringList{"Fixing Setup File", " Setup File Corrupted!", "Using Default Options"}));
            QVERIFY(!mainShownUnderMessage);
            // The main window is not shown yet, and the window system is
            // still to place it: the message stands in the middle of the
            // screen, not in its corner.
            const QPoint screenCentre = f.w().screen()->availableGeometry().center();
            // Centres are rounded to whole pixels, so a difference of one pixel across and one
            // down is let through.
            QVERIFY((messageCentre - screenCentre).manhattanLength() <= 2);
        }
        // The toolbar follows the ConnectMode that was read.
        const bool server = localName == QStringLiteral("Zed");
        // The name tells which settings were taken. "Zed" comes only from a file that also says
        // "Server", which shows the listen picture; the defaults show the connect picture.
        QCOMPARE(f.w().picture(ChatSession::Picture::listen)->isHidden(), !server);
        QCOMPARE(f.w().picture(ChatSession::Picture::cmdconnect)->isHidden(), server);
        // The player has to be opened before it is given a file, so the order matters here as well
        // as the two commands.
        QCOMPARE(f.player.commands.first(), QStringLiteral("Open"));
        QCOMPARE(f.player.commands.last(), QStringLiteral("File:") + f.settings().WakeUpSoundFile);
        QCOMPARE(f.w().focusWidget(), &f.w().sendLine());
    }

    void loadReplacesFoldersThatAreGoneAndSaysSo()
    {
        const QString gone = QDir::current().filePath(QStringLiteral("gone"));
        // Written before the window loads, as the folders are checked during Load(). Nothing
        // creates the "gone" folder, so both paths below it are missing.
        writeSetupFile([&](ClientSettings &s) {
            s.LogDirectory = gone + QStringLiteral("/logs");
            s.FileSaveDirectory = gone + QStringLiteral("/received");
        });
        WindowFixture f;
        QVERIFY(f.w().Load());
        const QString programFolder = Paths::programFolder();
        QCOMPARE(f.settings().LogDirectory, programFolder);
        const QString receivedFiles = Paths::receivedFilesFolder();
        QCOMPARE(f.settings().FileSaveDirectory, receivedFiles);
        // The three-argument arg() used below fills the places in one pass, so a percent sign with
        // a digit inside a folder's name is not taken for another place to fill.
        const QString replaced = QStringLiteral("*** %1 \"%2\" Does Not Exist. Using \"%3\" Instead.\r\n");
        // The whole pane text is compared, which fixes the order of the two notes and rules out
        // any other line at start.
        QCOMPARE(f.pane().plainText(),
                 replaced.arg(QStringLiteral("Log Folder"), gone + QStringLiteral("/logs"), programFolder)
                     + replaced.arg(QStringLiteral("Folder For Received Files"), gone + QStringLiteral("/received"),
                                    receivedFiles));
        // Drawn as the program's own lines.
        const Bgr serverColour = f.settings().colour(ClientSettings::Colour::ServerMessage);
        QCOMPARE(lineColour(f.pane(), 0), Colours::toQColor(serverColour));
    }

    void exitClosesEverythingThenSavesOwnerOnly()
    {
        QTemporaryDir logs;
        WindowFixture f;
        QVERIFY(f.w().Load());
        // Given the pane, so that closing the side channels leaves a line there. Finding that line
        // in Remote.log further down proves the order of the two steps.
        RecordingSideChannels side(&f.pane());
        f.w().setSideChannels(&side);
        f.settings().LogOn = QStringLiteral("1");
        f.settings().LogDirectory = logs.path();
        // Changes a setting during the run. Reading "Zed" back at the end shows that the exit
        // saved the current values and not the ones that were loaded.
        f.typeLine(QStringLiteral("/nick Zed"));
        // Drops the commands that Load() issued, so the comparison after the exit sees only what
        // the exit sent.
        f.player.commands.clear();
        QSignalSpy unloaded(&f.w(), &FrmClient::unloaded);

        f.activate(QStringLiteral("mnuexit"));
        QVERIFY(!f.w().isVisible());
        QVERIFY(f.w().exitStepsDone());
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(f.player.commands, QStringList{QStringLiteral("Close")});
        QCOMPARE(side.calls, QStringList{QStringLiteral("closeAll")});
        // The transfer windows closed before the pane was logged.
        QVERIFY(readText(QDir(logs.path()).filePath(QStringLiteral("Remote.log")))
                    .contains(QStringLiteral("transfer windows closed")));

        QFile saved(ClientSettings::FileName);
        QVERIFY(saved.exists());
        // Qt reports the owner's rights and the current user's rights as separate flags, so both
        // pairs are masked out. Nothing may be left over: no rights for group or others, and no
        // execute right for anyone.
        QCOMPARE(saved.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFileDevice::Permissions());
        ClientSettings reread;
        QCOMPARE(reread.load(), ClientSettings::LoadOutcome::Loaded);
        QCOMPARE(reread.LocalName, QStringLiteral("Zed"));

        // Once only, whichever way the end comes next.
        f.w().runExitSteps(FrmClient::ExitInteraction::Quiet);
        // The window's exit has already run these steps, so a second call must neither emit
        // unloaded again nor close the side channels twice.
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(side.calls.size(), 1);
    }

    // The input line takes at most one message's text. A longer paste is
    // refused whole with a note, never cut short without a word.
    void aPasteIntoTheInputLineMustFitOneMessage_data()
    {
        // The row gives the text already in the box, whether it is selected, the length of the
        // paste, and whether the paste should be accepted.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<int>("pasted");
        QTest::addColumn<bool>("taken");

        const int longest = int(Wire::MaxTextLength);
        QTest::newRow("the longest line into an empty box") << "" << false << longest << true;
        QTest::newRow("one more than fits") << "" << false << longest + 1 << false;
        // With the limit of 32767 named in the note, 32763 characters behind the 5 of "hello" make
        // 32768, one too many. In the next row the same 5 are selected and will be replaced, so
        // they do not count and the full 32767 fit.
        QTest::newRow("behind a word, just too long") << "hello" << false << longest - 4 << false;
        QTest::newRow("over a selection it replaces") << "hello" << true << longest << true;
        QTest::newRow("a paste far too long") << "hello" << false << 40000 << false;
    }
    void aPasteIntoTheInputLineMustFitOneMessage()
    {
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(int, pasted);
        QFETCH(bool, taken);
        WindowFixture f;
        QVERIFY(f.w().Load());
        // Removes whatever Load() may have written, because the pane is later compared as a whole
        // with either nothing or the single note.
        f.pane().clear();
        QLineEdit &send = f.w().sendLine();
        send.setText(before);
        // Puts the cursor behind the existing text without selecting it, so that an accepted paste
        // is expected to give before + text.
        send.end(false);
        if (selectAll)
            send.selectAll();

        const QString text(pasted, 'x');
        QGuiApplication::clipboard()->setText(text);
        send.setFocus();
        // Sent as a key press, so the paste takes the same way through the input line as a user's
        // would; calling setText() would go round the check.
        QTest::keySequence(&send, QKeySequence::Paste);

        const QString note = QStringLiteral("*** Not Pasted: A Message Can Hold At Most 32767 Characters.\r\n");
        // A refused paste leaves the box exactly as it was, while an accepted one adds no note to
        // the pane.
        QCOMPARE(send.text(), taken ? (selectAll ? text : before + text) : before);
        QCOMPARE(f.pane().plainText(), taken ? QString() : note);
    }

    void quitCommandsCloseLikeTheWindow_data()
    {
        // The two spellings also cover that upper and lower case make no difference to a command.
        QTest::addColumn<QString>("line");
        QTest::newRow("/quit") << "/quit";
        QTest::newRow("/EXIT") << "/EXIT";
    }
    void quitCommandsCloseLikeTheWindow()
    {
        QFETCH(QString, line);
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.typeLine(line);
        // The closing may finish after the command itself has returned, so it is waited for. The
        // setup file checked below must come from this exit, as init() removed any earlier one.
        QTRY_VERIFY_WITH_TIMEOUT(f.w().exitStepsDone(), kWaitMs);
        QVERIFY(!f.w().isVisible());
        QVERIFY(QFile::exists(ClientSettings::FileName));
    }

    void quietExitShowsNoWindow()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.settings().LogOn = QStringLiteral("1");
        f.settings().LogDirectory = QDir::current().filePath(QStringLiteral("no-such-folder"));
        // Has to be announced before the exit steps run. It also works as a check: Qt Test fails
        // the test if the announced warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Log Dir Does Not Exist!")));
        // A window here would hang this test until its timeout.
        f.w().runExitSteps(FrmClient::ExitInteraction::Quiet);
        // The settings are saved even though the log could not be written.
        QVERIFY(QFile::exists(ClientSettings::FileName));
    }

    // ---- side channels

    void offersAndInvitationsReachTheSideChannels()
    {
        FakeChatServer peer;
        WindowFixture f;
        QVERIFY(f.w().Load());
        QVERIFY(f.connectTo(peer));

        // None set: nothing happens, nothing breaks.
        f.typeLine(QStringLiteral("/tttz0r"));
        f.activate(QStringLiteral("picsndfl"));
        f.w().resize(f.w().size() + QSize(10, 10));

        RecordingSideChannels side;
        f.w().setSideChannels(&side);
        peer.send(QStringLiteral("ääTTTää"));
        // Each message is waited for before the next is sent, so the order of the recorded calls
        // is certain.
        QTRY_COMPARE_WITH_TIMEOUT(side.calls.size(), 1, kWaitMs);
        peer.send(QStringLiteral("¥FileSendReq¥"));
        QTRY_COMPARE_WITH_TIMEOUT(side.calls.size(), 2, kWaitMs);
        f.typeLine(QStringLiteral("/tttz0r"));
        // An invitation from the peer starts the game with 2, the user's own command with 1. The
        // same command typed before the recorder was set does not show up, so it was not kept for
        // later.
        QCOMPARE(side.calls, (QStringList{"StartTicTacToe 2", "StartReceive 127.0.0.1 4445", "StartTicTacToe 1"}));
        QCOMPARE(f.w().sendLine().text(), QStringLiteral("/tttz0r"));

        const int before = side.geometryChanges;
        f.w().resize(f.w().size() + QSize(20, 0));
        f.w().move(f.w().pos() + QPoint(5, 5));
        // At least one report for the resize and one for the move. More are accepted, because the
        // window system may split a change into several events.
        QTRY_VERIFY(side.geometryChanges >= before + 2);
    }
};

// Creates the full QApplication that widgets, focus and the clipboard need. The moc file has to be
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(WindowTest)
#include "tst_cwin_window.moc"
