/*
 * Builds the main window's controls once and wires them to the chat core; from then on user
 * actions go to the session, the input line or the outgoing commands, and session signals come
 * back as picture visibility and status text. Load() follows construction and brings in the saved
 * settings, tray, sound and placing before the window is shown. Dialogs go through showModal(),
 * which returns only when the dialog is done, so the exit steps can run while one is open; Load()
 * checks m_exitStepsDone for that reason. Closing leads to runExitSteps(), whose order gets the
 * closing lines into the pane before the log entry ends, and the window size into the record
 * before it is saved.
 */
#include "client/ui/frmclient.h"

#include "client/core/clientcore.h"
#include "client/core/panewriter.h"
#include "client/settings/clientchatlog.h"
#include "client/ui/captionflasher.h"
#include "client/ui/clientcomforts.h"
#include "client/ui/clientlayout.h"
#include "client/ui/dlgbeep.h"
#include "client/ui/dlgconnect.h"
#include "client/ui/dlgkick.h"
#include "client/ui/dlgmsg.h"
#include "client/ui/dlgname.h"
#include "client/ui/erport.h"
#include "client/ui/frmop.h"
#include "client/ui/frmopt.h"
#include "client/ui/sidechannels.h"
#include "client/ui/startupsplash.h"
#include "common/core/waveplayer.h"
#include "common/net/protocol.h"
#include "common/ui/aboutbox.h"
#include "common/ui/chatpane.h"
#include "common/ui/colours.h"
#include "common/ui/helpviewer.h"
#include "common/ui/icons.h"
#include "common/ui/lengthvalidator.h"
#include "common/ui/lineeditaccessible.h"
#include "common/ui/nolog.h"
#include "common/ui/nosetupfile.h"
#include "common/ui/notice.h"
#include "common/ui/sharedplace.h"
#include "common/ui/statusline.h"
#include "common/ui/taborder.h"
#include "common/ui/trayicon.h"
#include "common/ui/windowplacement.h"
#include "common/ui/windowvoice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace ClientUi {

namespace {

using Picture = ChatSession::Picture;

// The picture inside its 25-pixel button leaves room for the hover frame.
constexpr QSize kPictureIconSize{21, 21};

} // namespace

