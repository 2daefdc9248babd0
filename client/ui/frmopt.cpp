/*
 * Edits the client's options on one page. The constructor builds the controls, copies the settings
 * into them and only then limits the port box to digits. From there the check boxes, start
 * position, port, reading level and comfort options live in the controls alone until store()
 * writes them back and signals it. The folder, sound and colour buttons instead open dialogs of
 * their own that work on the same settings object, so Cancel here does not take their results
 * back.
 */
#include "client/ui/frmopt.h"

#include "client/settings/clientsettings.h"
#include "client/ui/comfortoptions.h"
#include "client/ui/dlgwin95.h"
#include "client/ui/frmcolors.h"
#include "client/ui/optionframes.h"
#include "common/net/protocol.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/digitsvalidator.h"
#include "common/ui/dlgchgdir.h"
#include "common/ui/dlgwav.h"
#include "common/ui/keypressfilter.h"
#include "common/ui/radiogroup.h"
#include "common/ui/readaloudbox.h"
#include "common/ui/taborder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

using OptionFrames::checkBox;
using OptionFrames::frame;

// Flags are kept in the settings as text, and these two are the only values store() writes for
// them.
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");
// StartupPosition of each option, StartOpt(1) to StartOpt(3).
const QString kPositions[3] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
// Five digits hold every port.
constexpr int kPortWidthPx = 70;

QPushButton *button(const QString &text, const QString &name, const QString &toolTip, QWidget *parent)
{
    QPushButton *pushButton = DialogButtons::make(text, name, DialogButtons::Enter::PassesOn, parent);
    pushButton->setToolTip(toolTip);
    return pushButton;
}

// Only the exact text "1" ticks the box. A "0", an empty text or "True" leaves it clear, and
// unless the user ticks it, the next store() writes "0".
void tick(QCheckBox *box, const QString &flag)
{
    box->setChecked(flag == kOn);
}

QString flagOf(const QCheckBox *box)
{
    return box->isChecked() ? kOn : kOff;
}

} // namespace

