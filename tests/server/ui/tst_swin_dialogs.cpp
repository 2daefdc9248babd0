/*
 * Drives the server's dialogs through their real widgets and checks what ends up in the settings,
 * the window and the running server. Tests that need the whole window build a fixture and trigger
 * a toolbar action; the dialog this opens is modal, so its handler is queued on a modal driver
 * beforehand and works the widgets while the trigger is still running. Simpler tests construct a
 * dialog directly over a local settings object. In both styles the settings object is the shared
 * state: it is compared before, during and after the dialog to tell immediate changes from those
 * that wait for confirmation.
 */
#include "common/core/deferredpane.h"
#include "common/ui/chatpane.h"
#include "common/ui/colours.h"
#include "common/ui/coloursample.h"
#include "common/ui/dlgchgdir.h"
#include "common/ui/dlgwav.h"
#include "common/ui/folderbrowser.h"
#include "common/ui/messagewindow.h"
#include "server/core/servercore.h"
#include "server/ui/frmcolors.h"
#include "server/ui/frmopt.h"
#include "server/ui/startup.h"
#include "server/ui/userpanel.h"
#include "tests/server/ui/swinfixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using ServerUi::FrmColors;
using ServerUi::FrmOpt;
using ServerUi::FrmServer;
using ServerUi::Startup;
using ServerUi::UserPanel;

// The options dialog, the start-up prompt and the colour dialog, opened from
// the window as the operator opens them.
class SwinDialogsTest : public QObject
{
    Q_OBJECT

    // Opens the options from the toolbar and runs `act` on them.
    static void withOptions(SwinFixture &f, ModalDriver &driver, std::function<void(FrmOpt *)> act)
    {
        // The handler has to be registered before the trigger, because the dialog runs inside it.
        // The callers read their results right after this returns, so the handler must close the
        // dialog itself, with OK or Cancel.
        driver.onModal<FrmOpt>(act);
        f.action("optpic")->trigger();
    }

    // The notes are made by the options dialog; acknowledge each that comes.
    static void acknowledgeNotes(ModalDriver &driver, const QStringList &notes)
    {
        // Queues one handler per expected note, in list order, and shows nothing itself. Call it
        // before the click that raises the notes, since they open inside that click. An empty list
        // queues nothing, so a note that should not come is not provided for.
        for (const QString &note : notes)
            driver.onModal<MessageWindow>([](MessageWindow *m) { m->button()->click(); }, note);
    }

    // Tells whether a slot's label is drawn in a colour by grabbing that part of the panel and
    // looking for a single exact match. One pixel is enough, as the rest of the rectangle holds
    // background and blended glyph edges.
    static bool panelShows(UserPanel &panel, int slot, Bgr colour)
    {
        const QImage image = panel.grab(panel.labelRect(slot)).toImage();
        const QRgb wanted = Colours::toQColor(colour).rgb();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Masking with 0xFFFFFF drops the alpha byte, so just red, green and blue are
                // compared.
                if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                    return true;
            }
        }
        return false;
    }