// The order of the body matters, as later parts take references to earlier ones: the voice needs
// the pane and the status line, the core writes through the voice, and the comforts take nearly
// everything before them. The build steps then dereference m_core and m_comforts without a null
// check. The settings here are still the record's initial values; Load() reads the file and
// applies the result again.
FrmClient::FrmClient(WavePlayer &player, QWidget *parent)
    : QMainWindow(parent)
    , m_settingsKeeper(
          m_settings, [](const ClientSettings &settings) { return settings.save(); },
          [](const PositionalFile::WriteResult &saved) {
              qWarning("The settings could not be saved to %s: %s", qPrintable(ClientSettings::FileName),
                       qPrintable(saved.error));
          })
    , m_player(player)
{
    // Every field of the program's windows reads whole to a screen reader.
    LineEditAccessible::installFactory();
    setObjectName(QStringLiteral("frmclient"));
    setWindowTitle(QStringLiteral("Parlino"));
    setWindowIcon(Icons::clientApplication());

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(m_area);
    // Lets eventFilter() see the area's resizes. It answers with placeControls(), which uses the
    // pane, the input line, the status line and the comforts unchecked, so the area must not be
    // shown or resized for real before all of them exist.
    m_area->installEventFilter(this);

    m_pane = new ChatPane(m_area);
    m_pane->setObjectName(QStringLiteral("txtOutput"));
    m_pane->setAccessibleName(QStringLiteral("Chat"));
    m_send = new QLineEdit(m_area);
    m_send->setObjectName(QStringLiteral("txtSend"));
    m_send->setToolTip(QStringLiteral("Type In Here"));
    m_send->setAccessibleName(QStringLiteral("Message"));
    m_send->setAccessibleDescription(QStringLiteral("Enter sends the line"));
    // A paste longer than one message is refused whole, with a note, rather
    // than cut short without a word.
    m_send->setMaxLength(LengthValidator::kLineEditLength);
    m_send->setValidator(new LengthValidator(Wire::MaxTextLength, m_send));
    m_status = new StatusLine(m_area);
    m_status->setObjectName(QStringLiteral("txtstatus"));
    m_voice = new WindowVoice(*m_pane, *m_status, m_settings.preferences.readAloud, this);

    // The core gets the voice's sink instead of the pane itself, so what it writes passes the
    // screen reader's side on its way to the pane.
    m_core = new ClientCore(m_settings, m_voice->pane(), &m_player, this);
    m_chatLog = new ClientChatLog(m_settings, this);
    m_tray = new TrayIcon(*this);
    // Any active window of the program counts here, a dialog as much as the main window, because
    // QApplication::activeWindow() is null only when none of them has the focus.
    m_flasher = new CaptionFlasher(
        *this, [] { return QApplication::activeWindow() != nullptr; }, this);
    m_comforts = new ClientComforts(*this, *m_area, *m_pane, *m_send, *m_core, m_settings, *m_tray, *m_flasher);

    // The toolbar comes before the tab chain, which sorts the finished buttons by position, and
    // before connectCore(), which looks the session pictures up and sets their first visibility.
    buildToolbar(*m_area);
    buildMenus();
    buildTabChain();
    connectCore();
    applyColours();

    // The layout's size covers only the area under the menu bar, so the bar's height is added on
    // top; without it the controls would lose that much room.
    resize(ClientLayout::clientAreaFor(ClientLayout::kInitialWindowTwips) + QSize(0, menuBar()->sizeHint().height()));
    // A first placing by hand, as a hidden window's layout has not yet given the area its final
    // size. eventFilter() repeats it when that size arrives.
    placeControls();
}

// Members such as m_settings are destroyed right after this body, and Qt deletes the remaining
// child objects later still, in the base class. A child's destructor therefore must not use the
// settings record, though the core and the chat log were given it while alive.
FrmClient::~FrmClient()
{
    // Before the pane and the input line it works on.
    delete m_comforts;
}

PaneSink &FrmClient::paneSink()
{
    return m_voice->pane();
}

ChatSession &FrmClient::session()
{
    return m_core->session();
}

// The enumerator's value is the index, without a range check. The slots are null until
// buildToolbar() has filled them.
QToolButton *FrmClient::picture(Picture picture) const
{
    return m_sessionPictures[int(picture)];
}

// ---------------------------------------------------------------- building

QToolButton *FrmClient::addPicture(QWidget &area, const QString &name, int leftTwips, const QString &actionName,
                                   const QString &toolTip)
{
    auto *button = new QToolButton(&area);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // The object name doubles as the key of the icon, so renaming a button also changes which
    // picture is looked up.
    button->setIcon(Icons::picture(name));
    button->setIconSize(kPictureIconSize);
    button->setToolTip(toolTip);
    // A screen reader says what the picture does; the tooltip, which says
    // it at length, is its description.
    button->setAccessibleName(actionName);
    button->setAccessibleDescription(toolTip);
    // A Tab stop, so the keyboard reaches what has no menu entry (Listen,
    // Change Name, Send File, Message, Kick, the password); Space presses it.
    button->setFocusPolicy(Qt::TabFocus);
    // The position is fixed here once, and buildTabChain() later reads it back as x() to order the
    // buttons. placeControls() does not move these pictures.
    button->setGeometry(ClientLayout::pixels(QRect(leftTwips, ClientLayout::kPictureTopTwips,
                                                   ClientLayout::kPictureSizeTwips, ClientLayout::kPictureSizeTwips)));
    return button;
}