// Both references are kept, so settings and player must outlive the dialog. buildControls() has to
// come first, because loadControls() goes through the pointers it sets.
FrmOpt::FrmOpt(ClientSettings &settings, WavePlayer &player, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_player(player)
{
    setObjectName(QStringLiteral("frmopt"));
    setWindowTitle(QStringLiteral("Parlino Options"));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    buildControls();
    loadControls();
    // Given once the stored port is shown, so that it is shown as it is.
    m_portNumText->setValidator(new DigitsValidator(m_portNumText));
}

// Counts from 1 like the stored positions: 1 gives m_startOpt[0], 3 gives m_startOpt[2], and 0 or
// 4 gives nullptr.
QRadioButton *FrmOpt::startOption(int index) const
{
    return index >= 1 && index <= 3 ? m_startOpt[index - 1] : nullptr;
}

// Makes the controls as children of the dialog first, then moves them into frames, so the order of
// the frame() calls decides the layout. No setting is shown yet; loadControls() does that.
void FrmOpt::buildControls()
{
    m_logDirectory = button(QStringLiteral("Change Directory"), QStringLiteral("Command1"),
                            QStringLiteral("Click Here To Change Log Directory"), this);
    m_checkLog = checkBox(QStringLiteral("Log Chats"), QStringLiteral("CheckLog"),
                          QStringLiteral("Click Here To Log Chats"), this);
    m_fileSaveDirectory = button(QStringLiteral("Change Directory"), QStringLiteral("Command2"),
                                 QStringLiteral("Click Here To Change File Save Directory"), this);
    m_checkFAA = checkBox(QStringLiteral("Auto Accept Files"), QStringLiteral("CheckFAA"),
                          QStringLiteral("Click Here To Auto Accept Files"), this);
    m_checkFO = checkBox(QStringLiteral("Auto Overwrite"), QStringLiteral("CheckFO"),
                         QStringLiteral("Click Here To Auto Overwrite File Receives"), this);

    const QString positionTexts[3] = {QStringLiteral("Top Right"), QStringLiteral("Center"), QStringLiteral("None")};
    const QString positionTips[3] = {QString(), QStringLiteral("Click Here To Set Start Up Position To Center"),
                                     QStringLiteral("Click Here To Set Startup Position To None")};
    // The group keeps the three mutually exclusive by itself, whichever parent the radio buttons
    // end up with when frame() moves them.
    auto *positions = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_startOpt[i] = new QRadioButton(positionTexts[i], this);
        m_startOpt[i]->setObjectName(QStringLiteral("StartOpt_%1").arg(i + 1));
        m_startOpt[i]->setToolTip(positionTips[i]);
        positions->addButton(m_startOpt[i]);
    }

    m_checkOnTop = checkBox(QStringLiteral("Always On Top"), QStringLiteral("CheckOnTop"),
                            QStringLiteral("Click Here To Set Parlino On Top"), this);
    m_checkAutoRec = checkBox(QStringLiteral("Auto Reconnect"), QStringLiteral("CheckAutoRec"), QString(), this);
    m_checkSplash =
        checkBox(QStringLiteral("Splash Screen On Startup"), QStringLiteral("checksplash"), QString(), this);
    m_colors = button(QStringLiteral("Change Colors"), QStringLiteral("Command3"),
                      QStringLiteral("Click Here To Change Colors"), this);
    m_checkSound = checkBox(QStringLiteral("Sound ON"), QStringLiteral("CheckSound"), QString(), this);
    m_sound = button(QStringLiteral("Change Sound"), QStringLiteral("Command5"), QString(), this);
    m_minTrayCheck = checkBox(QStringLiteral("Minimize To Tray"), QStringLiteral("MinTrayCheck"), QString(), this);
    m_portNumText = new QLineEdit(this);
    m_portNumText->setObjectName(QStringLiteral("PortNumText"));
    m_portNumText->setAlignment(Qt::AlignRight);
    m_portNumText->setFixedWidth(kPortWidthPx);
    new KeyPressFilter(KeyPressFilter::Rule::DigitsAndBackspaceOnly, *m_portNumText);
    m_readAloud = new ReadAloudBox(this);

    auto *left = new QVBoxLayout;
    left->addWidget(frame(QStringLiteral("Log Options"), {m_logDirectory, m_checkLog}, this));
    left->addWidget(frame(QStringLiteral("File Receive Options"), {m_fileSaveDirectory, m_checkFAA, m_checkFO}, this));
    left->addWidget(frame(QStringLiteral("Startup Postion"), {m_startOpt[0], m_startOpt[1], m_startOpt[2]}, this));
    left->addWidget(frame(QStringLiteral("Screen Reader"), {m_readAloud}, this));
    left->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(frame(QStringLiteral("Other Options"), {m_checkOnTop, m_checkAutoRec, m_checkSplash}, this));
    right->addWidget(frame(QStringLiteral("Color Options"), {m_colors}, this));
    right->addWidget(frame(QStringLiteral("Wake Up Sound"), {m_checkSound, m_sound}, this));
    auto *trayAndPort = new QHBoxLayout;
    trayAndPort->addWidget(frame(QStringLiteral("System Tray"), {m_minTrayCheck}, this), 1);
    trayAndPort->addWidget(frame(QStringLiteral("Port"), {m_portNumText}, this));
    right->addLayout(trayAndPort);
    right->addStretch();

    // The settings of parlino.ini, read after the others.
    m_comforts = new ComfortOptions(this);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addWidget(m_comforts);

    m_ok = DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("CmdOkay"), DialogButtons::Enter::Presses, this);
    m_ok->setToolTip(QStringLiteral("Change Options"));
    m_cancel =
        button(QStringLiteral("Cancel"), QStringLiteral("cmdcncl"), QStringLiteral("Cancel Option Changes"), this);
    m_defaults = button(QStringLiteral("Defaults"), QStringLiteral("Command4"),
                        QStringLiteral("Change Options To Default Options"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(4);
    layout->addLayout(DialogButtons::row({m_defaults}, {m_ok, m_cancel}));
    DialogStyle::makeFixed(*this);

    // The frames keep the order they are made in, which is how they are
    // read; the button row follows from its left end.
    QList<QWidget *> chain{m_portNumText, m_readAloud};
    chain.append(m_comforts->controls());
    chain.append({m_defaults, m_ok, m_cancel});
    SetTabChain(chain);
    EnterGroupOnChecked({m_startOpt[0], m_startOpt[1], m_startOpt[2]});

    // The lambda hands over the setting itself, not a copy, so chooseFolder() can write the
    // accepted folder into it.
    connect(m_logDirectory, &QPushButton::clicked, this, [this] { chooseFolder(m_settings.LogDirectory); });
    connect(m_fileSaveDirectory, &QPushButton::clicked, this, [this] { chooseFolder(m_settings.FileSaveDirectory); });
    connect(m_sound, &QPushButton::clicked, this, &FrmOpt::chooseSound);
    connect(m_colors, &QPushButton::clicked, this, &FrmOpt::changeColours);
    connect(m_ok, &QPushButton::clicked, this, &FrmOpt::store);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_defaults, &QPushButton::clicked, this, &FrmOpt::fillDefaults);
}