private Q_SLOTS:
    // Qt Test pairs this with the test of the same name by the _data suffix and runs that test
    // once per row. The rows cover the four combinations of changed and unchanged port and user
    // limit, measured against the 1001 and 8 the test starts with.
    void optionsOkStoresWithNotesInOrder_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("userLimit");
        QTest::addColumn<QStringList>("notes");

        QTest::newRow("both changed: port note first") << "2002"
                                                       << "12" << QStringList{"dlgNewPort", "DlgNewUL"};
        QTest::newRow("port only") << "2002"
                                   << "8" << QStringList{"dlgNewPort"};
        QTest::newRow("user limit only") << "1001"
                                         << "12" << QStringList{"DlgNewUL"};
        QTest::newRow("nothing changed: no note") << "1001"
                                                  << "8" << QStringList{};
    }

    // Fills in the whole dialog, confirms it and checks both the notes raised and the values
    // stored. With port 2002 and limit 8, for example, the port differs from 1001 but the limit
    // does not, so dlgNewPort is the one note expected.
    void optionsOkStoresWithNotesInOrder()
    {
        QFETCH(QString, port);
        QFETCH(QString, userLimit);
        QFETCH(QStringList, notes);

        // These starting values are what the data rows count as unchanged; altering them here
        // alters which notes each row should expect.
        SwinFixture f([](ServerSettings &s) {
            s.PortNumber = "1001";
            s.UserLimit = "8";
        });
        ModalDriver driver;
        QTemporaryDir logs;
        withOptions(f, driver, [&](FrmOpt *o) {
            QCOMPARE(o->windowTitle(), QString("Server Options"));
            o->portBox()->setText(port);
            o->userLimitBox()->setText(userLimit);
            o->logCheck()->setChecked(true);
            // The password first: "Enabled" waits for one of the operator's own.
            o->passwordBox()->setText("s3cret");
            o->opCheck()->setChecked(true);
            o->soundsOnCheck()->setChecked(false);
            o->minToTrayCheck()->setChecked(true);
            o->startOnStartupCheck()->setChecked(false);
            o->portDialogCheck()->setChecked(false);
            // Start-up options are addressed by the number that is stored, so ticking option 1 is
            // expected to give StartupPosition "1" below.
            o->startUpOption(1)->setChecked(true);
            // Queued from inside the options handler, because the notes appear during the OK click
            // on the next line.
            acknowledgeNotes(driver, notes);
            o->okButton()->click();
        });
        QVERIFY2(driver.missed().isEmpty(), qPrintable(driver.missed().join(',')));
        // The first dialog seen is the options dialog itself, so mid(1) leaves the notes alone.
        // Comparing the lists checks their order as well as their presence.
        QCOMPARE(driver.seen().mid(1), notes);

        const ServerSettings &s = f.settings;
        QCOMPARE(s.PortNumber, port);
        QCOMPARE(s.UserLimit, userLimit);
        // Both lists run in the same order: log on, operators on, sound off, tray on, start on
        // start-up off, port dialog off, position 1. Keep them aligned when adding a field.
        QCOMPARE(QStringList({s.LogOn, s.OperatorsEnabled, s.SoundOn, s.MinimizeToTray, s.StartServerOnStartup,
                              s.ShowPortDialog, s.StartupPosition}),
                 QStringList({"1", "1", "0", "1", "0", "0", "1"}));
        QCOMPARE(s.OperatorPassword, QString("s3cret"));
    }

    // What the options confirmed is in servcfg.cfg a moment later, long
    // before the exit, so that a crash or a kill cannot take it.
    void confirmedOptionsReachTheFileWhileTheProgramRuns()
    {
        // The settings file is looked up from the current folder, so the test moves into an empty
        // temporary one. That keeps it away from a real configuration and guarantees that a file
        // found later was written during the test.
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        {
            // The inner block destroys the fixture while the temporary folder is still current, so
            // anything it writes on the way out lands there too. The old folder is restored after
            // that, and the temporary one is removed last.
            SwinFixture f([](ServerSettings &s) { s.StartServerOnStartup = "0"; });
            // The load steps run with the outcome for a missing file, which matches the empty
            // folder.
            f.window().runLoadSteps(ServerSettings::LoadOutcome::MissingUsedDefaults);
            ModalDriver driver;
            withOptions(f, driver, [&](FrmOpt *o) {
                o->userLimitBox()->setText("12");
                o->passwordBox()->setText("s3cret");
                acknowledgeNotes(driver, {"DlgNewUL"});
                o->okButton()->click();
            });
            QVERIFY(driver.missed().isEmpty());
            // A separate settings object reads the file back, so the comparison cannot be
            // satisfied by values held in memory.
            ServerSettings onDisk;
            // The macro evaluates the load again on each poll, for up to ten seconds. The two
            // comparisons after it are not retried, so the first file that loads must already hold
            // both new values.
            QTRY_VERIFY_WITH_TIMEOUT(onDisk.load(ServerSettings::fileName()) == ServerSettings::LoadOutcome::Loaded,
                                     10000);
            QCOMPARE(onDisk.UserLimit, QString("12"));
            QCOMPARE(onDisk.OperatorPassword, QString("s3cret"));
            // Shows that the write did not come from the exit steps, which would also have
            // produced a file.
            QVERIFY(!f.window().exitStepsDone());
        }
        QVERIFY(QDir::setCurrent(before));
    }

    // Confirming without pressing Defaults is left out here, since optionsOkStoresWithNotesInOrder
    // already covers a plain OK.
    void optionsCancelAndDefaults_data()
    {
        QTest::addColumn<bool>("pressDefaults");
        QTest::addColumn<bool>("ok");

        QTest::newRow("cancel keeps everything") << false << false;
        QTest::newRow("defaults then cancel keeps everything") << true << false;
        QTest::newRow("defaults then ok stores the defaults") << true << true;
    }

    // Starts from settings that differ from the defaults in the fields the dialog edits, then
    // leaves it in one of three ways. Defaults followed by Cancel is the telling case: the boxes
    // show the default values, yet the settings must stay untouched.
    void optionsCancelAndDefaults()
    {
        QFETCH(bool, pressDefaults);
        QFETCH(bool, ok);

        const auto custom = [](ServerSettings &s) {
            s.MinimizeToTray = "1";
            s.ShowPortDialog = "0";
            s.StartServerOnStartup = "0";
            s.UserLimit = "30";
            s.OperatorsEnabled = "1";
            s.LogOn = "1";
            s.LogDirectory = "/var/tmp";
            s.OperatorPassword = "other";
            s.PortNumber = "5000";
            s.SoundOn = "0";
            s.StartupPosition = "2";
        };
        SwinFixture f(custom);
        // Taken after the fixture is built, so anything its construction changed in the settings
        // is part of the baseline.
        const QStringList before = f.settings.toFields();
        ModalDriver driver;
        withOptions(f, driver, [&](FrmOpt *o) {
            QCOMPARE(o->logDirLabel()->toolTip(), QString("/var/tmp"));
            QVERIFY(o->startUpOption(2)->isChecked());
            if (pressDefaults) {
                // Pressing Defaults refills the widgets at once: port 5000 becomes 1001, limit 30
                // becomes 8 and start-up option 2 becomes 3. Nothing needs to be confirmed for
                // that.
                o->defaultsButton()->click();
                QCOMPARE(o->portBox()->text(), QString("1001"));
                QCOMPARE(o->userLimitBox()->text(), QString("8"));
                QVERIFY(o->startUpOption(3)->isChecked());
                QVERIFY(!o->minToTrayCheck()->isChecked() && o->portDialogCheck()->isChecked());
            }
            if (ok) {
                // Going back to the defaults changes the port from 5000 to 1001 and the limit from
                // 30 to 8, so both notes come, the port's first.
                acknowledgeNotes(driver, {"dlgNewPort", "DlgNewUL"});
                o->okButton()->click();
            } else {
                o->cancelButton()->click();
            }
        });
        QVERIFY(driver.missed().isEmpty());

        ServerSettings expected;
        if (ok) {
            // Every field the dialog edits is back at its default; the
            // others (colours, the sound file) are as they were.
            expected.WakeUpSoundFile = f.settings.WakeUpSoundFile;
        } else {
            custom(expected);
            expected.WakeUpSoundFile = f.settings.WakeUpSoundFile;
        }
        // Comparing all fields at once also catches a change to a setting the dialog should have
        // left alone.
        QCOMPARE(f.settings.toFields(), ok ? expected.toFields() : before);
    }

    // The choosers' buttons say what is chosen now: the folder label is
    // not in the Tab chain, and the sound shows nowhere.
    void chooserButtonsSayWhatIsChosen()
    {
        // The dialog is built directly and never shown; the descriptions must be in place as soon
        // as the constructor returns.
        ServerSettings settings;
        settings.LogDirectory = QStringLiteral("/var/log/parlino");
        settings.WakeUpSoundFile = QStringLiteral("/usr/share/sounds/bell.wav");
        RecordingPlayer player;
        FrmOpt options(settings, player);
        QCOMPARE(options.changeDirButton()->accessibleDescription(), QStringLiteral("Now /var/log/parlino"));
        // The sound button is found by its object name, so renaming that object makes the lookup
        // return null and fails the next check.
        const auto *sound = options.findChild<QPushButton *>(QStringLiteral("Command2"));
        QVERIFY(sound);
        QCOMPARE(sound->accessibleDescription(), QStringLiteral("Now /usr/share/sounds/bell.wav"));
    }

    // Checks the two special text boxes. The password shows one mask character per letter, so
    // "Rosewind" displays as 8 characters with none of its text readable. The port box drops each
    // key that is not a digit and goes on accepting the rest.
    void passwordIsMaskedAndPortTakesDigits()
    {
        ServerSettings settings;
        settings.OperatorPassword = "Rosewind";
        RecordingPlayer player;
        FrmOpt options(settings, player);
        QLineEdit *password = options.passwordBox();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(!password->displayText().contains("Rose"));
        QCOMPARE(password->displayText().size(), 8);

        QLineEdit *port = options.portBox();
        port->clear();
        // Of the keys 4, a, 4, -, 5, space, 6, x, the digits 4, 4, 5 and 6 remain. Backspace then
        // has to work as an editing key although it is not a digit, leaving 445.
        QTest::keyClicks(port, "4a4-5 6x");
        QCOMPARE(port->text(), QString("4456"));
        QTest::keyClick(port, Qt::Key_Backspace);
        QCOMPARE(port->text(), QString("445"));
    }

    // "Enabled" follows the password box: out of reach while it holds the
    // password every copy ships with or nothing, back as it was once the
    // operator types one of his own. Stored off when it could not be on.
    void operatorsCanBeEnabledOnlyWithAPasswordOfTheirOwn()
    {
        // The settings ask for operators to be on but hold the default password, so the box starts
        // disabled and unticked. The wish is remembered behind it: the steps below check that a
        // usable password brings back first the stored state, then the operator's latest choice.
        ServerSettings settings;
        settings.OperatorsEnabled = "1"; // as an old file may hold it
        RecordingPlayer player;
        FrmOpt options(settings, player);
        QCheckBox *enabled = options.opCheck();
        QLineEdit *password = options.passwordBox();
        QVERIFY(!enabled->isEnabled());
        QVERIFY(!enabled->isChecked());
        QCOMPARE(options.operatorsNote()->text(), QString("Operators Need A Password Of Your Own."));
        QCOMPARE(enabled->toolTip(), options.operatorsNote()->text());

        password->setText("s3cret");
        QVERIFY(enabled->isEnabled());
        QVERIFY(enabled->isChecked()); // what the settings asked for
        // Unticking while the box is enabled replaces the remembered state. Clearing the password
        // and typing another must therefore bring the box back enabled but still unticked.
        enabled->setChecked(false);
        password->clear();
        QVERIFY(!enabled->isEnabled());
        password->setText("s3cret!");
        QVERIFY(!enabled->isChecked()); // as the operator left it
        // Ticked again just before the shipped password goes in, so the "0" stored at the end
        // comes from the password rule and not from a box that was off anyway.
        enabled->setChecked(true);

        password->setText(ShippedOperatorPassword);
        QVERIFY(!enabled->isChecked());
        // Calls accept directly, which stores the fields as a confirmed dialog does without the
        // dialog having been opened.
        options.accept();
        QCOMPARE(settings.OperatorsEnabled, QString("0"));
        QVERIFY(!settings.operatorsAvailable());
    }

    // The options' port box is a normal text box for selecting, copying and
    // pasting; whatever is pasted keeps only its digits. It starts with "1001".
    void portBoxEditsLikeATextBoxAndKeepsDigits_data()
    {
        // Each row gives the clipboard text, the key sequences to press in order, text typed
        // afterwards and the resulting port. Every row starts from 1001.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<QString>("typedAfter");
        QTest::addColumn<QString>("text");

        const QKeySequence selectAll(QKeySequence::SelectAll);
        const QKeySequence paste(QKeySequence::Paste);
        QTest::newRow("select all, then type: replaces") << "" << QList{selectAll} << "1015"
                                                         << "1015";
        QTest::newRow("paste over the selection") << "2002" << QList{selectAll, paste} << ""
                                                  << "2002";
        // The letters, the spaces and the x are dropped from "port 20x02 ", and the digits 2, 0,
        // 0, 2 replace the selected 1001.
        QTest::newRow("pasted text keeps its digits") << "port 20x02 " << QList{selectAll, paste} << ""
                                                      << "2002";
        // End moves the cursor behind 1001 without selecting it, so a paste that yields no digits
        // must leave the old number whole.
        QTest::newRow("pasted text without digits adds nothing")
            << "abc" << QList{QKeySequence(Qt::Key_End), paste} << ""
            << "1001";
    }
    // The standard key sequences resolve to the platform's own shortcuts, so the test exercises
    // the same bindings an operator would use.
    void portBoxEditsLikeATextBoxAndKeepsDigits()
    {
        QFETCH(QString, clipboard);
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(QString, typedAfter);
        QFETCH(QString, text);
        ServerSettings settings;
        settings.PortNumber = "1001";
        RecordingPlayer player;
        FrmOpt options(settings, player);
        QLineEdit *port = options.portBox();
        // The clipboard outlives a single row, so it is set for each one, even to an empty text,
        // and no row depends on what an earlier one left there.
        QGuiApplication::clipboard()->setText(clipboard);

        for (const QKeySequence &key : keys)
            QTest::keySequence(port, key);
        QTest::keyClicks(port, typedAfter);

        QCOMPARE(port->text(), text);
    }

    // The start-up prompt takes any characters, so a stored port may hold
    // some that are not digits; the options show it as it is, and "Ok" keeps
    // it without a note.
    void optionsShowAStoredPortAsItIs()
    {
        // The digit filter applies to typing and pasting. A value from the settings must get past
        // it, or "10a1" would silently turn into 101 in the box.
        ServerSettings settings;
        settings.PortNumber = "10a1";
        RecordingPlayer player;
        FrmOpt options(settings, player);
        QCOMPARE(options.portBox()->text(), QString("10a1"));
    }

    // The window gives up its on-top flag while the options are open, even though the setting is
    // still "1" at that moment. After OK the flag follows the tick box, first off and then on
    // again.
    void onTopIsAppliedAtOnce()
    {
        SwinFixture f([](ServerSettings &s) { s.AlwaysOnTop = "1"; });
        FrmServer &w = f.window();
        w.runLoadSteps(ServerSettings::LoadOutcome::Loaded);
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        ModalDriver driver;
        // Starts as true so that a handler that never ran would fail the check below instead of
        // passing it.
        bool onTopWhileOpen = true;
        withOptions(f, driver, [&](FrmOpt *o) {
            onTopWhileOpen = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            o->onTopCheck()->setChecked(false);
            o->okButton()->click();
        });
        QVERIFY(driver.missed().isEmpty());
        QVERIFY(!onTopWhileOpen);
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f.settings.AlwaysOnTop, QString("0"));

        withOptions(f, driver, [&](FrmOpt *o) {
            o->onTopCheck()->setChecked(true);
            o->okButton()->click();
        });
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Choosing a folder changes the label in the options dialog and nothing else until OK. The
    // chooser opens on top of the options, so its handler is queued from inside the outer one.
    void changeDirEditsTheLabelOnly()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QString firstPath = first.path();
        SwinFixture f([&](ServerSettings &s) { s.LogDirectory = firstPath; });
        ModalDriver driver;
        QString labelAfterChooser;
        QString settingWhileOpen;
        withOptions(f, driver, [&](FrmOpt *o) {
            driver.onModal<DlgChgDir>([&](DlgChgDir *d) {
                QVERIFY(d->browser()->openFolder(second.path()));
                d->okButton()->click();
            });
            o->changeDirButton()->click();
            // The label and the setting are copied out while the options are still open, before
            // Cancel ends them. This is the moment when the two must differ.
            labelAfterChooser = o->logDirectory();
            settingWhileOpen = f.settings.LogDirectory;
            o->cancelButton()->click();
        });
        QVERIFY(driver.missed().isEmpty());
        // Compared as QDir rather than as text, so a different spelling of the same folder does
        // not count as a difference.
        QCOMPARE(QDir(labelAfterChooser), QDir(second.path()));
        QCOMPARE(settingWhileOpen, firstPath);
        QCOMPARE(f.settings.LogDirectory, firstPath); // cancelled
    }

    // Unlike the log folder, the sound is stored when its own chooser is confirmed. Cancelling the
    // options afterwards must not bring the old one back.
    void changeSoundStoresAtOnce()
    {
        SwinFixture f;
        ModalDriver driver;
        withOptions(f, driver, [&](FrmOpt *o) {
            driver.onModal<DlgWav>([](DlgWav *d) {
                d->selectedFileLabel()->setText("/sounds/gong.wav");
                d->okButton()->click();
            });
            o->changeSoundButton()->click();
            o->cancelButton()->click();
        });
        QVERIFY(driver.missed().isEmpty());
        QCOMPARE(f.settings.WakeUpSoundFile, QString("/sounds/gong.wav"));
    }

    void startupPromptDecidesTheStart_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Ok stores and starts") << true;
        QTest::newRow("Cancel leaves the server stopped and the settings as they were") << false;
    }

    // The prompt stands between the start action and the server. It opens filled from the
    // settings; OK stores the edited values and starts with them, while Cancel leaves the
    // settings, the server and the pane as they were.
    void startupPromptDecidesTheStart()
    {
        QFETCH(bool, confirm);
        SwinFixture f([](ServerSettings &s) {
            s.ShowPortDialog = "1";
            s.PortNumber = "1001";
            s.UserLimit = "8";
        });
        const QStringList before = f.settings.toFields();
        ModalDriver driver;
        QStringList shown;
        driver.onModal<Startup>([&](Startup *d) {
            shown << d->windowTitle() << d->portBox()->text() << d->userLimitBox()->text();
            // The boxes are edited in both rows, so the Cancel row shows that typed values are
            // really discarded.
            d->portBox()->setText("3003");
            d->userLimitBox()->setText("25");
            (confirm ? d->okButton() : d->cancelButton())->click();
        });
        f.action("startpic")->trigger();
        QVERIFY(driver.missed().isEmpty());
        QCOMPARE(shown, QStringList({"Server Settings.", "1001", "8"}));
        QCOMPARE(f.window().checkokay(), confirm);
        QCOMPARE(f.core().chatServer().isListening(), confirm);
        if (confirm) {
            QCOMPARE(f.settings.PortNumber, QString("3003"));
            QCOMPARE(f.settings.UserLimit, QString("25"));
            // Asks the running server for its limit, not just the settings, to show that the start
            // used the 25 typed into the prompt.
            QCOMPARE(f.core().chatServer().activeUserLimit(), 25);
        } else {
            QCOMPARE(f.settings.toFields(), before);
            QCOMPARE(f.window().paneFeed().plainText(), QString());
        }
    }

    // Changes three colours with two clients connected, one an operator and one not, and expects
    // the change in the settings, the slot table, the painted names and the send box without a
    // reconnect.
    void coloursApplyToTheWindowAtOnce()
    {
        SwinFixture f([](ServerSettings &s) {
            s.OperatorsEnabled = "1";
            s.OperatorPassword = "s3cret";
        });
        f.window().show();
        QVERIFY(f.start());
        TestClient *alice = f.connectNamed("alice");
        TestClient *bob = f.connectNamed("bob");
        QVERIFY(alice && bob);
        alice->send("/op s3cret");
        // The command is answered over the connection, so the test waits for the reply before it
        // expects the operator colour on alice's label.
        QVERIFY(alice->waitFor("\xB6Op4U\xB6"));
        const int aliceSlot = f.slotOf(alice);
        const int bobSlot = f.slotOf(bob);
        UserPanel &panel = f.window().userPanel();
        QVERIFY(panelShows(panel, aliceSlot, f.settings.colour(ServerSettings::Colour::Operator)));

        const Bgr newOperator = BgrColour::fromRgb(200, 30, 30);
        const Bgr newUser = BgrColour::fromRgb(20, 160, 40);
        const Bgr newSendBack = BgrColour::fromRgb(250, 250, 200);
        ModalDriver driver;
        withOptions(f, driver, [&](FrmOpt *o) {
            // Three dialogs nest here: options, colours and the colour picker. Each handler queues
            // the next one before the click that opens it.
            driver.onModal<FrmColors>([&](FrmColors *c) {
                // The operators' sample goes through the colour picker.
                driver.onModal<QColorDialog>([&](QColorDialog *picker) {
                    picker->setCurrentColor(Colours::toQColor(newOperator));
                    picker->accept();
                });
                QTest::mouseClick(c->sample(ServerSettings::Colour::Operator), Qt::LeftButton);
                QCOMPARE(c->sample(ServerSettings::Colour::Operator)->colour(), newOperator);
                // These two samples are set directly, as the picker's path has been covered by the
                // operators' sample.
                c->sample(ServerSettings::Colour::NormalUser)->setColour(newUser);
                c->sample(ServerSettings::Colour::SendBack)->setColour(newSendBack);
                c->okButton()->click();
            });
            o->changeColorsButton()->click();
            o->cancelButton()->click(); // does not undo the colours
        });
        QVERIFY2(driver.missed().isEmpty(), qPrintable(driver.missed().join(',')));

        QCOMPARE(f.settings.OperatorColor, BgrColour::toSetting(newOperator));
        QCOMPARE(f.core().slotTable().at(aliceSlot).nameColour, newOperator);
        // Bob was connected before the change, so his entry must be recoloured in place and not
        // just for later arrivals.
        QCOMPARE(f.core().slotTable().at(bobSlot).nameColour, newUser);
        QVERIFY(panelShows(panel, aliceSlot, newOperator));
        QVERIFY(panelShows(panel, bobSlot, newUser));
        auto *send = f.window().findChild<QLineEdit *>("TxtSend");
        QCOMPARE(send->palette().color(QPalette::Base), Colours::toQColor(newSendBack));
    }

    // Nothing is stored until OK. A colour set on a sample is lost with Cancel, and Defaults
    // changes the samples alone.
    void coloursCancelAndDefaults()
    {
        ServerSettings settings;
        settings.OperatorColor = "255";
        settings.SendBackColor = "0";
        const QStringList before = settings.toFields();
        {
            FrmColors colours(settings);
            colours.sample(ServerSettings::Colour::Background)->setColour(123);
            colours.cancelButton()->click();
        }
        QCOMPARE(settings.toFields(), before);
        {
            // A second dialog reads the settings afresh, so the operators' sample showing 255
            // confirms that the cancelled dialog left them alone.
            FrmColors colours(settings);
            QCOMPARE(colours.sample(ServerSettings::Colour::Operator)->colour(), Bgr(255));
            colours.defaultsButton()->click();
            QCOMPARE(settings.toFields(), before); // nothing stored yet
            colours.okButton()->click();
        }
        // Two colours were the only fields changed at the start, so resetting the colours makes
        // the whole settings object equal to a new one.
        QCOMPARE(settings.toFields(), ServerSettings().toFields());
    }
};

// Supplies main with the application object the widgets need and runs the private slots as tests.
// The moc include below it is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(SwinDialogsTest)
#include "tst_swin_dialogs.moc"