// Two tables, because only the first kind is looked up again: session pictures are kept in
// m_sessionPictures for showing and hiding, while the fixed ones are owned by the area and need no
// pointer afterwards.
void FrmClient::buildToolbar(QWidget &area)
{
    ChatSession &chat = session();
    struct SessionPicture
    {
        Picture picture;
        int leftTwips;
        const char *name;
        const char *actionName;
        const char *toolTip;
    };
    // cmdconnect, listen and dc share one spot, as do picop and pickick.
    const SessionPicture sessionPictures[] = {
        {Picture::cmdconnect, 240, "cmdconnect", "Connect", "Connect To User"},
        {Picture::listen, 240, "listen", "Listen", "Wait For Connect"},
        {Picture::dc, 240, "dc", "Disconnect", "Disconnect"},
        {Picture::picmsg, 2760, "picmsg", "Message User", "Message To User"},
        {Picture::picop, 3120, "picop", "Operator Password", "Submit Operator Password"},
        {Picture::pickick, 3120, "pickick", "Kick", "Kick User"},
    };
    for (const SessionPicture &entry : sessionPictures) {
        // Stored by enumerator, not by table row, so rows may be reordered freely while the lookup
        // in picture() stays right.
        m_sessionPictures[int(entry.picture)] =
            addPicture(area, QLatin1String(entry.name), entry.leftTwips, QLatin1String(entry.actionName),
                       QLatin1String(entry.toolTip));
    }
    // Connect, Listen and Disconnect go straight to the session, since they ask nothing first. The
    // three below need a dialog and so go to the window.
    connect(picture(Picture::cmdconnect), &QToolButton::clicked, &chat, &ChatSession::Connect);
    connect(picture(Picture::listen), &QToolButton::clicked, &chat, &ChatSession::Listen);
    connect(picture(Picture::dc), &QToolButton::clicked, &chat, &ChatSession::disconnectClicked);
    connect(picture(Picture::picmsg), &QToolButton::clicked, this, &FrmClient::MessageDialog);
    connect(picture(Picture::picop), &QToolButton::clicked, this, &FrmClient::PasswordDialog);
    connect(picture(Picture::pickick), &QToolButton::clicked, this, &FrmClient::KickDialog);

    struct FixedPicture
    {
        const char *name;
        int leftTwips;
        const char *actionName;
        const char *toolTip;
        // A pointer to a member function lets each row carry its own action, so a new fixed
        // picture needs one more row and no further connect call.
        void (FrmClient::*action)();
    };
    const FixedPicture fixedPictures[] = {
        {"picbeep", 720, "Beep Users", "Beep Other Users", &FrmClient::WakeUpCommand},
        {"Clearpic", 1080, "Clear Chat", "Clear Chat", &FrmClient::ClearChat},
        {"newname", 1560, "Change Name", "Change Your Name", &FrmClient::NameDialog},
        {"picopt", 1920, "Options", "Options", &FrmClient::OptionsDialog},
        {"picsndfl", 2280, "Send File", "Send A File To Other Users", &FrmClient::SendFile},
        {"pichelp", 3600, "Help", "Help", &FrmClient::HelpContents},
    };
    for (const FixedPicture &entry : fixedPictures) {
        QToolButton *button = addPicture(area, QLatin1String(entry.name), entry.leftTwips,
                                         QLatin1String(entry.actionName), QLatin1String(entry.toolTip));
        connect(button, &QToolButton::clicked, this, entry.action);
    }
}

