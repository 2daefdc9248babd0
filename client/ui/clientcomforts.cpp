/*
 * Builds the helpers around the pane and the input line and wires them to the core's signals, the
 * settings and the window. Events from the core become notices, each tied to its line in the pane,
 * and the unread count goes into the caption and the tray's tool tip. Notices and unread lines
 * share one test of whether the user is looking. Changes of settings or of chat mode run through
 * preferencesChanged() and showUserList(), which ask the window to lay out again; the window then
 * reads extras() and hands the resulting places to place().
 */
#include "client/ui/clientcomforts.h"

#include "client/core/chatnotifications.h"
#include "client/core/clientcore.h"
#include "client/settings/clientsettings.h"
#include "client/ui/captionflasher.h"
#include "client/ui/filedrop.h"
#include "client/ui/findbar.h"
#include "client/ui/highlighttint.h"
#include "client/ui/inputkeys.h"
#include "client/ui/panehighlighter.h"
#include "client/ui/panelinks.h"
#include "client/ui/panestamps.h"
#include "client/ui/unreadmarker.h"
#include "client/ui/userlist.h"
#include "common/ui/chatpane.h"
#include "common/ui/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>

namespace ClientUi {

namespace {

using Colour = ClientSettings::Colour;

} // namespace

ClientComforts::ClientComforts(QMainWindow &window, QWidget &area, ChatPane &pane, QLineEdit &send, ClientCore &core,
                               ClientSettings &settings, TrayIcon &tray, CaptionFlasher &flasher)
    : QObject(&window)
    , m_window(window)
    , m_caption(window.windowTitle())
    , m_pane(pane)
    , m_core(core)
    , m_settings(settings)
    , m_tray(tray)
    , m_flasher(flasher)
{
    // One test is shared by the unread marker and the notices, so the two cannot disagree about
    // what the user has seen.
    const auto looking = [this] { return userIsLooking(); };
    m_highlighter = new PaneHighlighter(pane.document());
    m_links = new PaneLinks(pane, this);
    m_find = new FindBar(pane, &area);
    m_unread = new UnreadMarker(pane, area, looking, this);
    m_stamps = new PaneStamps(pane);
    m_users = new UserList(core.roster(), &area);
    m_users->hide();
    // The names go over as a function and not as a list, since users come and go while the input
    // line lives on.
    m_keys = new InputKeys(
        send, [this] { return completableNames(); }, this);
    m_drop = new FileDrop(window, {&send, pane.viewport(), m_users}, this);
    m_notifications = new ChatNotifications(settings.preferences, looking, this);

    connect(m_find, &FindBar::shownChanged, this, &ClientComforts::layoutChanged);
    connect(m_find, &FindBar::closed, &send, [&send] { send.setFocus(Qt::OtherFocusReason); });
    connect(&m_unread->lines(), &UnreadLines::countChanged, this, &ClientComforts::unreadCountChanged);
    connect(m_users, &UserList::messageRequested, this, &ClientComforts::messageRequested);
    connect(m_drop, &FileDrop::fileDropped, this, &ClientComforts::fileDropped);
    connect(&core.events(), &ChatEventWatcher::happened, this, &ClientComforts::eventHappened);
    connect(m_notifications, &ChatNotifications::noticeActivated, this, &ClientComforts::noticeActivated);
    connect(m_notifications, &ChatNotifications::noticeGone, this,
            [this](quint32 number) { m_noticeLines.remove(number); });
    connect(&core.session(), &ChatSession::multiModeChanged, this, &ClientComforts::showUserList);
    connect(&core.commands(), &OutgoingCommands::nameChanged, this, &ClientComforts::refreshMentions);
    // The focus moving between windows of this program, or to another
    // program, may end or begin the user's looking.
    connect(qApp, &QApplication::focusChanged, this, &ClientComforts::activationChanged);
    // Comes last because it uses the highlighter, the find bar, the marker, the stamps and the
    // list. The layoutChanged() it emits is too early for the creator to have connected to it.
    preferencesChanged();
}

ClientComforts::~ClientComforts()
{
    // The window deletes this before its controls: what was made here goes
    // first, so nothing of it hears from a pane that is being taken apart.
    // The highlighter draws only, and goes with the pane's text.
    delete m_find;
    delete m_stamps;
    delete m_users;
}

void ClientComforts::setNotifier(DesktopNotifier *notifier)
{
    // Emptied with the change of service, so that no number given out before it still leads to a
    // line.
    m_noticeLines.clear();
    m_notifications->setNotifier(notifier);
}

void ClientComforts::addMenuEntries(QMenu &tools)
{
    QAction *find = tools.addAction(QStringLiteral("&Find In Chat"));
    find->setObjectName(QStringLiteral("mnuFind"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, m_find, &FindBar::showBar);
}

QList<QWidget *> ClientComforts::tabStops() const
{
    return QList<QWidget *>{m_unread->jumpButton(), m_find->field(),       m_find->previousButton(),
                            m_find->nextButton(),   m_find->closeButton(), m_users};
}

ClientLayout::Extras ClientComforts::extras() const
{
    ClientLayout::Extras extras;
    // isHidden() tells whether the control itself was hidden, whatever its window does.
    // isVisible() would be false until the window is on the screen, and a layout made before that
    // would leave no room for the list.
    if (!m_users->isHidden())
        extras.userListWidth = UserList::kWidthPx;
    if (!m_find->isHidden())
        extras.findBarHeight = m_find->sizeHint().height();
    return extras;
}

void ClientComforts::place(const ClientLayout::Controls &controls)
{
    // An empty rectangle stands for a control without a place in this layout; it keeps its former
    // geometry until it is shown again.
    if (!controls.userList.isEmpty())
        m_users->setGeometry(controls.userList);
    if (!controls.findBar.isEmpty())
        m_find->setGeometry(controls.findBar);
    m_unread->placeButton();
}

void ClientComforts::preferencesChanged()
{
    const Bgr background = m_settings.colour(Colour::Background);
    const Bgr status = m_settings.colour(Colour::ServerMessage);
    // A match can fall on text in any of these six colours, so all of them go into the tint;
    // refreshMentions() needs only the two of remote lines.
    QList<Bgr> texts;
    for (Colour colour : {Colour::LocalName, Colour::Message, Colour::RemoteName, Colour::RemoteText,
                          Colour::ServerMessage, Colour::NormalText})
        texts.append(m_settings.colour(colour));
    m_find->setMatchBackdrop(HighlightTint::tint(background, texts, HighlightTint::Purpose::FindMatch));
    m_unread->setMarkerColour(status);
    m_stamps->setColours(background, status);
    m_stamps->setShown(m_settings.preferences.paneTimeStamps);
    refreshMentions();
    showUserList();
    // Emitted whatever changed. When showUserList() has just shown or hidden the list it has
    // emitted this too, so the receiver must bear being called twice in a row.
    Q_EMIT layoutChanged();
}

void ClientComforts::refreshMentions()
{
    // Mentions are lines of others: their names and their text.
    const QList<Bgr> texts{m_settings.colour(Colour::RemoteName), m_settings.colour(Colour::RemoteText)};
    m_highlighter->setMentions(m_core.events().matcher(), HighlightTint::tint(m_settings.colour(Colour::Background),
                                                                              texts, HighlightTint::Purpose::Mention));
}

void ClientComforts::showUserList()
{
    const bool shown = m_settings.preferences.showUserList && m_core.session().MultiMode();
    // Many callers come here without a change. Going on with the list already shown would widen
    // the window a second time.
    if (shown == !m_users->isHidden())
        return;
    m_users->setVisible(shown);
    // The window grows to hold the list, and gives back what it took;
    // maximised, the pane makes the room.
    const int room = UserList::kWidthPx + ClientLayout::kExtraGapPx;
    if (shown && !(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Noted before the resize, so that sizeToRemember(), if asked from a resize handler,
        // already leaves the room out. When the list appears in a maximised window this stays 0,
        // and hiding the list later takes nothing away.
        m_grownForList = room;
        m_window.resize(m_window.width() + room, m_window.height());
    } else if (!shown && m_grownForList > 0) {
        m_window.resize(m_window.width() - std::exchange(m_grownForList, 0), m_window.height());
    }
    Q_EMIT layoutChanged();
}

void ClientComforts::lineSent(const QString &line)
{
    m_keys->lineSent(line);
    m_unread->lineSent();
}

QString ClientComforts::logText(const QString &paneText) const
{
    return m_settings.preferences.logTimeStamps ? m_stamps->stamped(paneText) : paneText;
}

QSize ClientComforts::sizeToRemember() const
{
    const QSize normal =
        m_window.isMaximized() || m_window.isFullScreen() ? m_window.normalGeometry().size() : m_window.size();
    // A window 600 wide that grew by 150 is remembered as 450, and it can grow again at the next
    // start without creeping wider each time. The user may have narrowed the window since it grew,
    // hence the floor of 1.
    return QSize(std::max(1, normal.width() - m_grownForList), normal.height());
}

bool ClientComforts::userIsLooking() const
{
    // What the window shows when it first opens is not news: the user sees
    // it there as he looks at it for the first time.
    if (!m_window.isVisible() && !m_shownOnce)
        return true;
    // From here on a hidden window counts as not looked at. The flag is mutable because this const
    // question is what records the first sight.
    m_shownOnce = true;
    // The window itself, or a modal dialog over it (or over one of those).
    const QWidget *active = QApplication::activeWindow();
    // With another program in front there is no active window, the loop is skipped and the answer
    // is false. A modal dialog over a modal dialog over the main window takes two steps up and
    // gives true; a window that is not modal, or has no parent, ends the climb with false.
    while (active && active != &m_window) {
        if (!active->isModal() || !active->parentWidget())
            return false;
        active = active->parentWidget()->window();
    }
    return active == &m_window;
}

void ClientComforts::activationChanged()
{
    const bool looking = userIsLooking();
    m_unread->lookAgain();
    // Only the step from not looking to looking counts as a return. The answers true, false, true,
    // true call userReturned() once, at the third. The exchange is skipped while the user is away,
    // so the line after the call stores that case.
    if (looking && !std::exchange(m_wasLooking, looking))
        m_notifications->userReturned();
    m_wasLooking = looking;
}

QTextCursor ClientComforts::lastLine() const
{
    // The line just shown ended with a line end: it is the one before the
    // empty last block.
    QTextBlock block = m_pane.document()->lastBlock();
    // A block's length counts its separator, so an empty block has length 1. An unfinished last
    // line is longer and is taken itself; in an empty pane there is no block before, and the empty
    // one is returned.
    if (block.length() <= 1 && block.previous().isValid())
        block = block.previous();
    return QTextCursor(block);
}

void ClientComforts::eventHappened(const ChatEvent &event)
{
    // Number 0 means that no notice was shown, and nothing is kept. A cursor is stored rather than
    // a line number because it moves along with the text when older lines are removed above it.
    if (const quint32 number = m_notifications->eventHappened(event))
        m_noticeLines.insert(number, lastLine());
}

void ClientComforts::noticeActivated(quint32 number)
{
    // A line that has since left a full pane is no longer there to show:
    // the view goes to the oldest line kept.
    const QTextCursor line = m_noticeLines.value(number);
    // An unknown number yields a null cursor: the view then stays where it is, but the window is
    // still raised. The entry is not removed here; noticeGone does that.
    if (!line.isNull() && line.block().isValid()) {
        m_pane.setTextCursor(line);
        m_pane.centerCursor();
    }
    Q_EMIT raiseRequested();
}

void ClientComforts::unreadCountChanged(int count)
{
    // Built from the original caption every time, so counts never pile up: with the caption
    // "Chat", 3 gives "(3) Chat" and 0 gives "Chat" again. It goes through the flasher and not
    // straight to the window, which would lose the mark of a flashing title.
    m_flasher.setCaption(count > 0 ? QStringLiteral("(%1) %2").arg(QString::number(count), m_caption) : m_caption);
    const QString lines = count == 1 ? QStringLiteral("Line") : QStringLiteral("Lines");
    m_tray.setToolTip(count > 0 ? QStringLiteral("%1: %2 Unread %3").arg(m_caption, QString::number(count), lines)
                                : QString());
}

QStringList ClientComforts::completableNames() const
{
    ChatSession &session = m_core.session();
    // On a server the roster's names count, less the user's own. Otherwise the one partner is
    // offered, and only while connected and with a name known; in other cases the list is empty.
    if (session.MultiMode()) {
        QStringList names = m_core.roster().names();
        names.removeAll(m_core.roster().ownName());
        return names;
    }
    if (session.isConnected() && !session.RemoteName().isEmpty())
        return {session.RemoteName()};
    return {};
}

} // namespace ClientUi
