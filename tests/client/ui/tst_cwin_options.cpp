/*
 * Drives the options dialog, the splash note, the port box and the colours dialog as a user would,
 * then compares the settings they leave behind. Tests either open the dialogs through a whole
 * window built by WindowFixture, or build FrmOpt or FrmColors directly on a ClientSettings of
 * their own. An answer to a modal window is queued with ModalDriver::onNext before the action that
 * opens it, and answers nest where one dialog opens another. What was stored is then read from the
 * settings, from all their fields at once, or from setup.cfg itself.
 */
#include "client/ui/dlgwin95.h"
#include "client/ui/frmcolors.h"
#include "client/ui/frmopt.h"
#include "common/ui/colours.h"
#include "common/ui/coloursample.h"
#include "common/ui/dlgchgdir.h"
#include "common/ui/folderbrowser.h"
#include "common/ui/keypressfilter.h"
#include "tests/client/ui/cwinfixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using ClientUi::DlgWin95;
using ClientUi::FrmColors;
using ClientUi::FrmOpt;

namespace {

// Opens the colour picker from a sample and answers it: a colour to choose,
// or an invalid one to cancel.
void pickFromSample(FrmColors &dialog, ClientSettings::Colour which, const QColor &answer)
{
    // The answer has to be queued before the click below, because that click opens the picker. The
    // colours dialog is passed as well, as in each nested onNext of this file, where a modal
    // window is already open; the outermost calls pass none.
    ModalDriver::onNext(
        [answer](QWidget *modal) {
            auto *picker = qobject_cast<QColorDialog *>(modal);
            QVERIFY(picker);
            if (!answer.isValid()) {
                // The picker is given another colour before it is cancelled, so that there is
                // something to discard. If a cancelled choice reached the sample, the sample would
                // turn magenta and the caller's comparison would show it.
                picker->setCurrentColor(Qt::magenta);
                picker->reject();
                return;
            }
            picker->setCurrentColor(answer);
            picker->accept();
        },
        &dialog);
    QTest::mouseClick(dialog.sample(which), Qt::LeftButton);
}

// The flag on a line of setup.cfg, for the four the options table covers.
QString &flagOnLine(ClientSettings &settings, int line)
{
    switch (line) {
    case 2: return settings.AutoAccept;
    case 3: return settings.AutoOverwrite;
    case 4: return settings.AutoReconnect;
    default: return settings.MinimizeToTray;
    }
}

} // namespace

class OptionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each row of its data, so a file saved by one
    // run cannot supply the settings of the next. A test that needs stored settings writes them
    // after this point.
    void init() { removeSetupFile(); }

    // ---- the options dialog

    void okStoresTheControlsAndAppliesOnTopAtOnce()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        // The first three checks pin what a window without a setup file shows: tray box ticked,
        // third start option, port 1001. The edits then move the controls away from their starting
        // values, so a control that "Ok" failed to store would be noticed.
        ModalDriver::onNext([](QWidget *modal) {
            auto *dialog = qobject_cast<FrmOpt *>(modal);
            QVERIFY(dialog->minimizeToTrayCheck()->isChecked());
            QVERIFY(dialog->startOption(3)->isChecked());
            QCOMPARE(dialog->portBox()->text(), QStringLiteral("1001"));
            dialog->logCheck()->setChecked(true);
            dialog->onTopCheck()->setChecked(true);
            dialog->soundCheck()->setChecked(false);
            dialog->startOption(1)->setChecked(true);
            // An empty port is a value too: "Ok" has to store it as empty and not put 1001 back.
            dialog->portBox()->setText(QString());
            dialog->okButton()->click();
        });
        f.activate(QStringLiteral("picopt"));
        QCOMPARE(f.settings().LogOn, QStringLiteral("1"));
        QCOMPARE(f.settings().AlwaysOnTop, QStringLiteral("1"));
        QCOMPARE(f.settings().SoundOn, QStringLiteral("0"));
        QCOMPARE(f.settings().StartupPosition, QStringLiteral("1"));
        QCOMPARE(f.settings().PortNumber, QString());
        // No restart and no second call lies between "Ok" and this check, so the window flag must
        // have been set by the time the activation returns.
        QVERIFY(f.w().windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // While the next dialog is open the window is not on top; clearing
        // the box there leaves it normal afterwards.
        bool onTopUnderDialog = true;
        // The flag starts out true and is overwritten in here, so the check after the dialog fails
        // also when this handler never ran.
        ModalDriver::onNext([&](QWidget *modal) {
            onTopUnderDialog = f.w().windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            auto *dialog = qobject_cast<FrmOpt *>(modal);
            dialog->onTopCheck()->setChecked(false);
            dialog->okButton()->click();
        });
        // Another entry is used this time: mnuoptions has to open the same FrmOpt as picopt.
        f.activate(QStringLiteral("mnuoptions"));
        QVERIFY(!onTopUnderDialog);
        QVERIFY(!f.w().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // What the dialog confirmed is in setup.cfg a moment later, long before
    // the exit, so that a crash or a kill cannot take it; what a cancelled
    // one held never gets there.
    void confirmedOptionsReachTheFileWhileTheProgramRuns()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        ModalDriver::onNext([](QWidget *modal) {
            auto *dialog = qobject_cast<FrmOpt *>(modal);
            dialog->portBox()->setText(QStringLiteral("4242"));
            dialog->cancelButton()->click();
        });
        f.activate(QStringLiteral("picopt"));
        // The second round confirms a different port, 4343 against the cancelled 4242, so the
        // value found in the file tells which of the two dialogs it came from.
        ModalDriver::onNext([](QWidget *modal) {
            auto *dialog = qobject_cast<FrmOpt *>(modal);
            dialog->portBox()->setText(QStringLiteral("4343"));
            dialog->logCheck()->setChecked(true);
            dialog->okButton()->click();
        });
        f.activate(QStringLiteral("picopt"));
        // The file is written some time after "Ok", hence the wait. Since init() removed any
        // earlier file, its mere existence shows that it was written during this test.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ClientSettings::FileName), kWaitMs);
        // A second settings object is loaded from the disk, because the window's own one would
        // show the new values even if nothing had been saved.
        ClientSettings onDisk;
        QCOMPARE(onDisk.load(), ClientSettings::LoadOutcome::Loaded);
        QCOMPARE(onDisk.PortNumber, QStringLiteral("4343"));
        QCOMPARE(onDisk.LogOn, QStringLiteral("1"));
        // This rules out that the save was part of the exit: the exit steps have not run, yet the
        // file is complete.
        QVERIFY(!f.w().exitStepsDone());
    }

    // The flags the first test leaves out: "Ok" stores each one, ticked as
    // "1" and cleared as "0", into its own setting and no other.
    void okStoresEachFlagIntoItsOwnSetting_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("line"); // of the setting in setup.cfg
        QTest::addColumn<bool>("tick");

        // Each pair is the object name of a check box and the line of its setting, counted from 1.
        // With one row for ticking and one for clearing, the four pairs make eight rows.
        const QList<std::pair<QString, int>> flags = {
            {"CheckFAA", 2}, {"CheckFO", 3}, {"CheckAutoRec", 4}, {"MinTrayCheck", 28}};
        for (const auto &[box, line] : flags) {
            QTest::addRow("%s ticked", qPrintable(box)) << box << line << true;
            QTest::addRow("%s cleared", qPrintable(box)) << box << line << false;
        }
    }
    void okStoresEachFlagIntoItsOwnSetting()
    {
        QFETCH(QString, box);
        QFETCH(int, line);
        QFETCH(bool, tick);

        ClientSettings settings;
        // The setting starts as the opposite of what is wanted, so the box really has to change
        // it. For "CheckFO ticked", AutoOverwrite starts as "0" and must end as "1".
        flagOnLine(settings, line) = tick ? QStringLiteral("0") : QStringLiteral("1");
        QStringList expected = settings.fields();
        expected[line - 1] = tick ? QStringLiteral("1") : QStringLiteral("0");

        RecordingPlayer player;
        FrmOpt dialog(settings, player);
        auto *check = dialog.findChild<QCheckBox *>(box);
        QVERIFY(check);
        // The dialog must first show the stored value, here the opposite of the tick to come.
        // Otherwise setChecked() might change nothing and the test would prove little.
        QCOMPARE(check->isChecked(), !tick);
        check->setChecked(tick);
        dialog.okButton()->click();
        QCOMPARE(settings.fields(), expected);
    }

    void cancelStoresNothingButKeepsTheChoosers_data()
    {
        QTest::addColumn<bool>("defaultsFirst");
        QTest::newRow("edits then Cancel") << false;
        QTest::newRow("Defaults then Cancel") << true;
    }
    void cancelStoresNothingButKeepsTheChoosers()
    {
        QFETCH(bool, defaultsFirst);
        QTemporaryDir folder;
        // The file is written before the window loads it. Each value differs from what "Defaults"
        // puts into the controls (splash and tray ticked, log clear, port 1001, third start
        // option), so a default that survived "Cancel" would be seen.
        writeSetupFile([](ClientSettings &s) {
            s.SplashOn = QStringLiteral("0");
            s.MinimizeToTray = QStringLiteral("0");
            s.LogOn = QStringLiteral("1");
            s.PortNumber = QStringLiteral("2002");
            s.StartupPosition = QStringLiteral("2");
        });
        WindowFixture f;
        QVERIFY(f.w().Load());
        // The copy is taken after loading, so it holds the fields as the window has them. The
        // folder is then the one entry expected to differ.
        QStringList expected = f.settings().fields();
        expected[8] = QDir::toNativeSeparators(folder.path()); // LogDirectory

        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<FrmOpt *>(modal);
            QVERIFY(dialog->logCheck()->isChecked());
            QVERIFY(dialog->startOption(2)->isChecked());
            // Both rows alter the controls before "Cancel": one through the button that resets
            // them all, the other by editing the port and one box by hand.
            if (defaultsFirst) {
                dialog->defaultsButton()->click();
                QCOMPARE(dialog->portBox()->text(), QStringLiteral("1001"));
                QVERIFY(dialog->splashCheck()->isChecked() && dialog->minimizeToTrayCheck()->isChecked());
                QVERIFY(!dialog->logCheck()->isChecked());
                QVERIFY(dialog->startOption(3)->isChecked());
            } else {
                dialog->portBox()->setText(QStringLiteral("9"));
                dialog->autoAcceptCheck()->setChecked(true);
            }
            // The folder chooser stores at once.
            ModalDriver::onNext(
                [&](QWidget *chooserWindow) {
                    auto *chooser = qobject_cast<DlgChgDir *>(chooserWindow);
                    QVERIFY(chooser->browser()->openFolder(folder.path()));
                    chooser->accept();
                },
                dialog);
            // The folder chooser opens from inside the options dialog, and its answer was queued
            // just above. "Cancel" comes after it, so the test shows that cancelling does not take
            // back a folder already chosen.
            dialog->logDirectoryButton()->click();
            dialog->cancelButton()->click();
        });
        f.activate(QStringLiteral("picopt"));
        QCOMPARE(f.settings().fields(), expected);
    }

    void splashNoteOnSwitchingTheSplashOn_data()
    {
        QTest::addColumn<bool>("doNotShow");
        QTest::addColumn<QString>("splashOn");
        QTest::newRow("Show Splash Screen") << false << "1";
        QTest::newRow("Do Not Show Splash Screen") << true << "0";
    }
    void splashNoteOnSwitchingTheSplashOn()
    {
        QFETCH(bool, doNotShow);
        QFETCH(QString, splashOn);
        WindowFixture f;
        QVERIFY(f.w().Load());
        // The note belongs to the change from off to on, so the test depends on the splash being
        // off at first.
        QCOMPARE(f.settings().SplashOn, QStringLiteral("0"));

        QString noteCaption;
        ModalDriver::onNext([&](QWidget *modal) {
            auto *dialog = qobject_cast<FrmOpt *>(modal);
            ModalDriver::onNext(
                [&](QWidget *noteWindow) {
                    auto *note = qobject_cast<DlgWin95 *>(noteWindow);
                    noteCaption = note->windowTitle();
                    QVERIFY(note->showOption()->isChecked());
                    // The show option is chosen when the note opens. Passing false here leaves it
                    // so and SplashOn ends as "1"; passing true moves the choice to the other
                    // option and SplashOn ends as "0".
                    note->doNotShowOption()->setChecked(doNotShow);
                    note->okButton()->click();
                },
                dialog);
            // Defaults tick the splash box, which the new settings leave clear.
            dialog->defaultsButton()->click();
            // The note opens from within this click, which is why its answer is queued first,
            // while the options dialog is still waiting.
            dialog->okButton()->click();
        });
        f.activate(QStringLiteral("picopt"));
        // The caption is empty until the note's handler fills it, so this comparison also proves
        // that the note appeared.
        QCOMPARE(noteCaption, QStringLiteral("Splash Screen"));
        QCOMPARE(f.settings().SplashOn, splashOn);
        // The answer to the note decides about the splash alone: the other defaults are stored in
        // both rows.
        QCOMPARE(f.settings().PortNumber, QStringLiteral("1001"));
        QCOMPARE(f.settings().StartupPosition, QStringLiteral("3"));
    }

    void portBoxTakesDigitsAndBackspaceOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("digits") << "4445"
                                << "4445";
        // The letters, the minus sign, the space and the full stop are dropped one by one as they
        // are typed, which leaves 1, 2 and 3 in their order.
        QTest::newRow("letters and signs dropped") << "1a-2 b3."
                                                   << "123";
    }
    void portBoxTakesDigitsAndBackspaceOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        ClientSettings settings;
        RecordingPlayer player;
        FrmOpt dialog(settings, player);
        QLineEdit *port = dialog.portBox();
        // The mask removes the vertical bits of the alignment, so only left, right or centre is
        // compared.
        QCOMPARE(port->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // The box opens with the stored port, and the typed digits would otherwise be added to it.
        port->clear();
        QTest::keyClicks(port, typed);
        QCOMPARE(port->text(), result);

        // Backspace takes the last digit: 4445 becomes 444, and 123 becomes 12.
        QTest::keyClick(port, Qt::Key_Backspace);
        QCOMPARE(port->text(), result.chopped(1));
        // A digit of another script is no port digit.
        QKeyEvent arabicThree(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u0663"));
        // The event carries the character as text and no key code. Unicode counts it as a decimal
        // digit, so a filter that asked QChar::isDigit() would let it in; the box must accept 0 to
        // 9 only.
        QApplication::sendEvent(port, &arabicThree);
        QCOMPARE(port->text(), result.chopped(1));

        // Keys that type nothing still move the caret.
        QTest::keyClick(port, Qt::Key_Home);
        QCOMPARE(port->cursorPosition(), 0);
    }

    // The port box is a normal text box for selecting, copying and pasting;
    // whatever is pasted keeps only its digits. The box starts with "1001".
    void portBoxEditsLikeATextBoxAndKeepsDigits_data()
    {
        // A row reads from left to right: the clipboard before, the keys pressed in order, the
        // text typed after them, then the box and the clipboard at the end.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<QString>("typedAfter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboardAfter");

        const QKeySequence selectAll(QKeySequence::SelectAll);
        const QKeySequence paste(QKeySequence::Paste);
        const QKeySequence end(Qt::Key_End);
        QTest::newRow("select all, then type: replaces") << "" << QList{selectAll} << "1015"
                                                         << "1015"
                                                         << "";
        QTest::newRow("select all, copy") << "" << QList{selectAll, QKeySequence(QKeySequence::Copy)} << ""
                                          << "1001"
                                          << "1001";
        QTest::newRow("select all, cut") << "" << QList{selectAll, QKeySequence(QKeySequence::Cut)} << ""
                                         << ""
                                         << "1001";
        QTest::newRow("paste over the selection") << "2002" << QList{selectAll, paste} << ""
                                                  << "2002"
                                                  << "2002";
        // End puts the caret behind 1001 without a selection, so the pasted 5 is added and gives
        // 10015.
        QTest::newRow("paste at the caret") << "5" << QList{end, paste} << ""
                                            << "10015"
                                            << "5";
        // QKeySequence::Paste turned into a sequence gives just the platform's first binding, so
        // this older pair of keys needs a row of its own.
        QTest::newRow("shift+insert pastes") << "77" << QList{selectAll, QKeySequence(Qt::SHIFT | Qt::Key_Insert)} << ""
                                             << "77"
                                             << "77";
        // The filter works on what enters the box: the spaces, the minus sign, the word and the
        // line end go, while the clipboard keeps its text unchanged.
        QTest::newRow("pasted text keeps its digits") << " 20-02 port\n"
                                                      << QList{selectAll, paste} << ""
                                                      << "2002"
                                                      << " 20-02 port\n";
        QTest::newRow("pasted text without digits adds nothing") << "abc" << QList{end, paste} << ""
                                                                 << "1001"
                                                                 << "abc";
        QTest::newRow("undo takes a paste back")
            << "2002" << QList{selectAll, paste, QKeySequence(QKeySequence::Undo)} << ""
            << "1001"
            << "2002";
    }
    void portBoxEditsLikeATextBoxAndKeepsDigits()
    {
        QFETCH(QString, clipboard);
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(QString, typedAfter);
        QFETCH(QString, text);
        QFETCH(QString, clipboardAfter);
        ClientSettings settings;
        settings.PortNumber = "1001";
        RecordingPlayer player;
        FrmOpt dialog(settings, player);
        QLineEdit *port = dialog.portBox();
        QCOMPARE(port->text(), QString("1001"));
        // The clipboard is shared by the whole process, so each row sets it, even to an empty
        // text, to be rid of what the row before left there.
        QGuiApplication::clipboard()->setText(clipboard);

        for (const QKeySequence &key : keys)
            QTest::keySequence(port, key);
        QTest::keyClicks(port, typedAfter);

        QCOMPARE(port->text(), text);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    }

    // The digit filter applies to what the user types or pastes. A port that came from the
    // settings is shown with its letter, so the user sees what is really stored.
    void portBoxShowsAStoredPortAsItIs()
    {
        ClientSettings settings;
        settings.PortNumber = "10a1";
        RecordingPlayer player;
        FrmOpt dialog(settings, player);
        QCOMPARE(dialog.portBox()->text(), QString("10a1"));
    }

    // ---- colours

    void colourOkRepaintsControlsAtOnceAndRolesOnlyForNewLines()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        f.typeLine(QStringLiteral("hello")); // "*** Not Connected." in the old colour
        const QColor oldServerColour = lineColour(f.pane(), 0);
        // The parts of each new colour are not all equal, and red differs from blue. A mix-up of
        // the two between QColor and the stored form would therefore show in the comparisons
        // below.
        const QColor newServer(200, 0, 100);
        const QColor newBackground(255, 255, 200);
        const QColor newSendBack(10, 20, 30);

        // Three modal windows lie on top of each other here: options, colours and the picker. Each
        // is answered from inside the handler of the one below it.
        ModalDriver::onNext([&](QWidget *modal) {
            auto *options = qobject_cast<FrmOpt *>(modal);
            ModalDriver::onNext(
                [&](QWidget *coloursWindow) {
                    auto *colours = qobject_cast<FrmColors *>(coloursWindow);
                    QCOMPARE(colours->windowTitle(), QStringLiteral("Change Colors"));
                    using C = ClientSettings::Colour;
                    pickFromSample(*colours, C::ServerMessage, newServer);
                    pickFromSample(*colours, C::Background, newBackground);
                    pickFromSample(*colours, C::SendBack, newSendBack);
                    // A cancelled picker leaves the sample as it was.
                    pickFromSample(*colours, C::NormalText, QColor());
                    QCOMPARE(colours->sample(C::NormalText)->colour(), ClientSettings::defaultColour(C::NormalText));
                    colours->okButton()->click();
                },
                options);
            options->colorsButton()->click();
            // Confirmed colours stay, whatever the options dialog does now.
            options->cancelButton()->click();
        });
        f.activate(QStringLiteral("picopt"));

        using C = ClientSettings::Colour;
        QCOMPARE(Colours::toQColor(f.settings().colour(C::ServerMessage)), newServer);
        QCOMPARE(Colours::toQColor(f.settings().colour(C::Background)), newBackground);
        // The cancelled picker must not have reached the settings either: "0" is black, the
        // default for normal text.
        QCOMPARE(f.settings().NormalTextColor, QStringLiteral("0"));
        QCOMPARE(f.pane().palette().color(QPalette::Base), newBackground);
        QCOMPARE(f.w().sendLine().palette().color(QPalette::Base), newSendBack);

        f.w().sendLine().setText(QStringLiteral("again"));
        QTest::keyClick(&f.w().sendLine(), Qt::Key_Return);
        QCOMPARE(lineColour(f.pane(), 0), oldServerColour);
        QCOMPARE(lineColour(f.pane(), 1), newServer);
    }

    void coloursDefaultsThenCancelChangesNothing()
    {
        ClientSettings settings;
        settings.setColour(ClientSettings::Colour::Background, BgrColour::Red);
        settings.setColour(ClientSettings::Colour::SendFore, BgrColour::Blue);
        // The copy is taken after both colours were changed, so it holds red and blue and not the
        // defaults that the button will show.
        const QStringList before = settings.fields();

        FrmColors dialog(settings);
        QCOMPARE(dialog.sample(ClientSettings::Colour::Background)->colour(), BgrColour::Red);
        dialog.defaultsButton()->click();
        QCOMPARE(dialog.sample(ClientSettings::Colour::Background)->colour(), BgrColour::White);
        QCOMPARE(dialog.sample(ClientSettings::Colour::SendBack)->colour(), BgrColour::White);
        QCOMPARE(dialog.sample(ClientSettings::Colour::SendFore)->colour(), BgrColour::Black);
        dialog.cancelButton()->click();
        QCOMPARE(settings.fields(), before);

        // The same settings, still red and blue, are opened again and this time confirmed. Without
        // this half, a "Defaults" button that never stored anything would pass.
        FrmColors confirmed(settings);
        confirmed.defaultsButton()->click();
        confirmed.okButton()->click();
        // Colours are stored as decimal numbers: white is 255 * 65536 + 255 * 256 + 255 =
        // 16777215, and black is 0.
        QCOMPARE(settings.BackgroundColor, QStringLiteral("16777215"));
        QCOMPARE(settings.SendForeColor, QStringLiteral("0"));
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The moc file has to be
// included below it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(OptionsTest)
#include "tst_cwin_options.moc"