void FrmClient::buildMenus()
{
    ChatSession &chat = session();
    // Receiver and slot are generic so that one helper serves entries handled by the window and
    // entries handled by the session.
    auto add = [this](QMenu *menu, const QString &text, const QString &name, auto receiver, auto slot) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, receiver, slot);
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // Unlike the toolbar's Connect, which calls ChatSession::Connect at once, this entry opens the
    // connect dialog first.
    add(file, QStringLiteral("&Connect"), QStringLiteral("mnuCon"), this, &FrmClient::ConnectDialog);
    add(file, QStringLiteral("&Disconnect"), QStringLiteral("mnudisconnet"), &chat, &ChatSession::fileDisconnect);
    // Goes through close(), so leaving by the menu runs the same closeEvent() and exit steps as
    // the window's own close button.
    add(file, QStringLiteral("&Exit"), QStringLiteral("mnuexit"), this, &QWidget::close);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    add(tools, QStringLiteral("&Clear Chat"), QStringLiteral("mnubufclr"), this, &FrmClient::ClearChat);
    add(tools, QStringLiteral("&Beep Users"), QStringLiteral("mnuwakey"), this, &FrmClient::WakeUpCommand);
    add(tools, QStringLiteral("&Options"), QStringLiteral("mnuoptions"), this, &FrmClient::OptionsDialog);
    m_comforts->addMenuEntries(*tools);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, QStringLiteral("&Contents"), QStringLiteral("mnuContents"), this, &FrmClient::HelpContents);
    add(help, QStringLiteral("&About Parlino"), QStringLiteral("mnuabout"), this, &FrmClient::About);
}

void FrmClient::buildTabChain()
{
    // The input line first, then the chat and what belongs to it (shown
    // only at times), then the toolbar from left to right; pictures sharing
    // a place take their turn in it.
    QList<QToolButton *> pictures = m_area->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    // Creation order alone would be wrong: picmsg at 2760 is created before picbeep at 720.
    // Sorting by x puts picbeep first, and the stable sort keeps cmdconnect, listen and dc, all at
    // 240, in the order they were created.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const QToolButton *a, const QToolButton *b) { return a->x() < b->x(); });
    QList<QWidget *> chain{m_send, m_pane};
    chain.append(m_comforts->tabStops());
    for (QToolButton *button : pictures)
        chain.append(button);
    SetTabChain(chain);
}

void FrmClient::connectCore()
{
    ChatSession &chat = session();
    // Connect, Listen and Disconnect share a place, as do the operator's
    // password and Kick.
    for (const QList<Picture> &sharing :
         {QList{Picture::cmdconnect, Picture::listen, Picture::dc}, QList{Picture::picop, Picture::pickick}}) {
        // One place per group, entered in m_sharedPlaces under each of its members.
        // Picture::picmsg belongs to no group, so its slot stays null.
        auto *place = new SharedPlace(this);
        for (const Picture member : sharing) {
            QToolButton *button = picture(member);
            place->add(button, [button](bool shown) { button->setVisible(shown); });
            m_sharedPlaces[int(member)] = place;
        }
    }
    // A picture with a place is shown or hidden through it, so the place knows about all the
    // buttons that compete for the spot. The null slot of picmsg takes the direct branch.
    connect(&chat, &ChatSession::pictureShownChanged, this, [this](Picture which, bool shown) {
        if (SharedPlace *place = m_sharedPlaces[int(which)])
            place->setShown(picture(which), shown);
        else
            picture(which)->setVisible(shown);
    });
    connect(&chat, &ChatSession::statusTextChanged, m_status, &QLabel::setText);
    // The session goes on with its end once this returns, so the window
    // comes before the session's closing lines.
    connect(&chat, &ChatSession::errorDialogRequested, this, [this] {
        // The dialog may live on the stack because showModal() blocks. The connection is direct,
        // so the session's emit does not return before the user has closed the window.
        ErPort message(this);
        showModal(message);
    });

    // The pointer is tested when the request arrives, not when connecting, because
    // setSideChannels() is called after construction and may later unset it. Without side channels
    // the request is dropped.
    auto startTicTacToe = [this](int role) {
        if (m_sideChannels)
            m_sideChannels->StartTicTacToe(role);
    };
    connect(&m_core->dispatcher(), &IncomingDispatcher::startTicTacToeRequested, this, startTicTacToe);
    connect(&m_core->inputLine(), &InputLine::startTicTacToeRequested, this, startTicTacToe);
    connect(&m_core->dispatcher(), &IncomingDispatcher::startReceiveRequested, this,
            [this](const QString &hostIP, quint16 port) {
                if (m_sideChannels)
                    m_sideChannels->StartReceive(hostIP, port);
            });
    // Closed from the event loop, once the input line has finished with
    // the Enter that asked for it.
    connect(&m_core->inputLine(), &InputLine::quitRequested, this, &QWidget::close, Qt::QueuedConnection);

    connect(m_comforts, &ClientComforts::layoutChanged, this, &FrmClient::placeControls);
    connect(m_comforts, &ClientComforts::messageRequested, this, &FrmClient::messageDialogFor);
    connect(m_comforts, &ClientComforts::raiseRequested, this, &FrmClient::bringToFront);
    connect(m_comforts, &ClientComforts::fileDropped, this, [this](const QString &path) {
        if (m_sideChannels)
            m_sideChannels->openSendDialogFor(path);
    });

    // With a validator set, QLineEdit emits returnPressed only when the text is acceptable, so
    // enterPressed() does not see a line the length validator turns down.
    connect(m_send, &QLineEdit::returnPressed, this, &FrmClient::enterPressed);
    // Emitted by QLineEdit when the validator turns input away; this is how the refusal of a too
    // long paste reaches the input line for its note.
    connect(m_send, &QLineEdit::inputRejected, &m_core->inputLine(), &InputLine::pasteRefused);
    connect(m_pane, &ChatPane::contentChanged, m_flasher, &CaptionFlasher::paneChanged);
    // Every line reaches its conversation's log as it is shown. A failure
    // in the middle of the chat goes to the error output, never to a window
    // that would stop it.
    connect(m_pane, &ChatPane::linesCompleted, m_chatLog,
            [this](const QString &lines) { m_chatLog->linesShown(m_comforts->logText(lines)); });
    connect(&chat, &ChatSession::conversationStarted, m_chatLog, &ClientChatLog::conversationStarted);
    connect(&chat, &ChatSession::remoteNamed, m_chatLog, &ClientChatLog::remoteNamed);
    connect(m_chatLog, &ClientChatLog::writeFailed, this,
            [this](const ChatLog::Result &result) { reportChatLog(result, ExitInteraction::Quiet); });
    // The signals connected above report only later changes, so the state the session already has
    // is copied over once here.
    mirrorSession();
}

