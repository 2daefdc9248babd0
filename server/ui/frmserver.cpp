#include "server/ui/frmserver.h"

#include "common/core/deferredpane.h"
#include "common/core/waveplayer.h"
#include "common/io/livelog.h"
#include "common/net/protocol.h"
#include "common/ui/aboutbox.h"
#include "common/ui/chatpane.h"
#include "common/ui/colours.h"
#include "common/ui/helpviewer.h"
#include "common/ui/icons.h"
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
#include "server/core/servercore.h"
#include "server/ui/dlgbans.h"
#include "server/ui/dlgbeep.h"
#include "server/ui/dlgmsg.h"
#include "server/ui/frmopt.h"
#include "server/ui/serverwindowlayout.h"
#include "server/ui/startup.h"
#include "server/ui/userpanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <cstdio>
#include <utility>

namespace ServerUi {

namespace {

using Picture = PanelState::Picture;
namespace L = ServerWindowLayout;

const QString kHelpFile = QStringLiteral("parlinos.hlp");
// The help topic the window and the about box open.
constexpr int kHelpContext = 2;

// The pictures are drawn a little smaller than their buttons, so the flat
// buttons' hover frame has room around them.
constexpr QSize kPictureIconSize{20, 20};

// For messages that must come out even when no window may be opened.
void printToStderr(const QString &text)
{
    // The text is an argument and not the format, so a percent sign in a path or an error message
    // prints as it stands.
    std::fprintf(stderr, "parlino-server: %s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

FrmServer::FrmServer(ServerProgram &program, WavePlayer &player, QWidget *parent)
    : QMainWindow(parent)
    , m_program(program)
    , m_settings(program.settings())
    , m_player(player)
{
    // Every field of the program's windows reads whole to a screen reader.
    LineEditAccessible::installFactory();
    setObjectName(QStringLiteral("frmserver"));
    setWindowTitle(QStringLiteral("Parlino Server"));
    setWindowIcon(Icons::serverApplication());
    // At least as large as its layout, and as much larger as the user
    // likes: the chat and the input line take the room.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(m_canvas);

    m_pane = new ChatPane(m_canvas);
    m_pane->setObjectName(QStringLiteral("TxtDlg"));
    m_pane->setGeometry(L::toPixels(L::kTxtDlg));
    m_pane->setAccessibleName(QStringLiteral("Chat"));
    m_send = new QLineEdit(m_canvas);
    m_send->setObjectName(QStringLiteral("TxtSend"));
    m_send->setGeometry(L::toPixels(L::kTxtSend));
    m_send->setAccessibleName(QStringLiteral("Message"));
    m_send->setAccessibleDescription(QStringLiteral("Enter sends the line to every user"));

    // The core's lines reach the pane between deliveries, never before one.
    m_paneFeed = new DeferredPane(*m_pane, this);
    // The window has no status line to show; a screen reader finds the one
    // it speaks the new lines through.
    m_statusLine = new StatusLine(m_canvas);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setGeometry(0, 0, 0, 0);
    m_voice = new WindowVoice(*m_paneFeed, *m_statusLine, m_settings.preferences.readAloud, this);
    m_core = &program.openCore(m_voice->pane(), player);
    m_paneFeed->setDeliveryBusy([this] { return m_core->isDelivering(); });
    connect(m_core, &ServerCore::deliveryRoundWritten, m_paneFeed, &DeferredPane::deliveryRoundWritten);
    // Every line reaches server.log as it is drawn. A failure in the middle
    // of the chat goes to the error output, never to a window that would
    // stop it.
    connect(m_pane, &ChatPane::linesCompleted, this, [this](const QString &lines) { m_program.logLines(lines); });
    connect(&program, &ServerProgram::failedMeanwhile, this,
            [this](const ServerProgram::Failure &failure) { report(failure, ExitMode::Quiet); });

    m_pictures[std::size_t(Picture::StartPic)] =
        addPicture("startpic", QStringLiteral("Start Server"), QStringLiteral("Start Server"), L::kStartPic, m_canvas);
    m_pictures[std::size_t(Picture::StopPic)] = addPicture("stoppic", QStringLiteral("Stop Server"),
                                                           QStringLiteral("Shut Server Down"), L::kStartPic, m_canvas);
    QAction *clsPic =
        addPicture("clspic", QStringLiteral("Clear Chat"), QStringLiteral("Clear Chat"), L::kClsPic, m_canvas);
    QAction *optPic =
        addPicture("optpic", QStringLiteral("Options"), QStringLiteral("Change Options"), L::kOptPic, m_canvas);
    QAction *unbanPic =
        addPicture("Command3", QStringLiteral("Unban"), QStringLiteral("Unban Banned Users"), L::kUnbanPic, m_canvas);
    QAction *helpPic =
        addPicture("helppic", QStringLiteral("Help"), QStringLiteral("View Help"), L::kHelpPic, m_canvas);

    m_hideUsers = new QPushButton(QStringLiteral("Hide <--"), m_canvas);
    m_hideUsers->setObjectName(QStringLiteral("Command2"));
    m_hideUsers->setToolTip(QStringLiteral("Hide Users"));
    m_hideUsers->setAccessibleName(QStringLiteral("Hide Users"));
    m_showUsers = new QPushButton(QStringLiteral("Users -->"), m_canvas);
    m_showUsers->setObjectName(QStringLiteral("Command1"));
    m_showUsers->setToolTip(QStringLiteral("Show User"));
    m_showUsers->setAccessibleName(QStringLiteral("Show Users"));
    for (QPushButton *button : {m_hideUsers, m_showUsers}) {
        button->setGeometry(L::toPixels(L::kHideShowButton));
        button->setFocusPolicy(Qt::TabFocus);
    }
    m_showUsers->hide();

    m_frame1 = new QGroupBox(m_canvas);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(L::toPixels(L::kFrame1));
    m_frame1->setAccessibleName(QStringLiteral("User Actions"));
    m_pictures[std::size_t(Picture::KickPic)] =
        addPicture("KickPic", QStringLiteral("Kick"), QStringLiteral("Kick Selected User"), L::kKickPic, m_frame1);
    m_pictures[std::size_t(Picture::OpPic)] =
        addPicture("Oppic", QStringLiteral("Op"), QStringLiteral("Op Selected User"), L::kOpPic, m_frame1);
    m_pictures[std::size_t(Picture::DeopPic)] =
        addPicture("DeopPic", QStringLiteral("Deop"), QStringLiteral("Deop Selected User"), L::kOpPic, m_frame1);
    m_pictures[std::size_t(Picture::BanPic)] =
        addPicture("Banpic", QStringLiteral("Ban"), QStringLiteral("Ban Selected User"), L::kBanPic, m_frame1);
    QAction *beepPic =
        addPicture("beeppic", QStringLiteral("Beep Users"), QStringLiteral("Beep Users"), L::kBeepPic, m_frame1);
    QAction *msgPic = addPicture("MsgPic", QStringLiteral("Message User"), QStringLiteral("Message Selected User"),
                                 L::kMsgPic, m_frame1);

    m_label1 = new QLabel(QStringLiteral("Users"), m_canvas);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(L::toPixels(L::kLabel1));
    QFont headingFont = m_label1->font();
    headingFont.setBold(true);
    // 18 point, or as near as the heading's box holds with this desktop's
    // font, so it never runs off the window's edge.
    // Counted in half points: a whole counter cannot drift as a real one can.
    const int fullHalfPoints = qRound(L::kLabel1PointSize * 2);
    for (int halfPoints = fullHalfPoints; halfPoints >= fullHalfPoints / 2; --halfPoints) {
        headingFont.setPointSizeF(halfPoints / 2.0);
        if (QFontMetrics(headingFont).horizontalAdvance(m_label1->text()) <= m_label1->width())
            break;
    }
    m_label1->setFont(headingFont);
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_panelView = new QScrollArea(m_canvas);
    m_panelView->setObjectName(QStringLiteral("userPanelView"));
    m_panelView->setFrameShape(QFrame::NoFrame);
    m_panelView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_panelView->setWidgetResizable(false);
    // The panel inside takes the focus itself.
    m_panelView->setFocusPolicy(Qt::NoFocus);
    m_panelView->move(UserPanel::kOriginPx);
    m_userPanel = new UserPanel(m_core->users(), m_settings);
    m_userPanel->setAccessibleName(QStringLiteral("Users"));
    m_panelView->setWidget(m_userPanel);
    connect(&m_core->users(), &ShownUsers::selectionChanged, this, [this](int slot) {
        if (slot > 0)
            m_panelView->ensureVisible(m_userPanel->labelRect(slot).center().x(),
                                       m_userPanel->labelRect(slot).center().y(), m_userPanel->labelRect(slot).width(),
                                       0);
    });
    connect(m_userPanel, &UserPanel::windowWidthWanted, this, &FrmServer::widenForColumn);

    m_tray = new TrayIcon(*this);

    connect(m_pictures[std::size_t(Picture::StartPic)], &QAction::triggered, this, &FrmServer::startServer);
    connect(m_pictures[std::size_t(Picture::StopPic)], &QAction::triggered, this,
            [this] { m_core->chatServer().stop(); });
    connect(clsPic, &QAction::triggered, this, &FrmServer::clearChat);
    connect(optPic, &QAction::triggered, this, &FrmServer::showOptions);
    connect(unbanPic, &QAction::triggered, this, &FrmServer::showBans);
    connect(helpPic, &QAction::triggered, this, &FrmServer::showHelp);
    connect(m_hideUsers, &QPushButton::clicked, this, &FrmServer::hideUsers);
    connect(m_showUsers, &QPushButton::clicked, this, &FrmServer::showUsers);
    connect(m_pictures[std::size_t(Picture::KickPic)], &QAction::triggered, this,
            [this] { m_core->controls().kickSelected(); });
    connect(m_pictures[std::size_t(Picture::BanPic)], &QAction::triggered, this,
            [this] { m_core->controls().banSelected(); });
    connect(m_pictures[std::size_t(Picture::OpPic)], &QAction::triggered, this,
            [this] { m_core->controls().opSelected(); });
    connect(m_pictures[std::size_t(Picture::DeopPic)], &QAction::triggered, this,
            [this] { m_core->controls().deopSelected(); });
    connect(beepPic, &QAction::triggered, this, &FrmServer::beepUsers);
    connect(msgPic, &QAction::triggered, this, &FrmServer::messageUser);

    // Enter sends the line; the key itself goes nowhere. A line refused
    // stays, to be changed.
    connect(m_send, &QLineEdit::returnPressed, this, [this] {
        if (m_core->controls().sendOperatorLine(m_send->text()))
            m_send->clear();
    });

    // Start and Stop share a place, as do Op and Deop.
    for (const auto &[first, second] :
         {std::pair{Picture::StartPic, Picture::StopPic}, std::pair{Picture::OpPic, Picture::DeopPic}}) {
        auto *place = new SharedPlace(this);
        for (const Picture picture : {first, second}) {
            QAction *action = m_pictures.at(std::size_t(picture));
            place->add(buttonOf(picture), [action](bool shown) { action->setVisible(shown); });
            m_sharedPlaces.at(std::size_t(picture)) = place;
        }
    }
    PanelState &panel = m_core->panel();
    for (std::size_t i = 0; i < m_pictures.size(); ++i)
        showPicture(Picture(i), panel.isShown(Picture(i)));
    connect(&panel, &PanelState::pictureShownChanged, this, &FrmServer::showPicture);

    buildMenus();
    buildTabChain();
    applyColours();
    setWidthTwips(L::kWidthTwips);
    m_send->setFocus();
}

// The core writes to this window's pane: it goes first.
FrmServer::~FrmServer()
{
    m_program.closeCore();
}

// Makes an action owned by the window and a flat button for it on host, at a place relative to
// host. The name serves as the object name of both and also picks the icon. Callers connect to and
// hide the returned action, never the button.
QAction *FrmServer::addPicture(const char *name, const QString &actionName, const QString &toolTip,
                               const QRect &placeTwips, QWidget *host)
{
    const QString objectName = QString::fromLatin1(name);
    auto *action = new QAction(Icons::picture(objectName), toolTip, this);
    action->setObjectName(objectName);
    auto *button = new QToolButton(host);
    button->setObjectName(objectName);
    // The button takes its icon, text and tooltip from the action. The action was given only the
    // tooltip as its text, and Qt uses the text where no tooltip is set.
    button->setDefaultAction(action);
    // A screen reader says what the picture does; the tooltip, which says
    // it at length, is its description.
    button->setAccessibleName(actionName);
    button->setAccessibleDescription(toolTip);
    button->setAutoRaise(true);
    button->setIconSize(kPictureIconSize);
    // A Tab stop, so the keyboard reaches what has no menu entry (Kick, Op,
    // Ban, Unban); Space presses it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setGeometry(ServerWindowLayout::toPixels(placeTwips));
    // Pictures sharing a place take turns: the button follows its action.
    connect(action, &QAction::visibleChanged, button, [action, button] { button->setVisible(action->isVisible()); });
    return action;
}

void FrmServer::buildMenus()
{
    // The handler is a template parameter because the entries pass members of different classes:
    // most belong to FrmServer, but Exit uses QWidget::close, which also returns a value.
    const auto entry = [this](QMenu *menu, const char *text, const char *name, auto handler) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    entry(file, "&Start/Stop Server", "mnuStartStop", &FrmServer::startOrStop);
    // Exit closes the window rather than the program, so it passes through closeEvent and the exit
    // steps just as the title bar's button does.
    entry(file, "&Exit", "mnuExit", &QWidget::close);
    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    entry(tools, "&Msg Users", "mnumsguser", &FrmServer::messageUser);
    entry(tools, "&Beep Users", "mnuwakey", &FrmServer::beepUsers);
    entry(tools, "&Hide/Show Users", "mnuHideShow", &FrmServer::hideOrShowUsers);
    entry(tools, "&Clear Chat", "mnuClear", &FrmServer::clearChat);
    entry(tools, "&Options", "mnuOptions", &FrmServer::showOptions);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    entry(help, "H&elp", "mnuHelp", &FrmServer::showHelp);
    entry(help, "&About", "mnuAbout", &FrmServer::showAbout);
}

void FrmServer::buildTabChain()
{
    // The input line first, then the chat it writes to, the toolbar from
    // left to right, the users and what acts on the selected one.
    const auto pictures = [](QWidget *host) { return host->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly); };
    QList<QWidget *> chain{m_send, m_pane};
    // Only direct children are taken. A recursive search from the canvas would also find the
    // buttons inside m_frame1, which belong after the user panel and are added below.
    for (QToolButton *button : pictures(m_canvas))
        chain.append(button);
    // One of the two buttons is hidden at any time, and Tab passes over hidden widgets, so both
    // can stay in the chain.
    chain.append({m_hideUsers, m_showUsers, m_userPanel});
    for (QToolButton *button : pictures(m_frame1))
        chain.append(button);
    SetTabChain(chain);
}

QToolButton *FrmServer::buttonOf(Picture picture) const
{
    const QAction *action = m_pictures.at(std::size_t(picture));
    return findChild<QToolButton *>(action->objectName());
}

void FrmServer::showPicture(Picture picture, bool shown)
{
    if (SharedPlace *place = m_sharedPlaces.at(std::size_t(picture)))
        place->setShown(buttonOf(picture), shown);
    else if (QAction *action = m_pictures.at(std::size_t(picture)))
        action->setVisible(shown);
}

void FrmServer::setWidthTwips(int widthTwips)
{
    m_widthTwips = widthTwips;
    const int width = ServerWindowLayout::toPixels(widthTwips);
    const int height = ServerWindowLayout::toPixels(ServerWindowLayout::kHeightTwips);
    const QSize panelSize(std::max(0, width - UserPanel::kOriginPx.x()),
                          std::max(0, height - UserPanel::kOriginPx.y()));
    m_userPanel->resize(panelSize);
    // Beyond the screen's width the window stops growing and the panel
    // scrolls instead.
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const int frame = frameGeometry().width() - geometry().width();
    const int shownWidth = shownOn ? std::min(width, shownOn->availableGeometry().width() - frame) : width;
    m_layoutSize = QSize(shownWidth, height);
    m_canvas->setMinimumSize(m_layoutSize);
    const int menuHeight = menuBar()->sizeHint().height();
    setMinimumSize(shownWidth, height + menuHeight);
    // The room the user gave the window beyond its layout stays.
    if (!isMaximized() && !isFullScreen())
        resize(shownWidth + m_extra.width(), height + menuHeight + m_extra.height());
    placeControls();
}

void FrmServer::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_layoutSize.isEmpty())
        return;
    const QSize canvas = m_canvas->size();
    const QSize extra(std::max(0, canvas.width() - m_layoutSize.width()),
                      std::max(0, canvas.height() - m_layoutSize.height()));
    // Maximised room is the screen's, not the user's choice.
    if (!isMaximized() && !isFullScreen())
        m_extra = extra;
    placeControls(extra);
}

void FrmServer::placeControls(std::optional<QSize> extraRoom)
{
    // The chat and the input line grow with the window; the users and what
    // acts on them keep to its right edge.
    const QSize extra = extraRoom.value_or(m_extra);
    const int dx = extra.width();
    const int dy = extra.height();
    m_pane->setGeometry(L::toPixels(L::kTxtDlg).adjusted(0, 0, dx, dy));
    m_send->setGeometry(L::toPixels(L::kTxtSend).translated(0, dy).adjusted(0, 0, dx, 0));
    m_frame1->setGeometry(L::toPixels(L::kFrame1).translated(dx, 0));
    m_label1->setGeometry(L::toPixels(L::kLabel1).translated(dx, 0));
    const QSize view(std::max(0, m_layoutSize.width() - UserPanel::kOriginPx.x()),
                     std::max(0, m_layoutSize.height() - UserPanel::kOriginPx.y()) + dy);
    m_panelView->setGeometry(QRect(UserPanel::kOriginPx + QPoint(dx, 0), view));
    // The panel's backdrop reaches down as far as the window does.
    m_userPanel->resize(m_userPanel->width(), view.height());
}

QSize FrmServer::sizeToRemember() const
{
    return isMaximized() || isFullScreen() ? normalGeometry().size() : size();
}

void FrmServer::widenForColumn(int widthTwips)
{
    // While the users are hidden the new column waits for "Users -->",
    // which then opens the window wide enough for it.
    if (m_usersHidden)
        m_shownWidthTwips = widthTwips;
    else
        setWidthTwips(widthTwips);
}

void FrmServer::hideUsers()
{
    m_shownWidthTwips = m_widthTwips;
    setWidthTwips(ServerWindowLayout::kHiddenUsersWidthTwips);
    m_usersHidden = true;
    // Nothing of the panel peeks in at the narrowed window's edge.
    for (QWidget *part :
         {static_cast<QWidget *>(m_frame1), static_cast<QWidget *>(m_label1), static_cast<QWidget *>(m_panelView)})
        part->hide();
    // The button that takes the place keeps the focus there.
    m_showUsers->show();
    if (m_hideUsers->hasFocus())
        m_showUsers->setFocus(Qt::OtherFocusReason);
    m_hideUsers->hide();
    m_voice->say(QStringLiteral("Users hidden"));
}

void FrmServer::showUsers()
{
    m_usersHidden = false;
    setWidthTwips(m_shownWidthTwips);
    for (QWidget *part :
         {static_cast<QWidget *>(m_frame1), static_cast<QWidget *>(m_label1), static_cast<QWidget *>(m_panelView)})
        part->show();
    m_hideUsers->show();
    if (m_showUsers->hasFocus())
        m_hideUsers->setFocus(Qt::OtherFocusReason);
    m_showUsers->hide();
    m_voice->say(QStringLiteral("Users shown"));
}

void FrmServer::hideOrShowUsers()
{
    if (m_usersHidden)
        showUsers();
    else
        hideUsers();
}

// The picture on show decides what the single menu entry does, so menu and toolbar always agree.
// When neither picture is shown, nothing happens.
void FrmServer::startOrStop()
{
    if (m_core->panel().isShown(Picture::StartPic))
        startServer();
    else if (m_core->panel().isShown(Picture::StopPic))
        m_core->chatServer().stop();
}

// The on-top setting is passed as a function, not a value, so a change stored while the dialog is
// open is seen when it is asked for. Returns the dialog's result code, which callers compare with
// QDialog::Accepted.
int FrmServer::showModal(QDialog &dialog)
{
    return ShowModalOverMain(dialog, *this, [this] { return m_settings.AlwaysOnTop; });
}

bool FrmServer::confirmStartSettings()
{
    // Cleared first, so an "Ok" from an earlier prompt can't count for this one.
    m_checkokay = false;
    Startup prompt(m_settings, this);
    if (showModal(prompt) == QDialog::Accepted)
        m_checkokay = true;
    return m_checkokay;
}

void FrmServer::startServer()
{
    if (m_settings.ShowPortDialog == u"1" && !confirmStartSettings())
        return;
    // The program may have been told to end while the prompt was open.
    if (m_program.exitStepsDone())
        return;
    m_core->chatServer().start();
}

void FrmServer::applyColours()
{
    using C = ServerSettings::Colour;
    m_pane->setBackgroundColour(m_settings.colour(C::Background));
    // Starts from the line's present palette, so that only these two roles change and the rest,
    // such as the selection's colours, stay.
    QPalette palette = m_send->palette();
    palette.setColor(QPalette::Base, Colours::toQColor(m_settings.colour(C::SendBack)));
    palette.setColor(QPalette::Text, Colours::toQColor(m_settings.colour(C::SendFore)));
    m_send->setPalette(palette);
}

void FrmServer::coloursStored()
{
    applyColours();
    m_userPanel->refreshColours();
    m_core->controls().recolourUsers();
}

QString FrmServer::selectedName() const
{
    return m_core->users().selectedName();
}

void FrmServer::clearChat()
{
    saveServerLog(ExitMode::Interactive);
    m_paneFeed->clear();
}

void FrmServer::saveServerLog(ExitMode mode)
{
    // What the core wrote and the pane has not yet drawn belongs to the entry.
    m_paneFeed->flush();
    report(m_program.endLogEntry(m_pane->unfinishedLine()), mode);
}

void FrmServer::showOptions()
{
    FrmOpt options(m_settings, m_player, this);
    connect(&options, &FrmOpt::alwaysOnTopChanged, this, [this](const QString &flag) { ApplyOnTop(*this, flag); });
    connect(&options, &FrmOpt::coloursStored, this, &FrmServer::coloursStored);
    showModal(options);
    m_voice->setLevel(m_settings.preferences.readAloud);
}

void FrmServer::showBans()
{
    DlgBans bans(m_core->controls(), this);
    connect(&bans, &DlgBans::told, m_voice, &WindowVoice::say);
    showModal(bans);
}

void FrmServer::showHelp()
{
    HelpViewer::showHelp(kHelpFile, kHelpContext, this);
}

void FrmServer::showAbout()
{
    AboutBox about({QStringLiteral("Parlino Dedicated Server"), QString(), kHelpFile, kHelpContext, false}, this);
    showModal(about);
}

void FrmServer::beepUsers()
{
    if (!m_core->controls().checkUsersToBeep())
        return;
    DlgBeep beep(selectedName(), this);
    // A cancelled dialog adds no target, and the call reaches nobody.
    const QString target = showModal(beep) == QDialog::Accepted ? beep.target() : QString();
    m_core->controls().sendWakey(target);
}

void FrmServer::messageUser()
{
    DlgMsg message(selectedName(), this);
    if (showModal(message) == QDialog::Accepted)
        m_core->controls().sendPrivateMessage(message.recipient(), message.contents());
}

void FrmServer::report(const std::optional<ServerProgram::Failure> &failure, ExitMode mode)
{
    if (!failure)
        return;
    if (mode == ExitMode::Interactive && failure->kind == ServerProgram::Failure::Kind::LogFolderMissing) {
        NoLog message(this);
        showModal(message);
        return;
    }
    printToStderr(failure->text);
    if (mode == ExitMode::Interactive) {
        Notice notice(failure->caption, failure->text, this);
        showModal(notice);
    }
}

void FrmServer::runLoadSteps(ServerSettings::LoadOutcome settingsLoaded)
{
    m_program.keepSettingsSaved();
    if (settingsLoaded == ServerSettings::LoadOutcome::CorruptUsedDefaults) {
        show();
        NoSetupFile message(this);
        showModal(message);
        applyColours();
        m_userPanel->refreshColours();
        if (m_program.exitStepsDone())
            return;
    }
    // A log folder that is gone, or a path servcfg.cfg cannot hold, is told
    // before anything uses it.
    m_program.tellStartChecks(ServerSettings::EditedIn::OptionsDialog);
    m_player.setFileName(m_settings.WakeUpSoundFile);
    // The size it was left at, before it is placed by its size.
    ApplyRememberedSize(*this, m_settings.preferences.windowSize);
    ApplyStartupPosition(*this, m_settings.StartupPosition);
    ApplyOnTop(*this, m_settings.AlwaysOnTop);
    show();
    activateWindow();
    m_send->setFocus();
    m_tray->PrepareTrayIcon();
    if (m_settings.StartServerOnStartup == u"1")
        startServer();
}

void FrmServer::runExitSteps(ExitMode mode)
{
    if (m_program.exitStepsDone())
        return;
    m_settings.preferences.windowSize = sizeToRemember();
    // What the core wrote and the pane has not yet drawn belongs to the log's
    // last entry.
    const auto unfinishedLine = [this] {
        m_paneFeed->flush();
        return m_pane->unfinishedLine();
    };
    for (const ServerProgram::Failure &failure : m_program.runExitSteps(unfinishedLine))
        report(failure, mode);
}

void FrmServer::bringToFront()
{
    // A window in the tray has to come back through the tray icon, which keeps that state. The
    // other branch calls the free function BringToFront, which differs from this method only in
    // its capital.
    if (m_tray->isInTray())
        m_tray->RestoreWindow();
    else
        BringToFront(*this);
}

void FrmServer::closeEvent(QCloseEvent *event)
{
    // The steps finish, including any message the user must answer, before the close is accepted.
    // No outcome refuses the close, and if the steps were done earlier this returns at once.
    runExitSteps(ExitMode::Interactive);
    event->accept();
}

void FrmServer::changeEvent(QEvent *event)
{
    // Other changes, such as the title's, arrive while the constructor is still running and m_tray
    // isn't made yet, so only a change of window state may touch it. Restoring the window comes
    // here too, not just minimising.
    if (event->type() == QEvent::WindowStateChange)
        m_tray->TrayMinimize(m_settings.MinimizeToTray);
    QMainWindow::changeEvent(event);
}

} // namespace ServerUi