// The mirror of store(): each control read there is filled here, so an option added to one needs
// its line in the other.
void FrmOpt::loadControls()
{
    tick(m_checkLog, m_settings.LogOn);
    tick(m_checkFAA, m_settings.AutoAccept);
    tick(m_checkFO, m_settings.AutoOverwrite);
    tick(m_checkOnTop, m_settings.AlwaysOnTop);
    tick(m_checkAutoRec, m_settings.AutoReconnect);
    tick(m_checkSplash, m_settings.SplashOn);
    tick(m_checkSound, m_settings.SoundOn);
    tick(m_minTrayCheck, m_settings.MinimizeToTray);
    for (int i = 0; i < 3; ++i) {
        // A stored position other than "1", "2" or "3" checks no button; store() then finds none
        // checked and keeps the old value, unless the user picks one.
        if (m_settings.StartupPosition == kPositions[i])
            m_startOpt[i]->setChecked(true);
    }
    m_portNumText->setText(m_settings.PortNumber);
    m_readAloud->setLevel(m_settings.preferences.readAloud);
    m_comforts->load(m_settings.preferences);
    describeChoices();
}

void FrmOpt::store()
{
    // The note comes up only when the splash goes from off to on, so this must run before SplashOn
    // is overwritten below. With "0" stored and the box ticked it shows; with "1" stored it does
    // not.
    if (m_settings.SplashOn == kOff && m_checkSplash->isChecked()) {
        DlgWin95 note(this);
        // Accepting the note with the splash declined clears the box, so "0" is stored further
        // down. If the note is dismissed, the tick stands and "1" is stored. Either way the other
        // options are stored too.
        if (note.exec() == QDialog::Accepted && !note.showSplash())
            m_checkSplash->setChecked(false);
    }

    m_settings.PortNumber = m_portNumText->text();
    m_settings.MinimizeToTray = flagOf(m_minTrayCheck);
    m_settings.SplashOn = flagOf(m_checkSplash);
    m_settings.LogOn = flagOf(m_checkLog);
    m_settings.AlwaysOnTop = flagOf(m_checkOnTop);
    for (int i = 0; i < 3; ++i) {
        if (m_startOpt[i]->isChecked())
            m_settings.StartupPosition = kPositions[i];
    }
    m_settings.SoundOn = flagOf(m_checkSound);
    m_settings.AutoReconnect = flagOf(m_checkAutoRec);
    m_settings.AutoAccept = flagOf(m_checkFAA);
    m_settings.AutoOverwrite = flagOf(m_checkFO);
    m_settings.preferences.readAloud = m_readAloud->level();
    m_comforts->store(m_settings.preferences);

    // Emitted after the last field is written, so a slot called directly reads the new values, and
    // before accept() ends the dialog.
    Q_EMIT optionsStored();
    accept();
}

// Changes the controls only; the settings follow if Ok is pressed. Folders, wake-up sound and
// colours have no control here that holds their value, so they stay as they are.
void FrmOpt::fillDefaults()
{
    m_portNumText->setText(QString::number(Wire::DefaultChatPort));
    for (QCheckBox *on : {m_minTrayCheck, m_checkSplash, m_checkSound})
        on->setChecked(true);
    for (QCheckBox *off : {m_checkLog, m_checkOnTop, m_checkAutoRec, m_checkFAA, m_checkFO})
        off->setChecked(false);
    // Index 2 is "None", which store() saves as "3".
    m_startOpt[2]->setChecked(true);
    m_readAloud->setLevel(ClientPreferences::kReadAloudEverything);
    m_comforts->fillDefaults();
}

void FrmOpt::chooseFolder(QString &setting)
{
    DlgChgDir chooser(setting, DlgChgDir::ToolTips::On, this);
    if (chooser.exec() == QDialog::Accepted)
        setting = chooser.folder();
    describeChoices();
}

void FrmOpt::chooseSound()
{
    // The chooser is given the stored file and the shared player; only an accepted choice is
    // written, and at once rather than on Ok.
    DlgWav chooser(m_settings.WakeUpSoundFile, m_player, DlgWav::DefaultButton::Ok, this);
    if (chooser.exec() == QDialog::Accepted)
        m_settings.WakeUpSoundFile = chooser.soundFile();
    describeChoices();
}

void FrmOpt::describeChoices()
{
    // Each chooser's button says what is chosen now, which nothing else in
    // the dialog shows.
    const auto describe = [](QPushButton *button, const QString &now) {
        // Built anew from the tooltip each time, so repeated calls do not pile up. With /home/logs
        // chosen, the log button reads "Click Here To Change Log Directory, now /home/logs"; the
        // sound button has no tooltip and gets only "now " and its file.
        const QString tip = button->toolTip();
        button->setAccessibleDescription((tip.isEmpty() ? QString() : tip + QStringLiteral(", "))
                                         + QStringLiteral("now ") + now);
    };
    describe(m_logDirectory, m_settings.LogDirectory);
    describe(m_fileSaveDirectory, m_settings.FileSaveDirectory);
    describe(m_sound, m_settings.WakeUpSoundFile);
}

void FrmOpt::changeColours()
{
    // Lives on the stack for the length of exec(), and its connection goes with it. Chaining
    // signal to signal passes coloursStored on while this dialog is still open.
    FrmColors colours(m_settings, this);
    connect(&colours, &FrmColors::coloursStored, this, &FrmOpt::coloursStored);
    colours.exec();
}

} // namespace ClientUi