// Pulls the session's whole visible state instead of waiting for signals. Load() calls it again
// after the loaded settings have been applied to the session.
void FrmClient::mirrorSession()
{
    // The bound has to match the size of m_sessionPictures and the values of Picture, which are
    // used as 0 to 5 here.
    for (int i = 0; i < 6; ++i)
        m_sessionPictures[i]->setVisible(session().isShown(Picture(i)));
    m_status->setText(session().statusText());
}

void FrmClient::applyColours()
{
    using Colour = ClientSettings::Colour;
    m_pane->setBackgroundColour(m_settings.colour(Colour::Background));
    // Starts from a copy of the current palette, so roles other than Base and Text, such as the
    // selection colours, keep their values.
    QPalette palette = m_send->palette();
    palette.setColor(QPalette::Base, Colours::toQColor(m_settings.colour(Colour::SendBack)));
    palette.setColor(QPalette::Text, Colours::toQColor(m_settings.colour(Colour::SendFore)));
    m_send->setPalette(palette);
}

// Computes all rectangles from the area's present size and the comforts' present extras, and keeps
// no state. It can therefore be called again at any time after construction, as the area's resizes
// and layoutChanged do.
void FrmClient::placeControls()
{
    const ClientLayout::Controls controls = ClientLayout::forClientArea(m_area->size(), m_comforts->extras());
    m_pane->setGeometry(controls.pane);
    m_send->setGeometry(controls.input);
    m_status->setGeometry(controls.status);
    m_comforts->place(controls);
}

// ---------------------------------------------------------------- start and end

