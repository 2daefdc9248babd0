/*
 * Lets the operator edit the server's settings. The constructor builds the controls and then fills
 * them from the shared settings object, and accept() copies them back; buildControls() has to run
 * first because the other steps dereference the controls. The log folder and the wish to have
 * operators on live in members, since the label may show a shortened path and the check box can be
 * forced off. Child dialogs run nested event loops in which this dialog may be destroyed, so
 * accept() works from local copies and a guard once it starts showing notes.
 */
#include "server/ui/frmopt.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/digitsvalidator.h"
#include "common/ui/dlgchgdir.h"
#include "common/ui/dlgwav.h"
#include "common/ui/keypressfilter.h"
#include "common/ui/radiogroup.h"
#include "common/ui/readaloudbox.h"
#include "common/ui/taborder.h"
#include "common/ui/wholetext.h"
#include "server/settings/serversettings.h"
#include "server/ui/dlgnewport.h"
#include "server/ui/dlgnewul.h"
#include "server/ui/frmcolors.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ServerUi {

namespace {

// Flags are stored as text. Just "1" counts as on when loaded; another value, such as "yes" or an
// empty one, shows as unticked and is written back as "0" by "Ok".
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// A long log folder is shortened in the middle; its tooltip holds it whole.
constexpr int kLogDirLabelWidthPx = 190;
constexpr int kShortBoxWidthPx = 70;

// Shows a dialog made as a child of this one. Should this dialog go while
// the child is open, the child goes with it: Rejected, and nothing is left
// to delete. Otherwise the caller reads the child and deletes it.
int execChild(QDialog *child)
{
    // exec() runs its own event loop, in which the child can be deleted; the guard then turns
    // null, so the result is chosen without touching the child.
    const QPointer<QDialog> guard(child);
    const int result = child->exec();
    return guard ? result : int(QDialog::Rejected);
}

// A note has nothing to read afterwards.
void showNote(MessageWindow *note)
{
    const QPointer<QDialog> guard(note);
    note->exec();
    delete guard;
}

QString flag(const QCheckBox *box)
{
    return box->isChecked() ? kOn : kOff;
}

} // namespace