bool FrmClient::Load()
{
    // The device is opened once here; each wake-up then plays its file.
    m_player.open();

    const ClientSettings::LoadOutcome loaded = m_settings.load();
    // Started only after load(), so the keeper is not running while the record still holds values
    // that did not come from the file.
    m_settingsKeeper.start();
    if (loaded == ClientSettings::LoadOutcome::CorruptUsedDefaults) {
        NoSetupFile message(this);
        // Events go on while this dialog is open, so a termination signal can run the exit steps
        // meanwhile. Load() must then stop, or it would prepare a tray icon and show a window
        // after both were finished with.
        showModal(message);
        if (m_exitStepsDone)
            return false;
    }
    // A folder that is gone, or a path setup.cfg cannot hold, is told before
    // anything uses it.
    for (const QString &line : m_settings.checkPaths())
        PaneWriter(paneSink(), m_settings).statusLine(line);
    // The session takes the loaded values first, as mirrorSession() then copies pictures and
    // status text out of it.
    session().applyLoadedSettings();
    mirrorSession();
    applyColours();
    m_comforts->preferencesChanged();

    m_tray->PrepareTrayIcon();
    m_player.setFileName(m_settings.WakeUpSoundFile);
    // The size it was left at, before it is placed by its size.
    ApplyRememberedSize(*this, m_settings.preferences.windowSize);
    ApplyStartupPosition(*this, m_settings.StartupPosition);

    // The setting is text: exactly "1" shows the splash, and anything else, an empty value
    // included, skips it.
    if (m_settings.SplashOn == QStringLiteral("1")) {
        StartUpSplash splash(this);
        showModal(splash);
        if (m_exitStepsDone)
            return false;
    }

    ApplyOnTop(*this, m_settings.AlwaysOnTop);
    show();
    activateWindow();
    m_send->setFocus();
    return true;
}

void FrmClient::runExitSteps(ExitInteraction interaction)
{
    if (m_exitStepsDone)
        return;
    // Set before any step runs, because the reports below may open a dialog whose event loop lets
    // a second close or a signal come in. That second call then returns at once.
    m_exitStepsDone = true;
    // Stopped first, so the save further down is the last one and includes what the steps in
    // between change in the record.
    m_settingsKeeper.stop();

    m_tray->RemoveTrayIcon();
    m_core->runExitSteps();
    // Their closing lines reach the pane before it is logged.
    if (m_sideChannels)
        m_sideChannels->closeAll();
    saveChatLog(interaction);
    // Must come before saveSettings(), or the size would change only the record in memory and be
    // lost with it.
    m_settings.preferences.windowSize = m_comforts->sizeToRemember();
    saveSettings(interaction);
    // Reached even when the log or the settings could not be written: failures are reported, and
    // the exit goes on.
    Q_EMIT unloaded();
}

// The close is accepted whatever the exit steps report. If they ran already, for instance after a
// signal, runExitSteps() returns at once and the window simply closes.
void FrmClient::closeEvent(QCloseEvent *event)
{
    runExitSteps(ExitInteraction::Interactive);
    event->accept();
}

void FrmClient::saveChatLog(ExitInteraction interaction)
{
    // Completed lines were logged as they appeared, through linesCompleted, so only the last line
    // without an end is still to be handed over. It passes logText() just as the others did.
    reportChatLog(m_chatLog->endEntry(m_comforts->logText(m_pane->unfinishedLine())), interaction);
}

// Outcomes other than the two tested here produce no message. The caller chooses the interaction:
// Quiet for failures in the middle of the chat, so that no window interrupts it.
void FrmClient::reportChatLog(const ClientChatLog::Result &result, ExitInteraction interaction)
{
    if (result.outcome == ClientChatLog::Outcome::FolderMissing) {
        report(interaction,
               QStringLiteral("Log Dir Does Not Exist! Log Will Not Be Saved This Time. (%1)")
                   .arg(m_settings.LogDirectory),
               [this] {
                   NoLog message(this);
                   showModal(message);
               });
    } else if (result.outcome == ClientChatLog::Outcome::WriteFailed) {
        // Both values go into one arg() call, which fills the places in a single pass. With two
        // chained calls, a path containing "%2" would have the error text put inside it.
        const QString text = QStringLiteral("The chat could not be written to %1: %2").arg(result.path, result.error);
        report(interaction, text, [this, text] {
            Notice message(QStringLiteral("Log Not Saved"), text, this);
            showModal(message);
        });
    }
}

void FrmClient::saveSettings(ExitInteraction interaction)
{
    // Slots connected directly finish before emit returns, so what they change in the record is
    // still part of the save below.
    Q_EMIT settingsAboutToBeSaved();
    const PositionalFile::WriteResult saved = m_settings.save();
    if (saved.ok)
        return;
    const QString text =
        QStringLiteral("The settings could not be saved to %1: %2. The changes of this session are lost.")
            .arg(ClientSettings::FileName, saved.error);
    report(interaction, text, [this, text] {
        Notice message(QStringLiteral("Settings Not Saved"), text, this);
        showModal(message);
    });
}

// The callback runs before this returns or not at all, so it may rely on the caller's objects. The
// text is passed to qWarning as an argument, not as the format, so a percent sign in a path does
// no harm.
void FrmClient::report(ExitInteraction interaction, const QString &text, const std::function<void()> &showWindow)
{
    if (interaction == ExitInteraction::Interactive)
        showWindow();
    else
        qWarning("%s", qPrintable(text));
}

// ---------------------------------------------------------------- window events

void FrmClient::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Gaining and losing activation both reach the comforts, but the flasher hears only of the
    // gain. Minimizing and restoring both arrive as a state change, and the tray gets the setting
    // along with it.
    if (event->type() == QEvent::WindowStateChange)
        m_tray->TrayMinimize(m_settings.MinimizeToTray);
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_flasher->programActivated();
    if (event->type() == QEvent::ActivationChange)
        m_comforts->activationChanged();
}

void FrmClient::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    mainWindowGeometryChanged();
}

void FrmClient::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    mainWindowGeometryChanged();
}

bool FrmClient::eventFilter(QObject *watched, QEvent *event)
{
    // The area under the menu bar has its final size only once the window's
    // layout has placed it.
    if (watched == m_area && event->type() == QEvent::Resize)
        placeControls();
    // The resize is only observed, not consumed: the base class's answer is passed on, so the area
    // still handles the event itself.
    return QMainWindow::eventFilter(watched, event);
}

void FrmClient::mainWindowGeometryChanged()
{
    // A minimized window has no useful position for other windows to follow, so they stay where
    // they are until it is back.
    if (isMinimized() || !m_sideChannels)
        return;
    m_sideChannels->mainWindowGeometryChanged();
}

void FrmClient::bringToFront()
{
    // A window in the tray has to be brought back through the tray icon's own restore; raising
    // alone is for one that is still on the desktop.
    if (m_tray->isInTray())
        m_tray->RestoreWindow();
    else
        BringToFront(*this);
}

void FrmClient::setSideChannels(SideChannels *sideChannels)
{
    m_sideChannels = sideChannels;
}

void FrmClient::setDesktopNotifier(DesktopNotifier *notifier)
{
    m_comforts->setNotifier(notifier);
}

int FrmClient::showModal(QDialog &dialog)
{
    // The setting is passed as a function, so its current value can be read while the dialog is
    // open; the options dialog may change it during that time.
    return ShowModalOverMain(dialog, *this, [this] { return m_settings.AlwaysOnTop; });
}

// ---------------------------------------------------------------- user actions

void FrmClient::enterPressed()
{
    const QString line = m_send->text();
    // For any answer other than ClearText the line stays in the field and is not reported to the
    // comforts as sent.
    if (m_core->inputLine().enter(line) != InputLine::AfterEnter::ClearText)
        return;
    m_send->clear();
    // Uses the copy taken at the start, as the field is already empty by now.
    m_comforts->lineSent(line);
}

void FrmClient::ClearChat()
{
    // Has to come before clear(): the unfinished last line is read from the pane and would be gone
    // afterwards.
    saveChatLog(ExitInteraction::Interactive);
    m_pane->clear();
}

void FrmClient::HelpContents()
{
    HelpViewer::showHelp(kHelpFile, kHelpContext, this);
}