FrmOpt::FrmOpt(ServerSettings &settings, WavePlayer &player, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_player(player)
{
    setObjectName(QStringLiteral("FrmOpt"));
    setWindowTitle(QStringLiteral("Server Options"));
    buildControls();
    loadControls();
    // Given once the stored port is shown, so that it is shown as it is: the
    // start-up prompt takes any characters.
    m_port->setValidator(new DigitsValidator(m_port));
    DialogStyle::makeFixed(*this);
}

void FrmOpt::buildControls()
{
    const auto button = [this](const char *text, const char *name) {
        return DialogButtons::make(QString::fromLatin1(text), QString::fromLatin1(name), DialogButtons::Enter::PassesOn,
                                   this);
    };
    const auto check = [this](const char *text, const char *name) {
        auto *c = new QCheckBox(QString::fromLatin1(text), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    // "Log Options"
    auto *logFrame = new QGroupBox(QStringLiteral("Log Options"), this);
    m_logDirLabel = new QLabel(logFrame);
    m_logDirLabel->setObjectName(QStringLiteral("LogDirLabel"));
    m_logDirLabel->setFixedWidth(kLogDirLabelWidthPx);
    m_logDirLabel->setTextFormat(Qt::PlainText);
    m_changeDir = button("Change Dir", "Command1");
    m_logCheck = check("Logging On", "LogCheck");
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel(QStringLiteral("Dir : "), logFrame));
    dirRow->addWidget(m_logDirLabel);
    dirRow->addStretch();
    auto *logRow = new QHBoxLayout;
    logRow->addWidget(m_logCheck);
    logRow->addStretch();
    logRow->addWidget(m_changeDir);
    auto *logLayout = new QVBoxLayout(logFrame);
    logLayout->addLayout(dirRow);
    logLayout->addLayout(logRow);

    // "Operators"
    auto *opFrame = new QGroupBox(QStringLiteral("Operators"), this);
    m_opCheck = check("Enabled", "OpCheck");
    m_password = new QLineEdit(opFrame);
    m_password->setObjectName(QStringLiteral("oppasstxt"));
    m_password->setEchoMode(QLineEdit::Password);
    // Operators stay off with the password every copy ships with, or none:
    // the note says so, and "Enabled" can be ticked once there is another.
    m_opNote = new QLabel(QStringLiteral("Operators Need A Password Of Your Own."), opFrame);
    m_opNote->setObjectName(QStringLiteral("OpPasswordNote"));
    m_opNote->setWordWrap(true);
    auto *opLayout = new QVBoxLayout(opFrame);
    opLayout->addWidget(m_opCheck);
    opLayout->addWidget(new QLabel(QStringLiteral("Password.."), opFrame));
    opLayout->addWidget(m_password);
    opLayout->addWidget(m_opNote);
    connect(m_password, &QLineEdit::textChanged, this, &FrmOpt::offerOperators);
    connect(m_opCheck, &QCheckBox::toggled, this, [this](bool checked) {
        // offerOperators() unticks the box itself after disabling it. Ignoring toggles of a
        // disabled box keeps that forced untick from wiping out what the operator asked for.
        if (m_opCheck->isEnabled())
            m_operatorsWanted = checked;
    });

    // "Sounds"
    auto *soundFrame = new QGroupBox(QStringLiteral("Sounds"), this);
    m_soundsOnCheck = check("Sounds On", "SoundsOnCheck");
    m_changeSound = button("Change Sound", "Command2");
    auto *soundLayout = new QVBoxLayout(soundFrame);
    soundLayout->addWidget(m_soundsOnCheck);
    soundLayout->addWidget(m_changeSound, 0, Qt::AlignLeft);
    soundLayout->addStretch();

    // "Misc"
    auto *miscFrame = new QGroupBox(QStringLiteral("Misc"), this);
    m_onTopCheck = check("Always On Top", "OnTopCheck");
    m_minToTrayCheck = check("Minimize To Tray", "MinToTrayCheck");
    m_changeColors = button("Change Colors", "Command3");
    auto *miscLayout = new QVBoxLayout(miscFrame);
    miscLayout->addWidget(m_onTopCheck);
    miscLayout->addWidget(m_minToTrayCheck);
    miscLayout->addWidget(m_changeColors, 0, Qt::AlignLeft);

    // "Server Settings"
    auto *serverFrame = new QGroupBox(QStringLiteral("Server Settings"), this);
    m_port = new QLineEdit(serverFrame);
    m_port->setObjectName(QStringLiteral("PortText"));
    m_port->setFixedWidth(kShortBoxWidthPx);
    new KeyPressFilter(KeyPressFilter::Rule::DigitsAndBackspaceOnly, *m_port);
    m_userLimit = new QLineEdit(serverFrame);
    m_userLimit->setObjectName(QStringLiteral("UserTxt"));
    m_userLimit->setFixedWidth(kShortBoxWidthPx);
    m_ssosuCheck = check("Start Server On Startup", "ssosucheck");
    m_pdCheck = check("Show Port Dialog When Server Starts", "pdcheck");
    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Port : "), m_port);
    boxes->addRow(QStringLiteral("User Limit : "), m_userLimit);
    auto *serverLayout = new QVBoxLayout(serverFrame);
    serverLayout->addLayout(boxes);
    serverLayout->addWidget(m_ssosuCheck);
    serverLayout->addWidget(m_pdCheck);

    // "Startup Position"
    auto *positionFrame = new QGroupBox(QStringLiteral("Startup Position"), this);
    auto *positionLayout = new QVBoxLayout(positionFrame);
    const char *positions[] = {"Top Right", "Center", "None"};
    // The array counts from 0, the stored setting from 1: "Center" is element 1, has the object
    // name StartUpOpt2 and is stored as "2". The captions must keep this order and number as many
    // as the array has elements, or a stored value would select the wrong position.
    for (std::size_t i = 0; i < m_startUpOpt.size(); ++i) {
        m_startUpOpt.at(i) = new QRadioButton(QString::fromLatin1(positions[i]), positionFrame);
        m_startUpOpt.at(i)->setObjectName(QStringLiteral("StartUpOpt%1").arg(i + 1));
        positionLayout->addWidget(m_startUpOpt.at(i));
    }
    positionLayout->addStretch();

    // "Screen Reader"
    auto *readerFrame = new QGroupBox(QStringLiteral("Screen Reader"), this);
    m_readAloud = new ReadAloudBox(readerFrame);
    auto *readerLayout = new QHBoxLayout(readerFrame);
    readerLayout->addWidget(new QLabel(QStringLiteral("Read Aloud : "), readerFrame));
    readerLayout->addWidget(m_readAloud);
    readerLayout->addStretch();

    m_ok = DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("Command4"), DialogButtons::Enter::Presses, this);
    m_cancel = button("Cancel", "Command5");
    m_defaults = button("Defaults", "Command6");

    auto *frames = new QGridLayout;
    frames->setSpacing(10);
    frames->addWidget(logFrame, 0, 0);
    frames->addWidget(opFrame, 0, 1);
    frames->addWidget(soundFrame, 1, 0);
    frames->addWidget(miscFrame, 1, 1);
    frames->addWidget(serverFrame, 2, 0);
    frames->addWidget(positionFrame, 2, 1);
    frames->addWidget(readerFrame, 3, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(frames);
    layout->addLayout(DialogButtons::row({m_ok, m_cancel, m_defaults}));

    // Frame by frame as they are read, each check box before the button on
    // its row, and the dialog's own buttons (made last) at the end.
    SetTabChain({m_logCheck,         m_changeDir,
                 m_opCheck,          m_password,
                 m_soundsOnCheck,    m_changeSound,
                 m_onTopCheck,       m_minToTrayCheck,
                 m_changeColors,     m_port,
                 m_userLimit,        m_ssosuCheck,
                 m_pdCheck,          m_startUpOpt.at(0),
                 m_startUpOpt.at(1), m_startUpOpt.at(2),
                 m_readAloud,        m_ok,
                 m_cancel,           m_defaults});
    EnterGroupOnChecked({m_startUpOpt.at(0), m_startUpOpt.at(1), m_startUpOpt.at(2)});

    connect(m_changeDir, &QPushButton::clicked, this, &FrmOpt::changeDir);
    connect(m_changeSound, &QPushButton::clicked, this, &FrmOpt::changeSound);
    connect(m_changeColors, &QPushButton::clicked, this, &FrmOpt::changeColors);
    connect(m_ok, &QPushButton::clicked, this, &FrmOpt::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_defaults, &QPushButton::clicked, this, &FrmOpt::fillDefaults);
}

// Takes the stored numbering, 1 to 3, and gives null outside it, so 0 can stand for no position.
// For example, 3 gives element 2, "None", and 4 gives null.
QRadioButton *FrmOpt::startUpOption(int index) const
{
    return index >= 1 && index <= int(m_startUpOpt.size()) ? m_startUpOpt.at(std::size_t(index - 1)) : nullptr;
}

void FrmOpt::loadControls()
{
    const ServerSettings &s = m_settings;
    m_ssosuCheck->setChecked(s.StartServerOnStartup == kOn);
    m_pdCheck->setChecked(s.ShowPortDialog == kOn);
    m_logCheck->setChecked(s.LogOn == kOn);
    m_opCheck->setChecked(s.OperatorsEnabled == kOn);
    m_operatorsWanted = s.OperatorsEnabled == kOn;
    m_soundsOnCheck->setChecked(s.SoundOn == kOn);
    m_minToTrayCheck->setChecked(s.MinimizeToTray == kOn);
    m_onTopCheck->setChecked(s.AlwaysOnTop == kOn);
    ShowWholeText(*m_userLimit, s.UserLimit, ServerSettings::kMaxUserLimitLength);
    m_port->setText(s.PortNumber);
    m_password->setText(s.OperatorPassword);
    // Setting the password above signals a change only if the text differs from what the box held.
    // An empty stored password leaves the new box unchanged, so the check box state is worked out
    // here in any case.
    offerOperators();
    setLogDirectory(s.LogDirectory);
    // Another value selects no position; "Ok" then keeps it.
    const int position = s.StartupPosition == u"1"   ? 1
                         : s.StartupPosition == u"2" ? 2
                         : s.StartupPosition == u"3" ? 3
                                                     : 0;
    if (QRadioButton *option = startUpOption(position))
        option->setChecked(true);
    m_readAloud->setLevel(s.preferences.readAloud);
    describeSound();
}

void FrmOpt::fillDefaults()
{
    // A freshly made settings object supplies the defaults, and just the controls change, so
    // "Cancel" still drops them. The wake-up sound and the colours are not touched here.
    const ServerSettings defaults;
    m_minToTrayCheck->setChecked(defaults.MinimizeToTray == kOn);
    m_ssosuCheck->setChecked(defaults.StartServerOnStartup == kOn);
    m_pdCheck->setChecked(defaults.ShowPortDialog == kOn);
    m_port->setText(defaults.PortNumber);
    m_opCheck->setChecked(defaults.OperatorsEnabled == kOn);
    // Needed besides the tick: with an unusable password the box is already unticked and disabled,
    // so its handler records nothing and an earlier wish would survive. It must be set before
    // offerOperators() reads it below.
    m_operatorsWanted = defaults.OperatorsEnabled == kOn;
    m_logCheck->setChecked(defaults.LogOn == kOn);
    setLogDirectory(defaults.LogDirectory);
    m_onTopCheck->setChecked(defaults.AlwaysOnTop == kOn);
    m_password->setText(defaults.OperatorPassword);
    offerOperators();
    m_soundsOnCheck->setChecked(defaults.SoundOn == kOn);
    m_startUpOpt.at(2)->setChecked(true); // "None"
    m_readAloud->setLevel(defaults.preferences.readAloud);
    ShowWholeText(*m_userLimit, defaults.UserLimit, ServerSettings::kMaxUserLimitLength);
}

void FrmOpt::offerOperators()
{
    // Untickable while the password is one anybody could guess; the tick
    // asked for comes back with a password of the operator's own.
    const bool usable = ServerSettings::isUsableOperatorPassword(m_password->text());
    // Disabling comes before unticking, so the toggled handler sees a disabled box and leaves
    // m_operatorsWanted alone. With operators ticked, a change to an unusable password leaves the
    // box disabled and unticked but the wish still true; the next usable password enables the box
    // and ticks it again.
    m_opCheck->setEnabled(usable);
    m_opCheck->setChecked(usable && m_operatorsWanted);
    m_opCheck->setToolTip(usable ? QString() : m_opNote->text());
}

void FrmOpt::setLogDirectory(const QString &folder)
{
    // The whole path is kept here because the label's text may be cut; accept() and the folder
    // chooser use this member, not the label.
    m_logDirectory = folder;
    // The label's width is fixed in buildControls(), so the path is cut to the right length even
    // before the dialog is first shown.
    m_logDirLabel->setText(m_logDirLabel->fontMetrics().elidedText(folder, Qt::ElideMiddle, m_logDirLabel->width()));
    m_logDirLabel->setToolTip(folder);
    // The button says what it would change, for those who do not see the label.
    m_changeDir->setAccessibleDescription(QStringLiteral("Now ") + folder);
}

void FrmOpt::accept()
{
    // This reference names the settings object directly, not through the dialog, so the writes
    // after the notes work even when the dialog has been destroyed. Using m_settings there would
    // read a member of a destroyed object. The settings themselves must outlive the dialog.
    ServerSettings &s = m_settings;
    s.StartServerOnStartup = flag(m_ssosuCheck);
    s.ShowPortDialog = flag(m_pdCheck);
    s.LogOn = flag(m_logCheck);
    s.OperatorsEnabled = flag(m_opCheck);
    s.SoundOn = flag(m_soundsOnCheck);
    s.MinimizeToTray = flag(m_minToTrayCheck);
    s.LogDirectory = m_logDirectory;
    s.OperatorPassword = m_password->text();
    s.preferences.readAloud = m_readAloud->level();

    const QString onTop = flag(m_onTopCheck);
    // The signal goes out before the new value is stored, so a slot has to use its argument; the
    // setting still holds the old state.
    if (onTop != s.AlwaysOnTop)
        Q_EMIT alwaysOnTopChanged(onTop);
    s.AlwaysOnTop = onTop;

    // Each note is shown and closed before the next value is stored; the
    // dialog may be gone by then, so its controls are read first.
    const QString port = m_port->text();
    const QString userLimit = m_userLimit->text();
    // With no button ticked the loop changes nothing and the stored value goes back as it was;
    // with "Center" ticked it becomes "2".
    QString position = s.StartupPosition;
    for (int i = 1; i <= int(m_startUpOpt.size()); ++i) {
        if (startUpOption(i)->isChecked())
            position = QString::number(i);
    }
    // Tells, after each note, whether this dialog still exists; from here on its members are out
    // of reach unless the guard is set.
    const QPointer<FrmOpt> guard(this);
    if (port != s.PortNumber)
        showNote(new DlgNewPort(this));
    s.PortNumber = port;
    // The guard is tested first, as the note needs a living parent. Without the dialog the note is
    // skipped, but the value is still stored. Texts are compared, not numbers, so "050" against a
    // stored "50" counts as a change.
    if (guard && userLimit != s.UserLimit)
        showNote(new DlgNewUL(this));
    s.UserLimit = userLimit;
    s.StartupPosition = position;
    if (guard)
        QDialog::accept();
}

void FrmOpt::changeDir()
{
    // Starts from the folder held in the dialog, so a second visit opens on the first choice even
    // though nothing is stored yet.
    const QPointer<DlgChgDir> chooser = new DlgChgDir(m_logDirectory, DlgChgDir::ToolTips::Off, this);
    // Accepted implies that the chooser survived, so its folder can be read. If this dialog went
    // meanwhile, the result is Rejected and no member is touched.
    if (execChild(chooser) == QDialog::Accepted)
        setLogDirectory(chooser->folder());
    delete chooser;
}

void FrmOpt::changeSound()
{
    const QPointer<DlgWav> chooser =
        new DlgWav(m_settings.WakeUpSoundFile, m_player, DlgWav::DefaultButton::Play, this);
    if (execChild(chooser) == QDialog::Accepted)
        m_settings.WakeUpSoundFile = chooser->soundFile();
    delete chooser;
    describeSound();
}

void FrmOpt::describeSound()
{
    // The sound is read from the settings, as the dialog holds no copy of it; call this after each
    // change there, or a screen reader goes on announcing the old file.
    m_changeSound->setAccessibleDescription(QStringLiteral("Now ") + m_settings.WakeUpSoundFile);
}

void FrmOpt::changeColors()
{
    const QPointer<FrmColors> colours = new FrmColors(m_settings, this);
    // The answer is kept before the colour dialog is deleted, and the signal waits until after, so
    // listeners repaint with that dialog already gone. If this dialog was destroyed as well, the
    // result is Rejected and nothing is emitted.
    const bool stored = execChild(colours) == QDialog::Accepted;
    delete colours;
    if (stored)
        Q_EMIT coloursStored();
}

} // namespace ServerUi