void FrmClient::About()
{
    AboutBox about(
        {QStringLiteral("Parlino"), QStringLiteral("Introduction To Parlino"), kHelpFile, kHelpContext, true}, this);
    showModal(about);
}

void FrmClient::WakeUpCommand()
{
    OutgoingCommands &commands = m_core->commands();
    // For any other answer there is nothing left to do here. Only NeedsTarget leaves the call half
    // done, and finishWakeUp() must then complete it.
    if (commands.startWakeUp() != OutgoingCommands::WakeUpStart::NeedsTarget)
        return;
    // "Cancel" still sends the call, without a target.
    DlgBeep dialog(m_pane->selectedText(), this);
    const bool chosen = showModal(dialog) == QDialog::Accepted;
    commands.finishWakeUp(chosen ? dialog.target() : QString());
}

void FrmClient::OptionsDialog()
{
    FrmOpt dialog(m_settings, m_player, this);
    // Runs while the dialog is still open, so stored options show at once. That is also why the
    // result of showModal() is not looked at below.
    connect(&dialog, &FrmOpt::optionsStored, this, [this] {
        ApplyOnTop(*this, m_settings.AlwaysOnTop);
        applyColours();
        m_voice->setLevel(m_settings.preferences.readAloud);
        m_comforts->preferencesChanged();
    });
    connect(&dialog, &FrmOpt::coloursStored, this, [this] {
        applyColours();
        m_comforts->preferencesChanged();
    });
    showModal(dialog);
}

void FrmClient::ConnectDialog()
{
    // False means no dialog is wanted now. After true, the session is told of the outcome exactly
    // once, accepted or cancelled, so a new early return below would leave it waiting.
    if (!session().fileConnect())
        return;
    DlgConnect dialog(m_settings.ConnectMode, m_settings.RemoteAddress, this);
    dialog.setPort(m_settings.PortNumber);
    // Qt calls directly connected slots in the order of connecting. This relay must stay before
    // the next connect, so that the port chosen in the search is in the settings when it is copied
    // into the dialog.
    connect(&dialog, &DlgConnect::findServersRequested, this, &FrmClient::findServersRequested);
    // After the search: a server found brings its port.
    connect(&dialog, &DlgConnect::findServersRequested, this,
            [this](DlgConnect &searched) { searched.setPort(m_settings.PortNumber); });
    if (showModal(dialog) == QDialog::Accepted)
        session().connectDialogAccepted(dialog.waitForConnect(), dialog.address());
    else
        session().connectDialogCancelled();
}

void FrmClient::NameDialog()
{
    DlgName dialog(m_settings.LocalName, this);
    if (showModal(dialog) == QDialog::Accepted)
        m_core->commands().ChangeName(dialog.name());
}

void FrmClient::MessageDialog()
{
    // The text selected in the pane is offered as the recipient. A request from the comforts names
    // its user and goes to messageDialogFor() directly.
    messageDialogFor(m_pane->selectedText());
}

void FrmClient::messageDialogFor(const QString &recipient)
{
    DlgMsg dialog(recipient, this);
    if (showModal(dialog) == QDialog::Accepted)
        m_core->commands().sendPrivateMessage(dialog.recipient(), dialog.message());
}

void FrmClient::PasswordDialog()
{
    // The dialog starts with whatever the settings offer; the password is submitted only when the
    // user accepts, and cancelling sends nothing.
    FrmOp dialog(m_settings.operatorPasswordToOffer(), this);
    if (showModal(dialog) == QDialog::Accepted)
        m_core->commands().submitOperatorPassword(dialog.password());
}

void FrmClient::KickDialog()
{
    DlgKick dialog(m_pane->selectedText(), this);
    if (showModal(dialog) == QDialog::Accepted)
        m_core->commands().kickUser(dialog.name(), dialog.kind());
}

void FrmClient::SendFile()
{
    if (m_sideChannels)
        m_sideChannels->openSendDialog();
}

} // namespace ClientUi
