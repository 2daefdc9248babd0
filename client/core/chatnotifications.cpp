/*
 * Turns chat events into desktop notices and keeps the list of those standing. eventHappened finds
 * or makes the list entry, hands the notifier the finished text under the entry's number and
 * returns that number. The notifier's signals come back with the number and are looked up in the
 * same list, so one that is no longer listed has no effect.
 */
#include "client/core/chatnotifications.h"

#include "client/core/clienttexts.h"
#include "client/settings/clientpreferences.h"

namespace {

// Text from the network, made fit for one line of a notice: line breaks and
// other control characters become spaces, and a long text is cut.
QString fitted(const QString &text, qsizetype most)
{
    QString line = text;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // Runs of spaces shrink to one and the ends are trimmed, so a CR LF pair costs one character
    // of the limit, not two.
    line = line.simplified();
    // With a limit of 32, a name of 40 characters keeps its first 31, which leaves one place for
    // the ellipsis.
    if (line.size() > most)
        line = line.left(most - 1) + ClientText::Ellipsis;
    return line;
}

QString summaryFor(const ChatEvent &event)
{
    using Kind = ChatEvent::Kind;
    const QString sender = fitted(event.sender, ChatNotifications::kMaxSenderCharacters);
    const auto named = [&](const QString &alone, const QString &from) {
        return sender.isEmpty() ? alone : from.arg(sender);
    };
    switch (event.kind) {
    case Kind::PrivateMessage: return ClientText::NoticePrivateMessage.arg(sender);
    case Kind::Mention: return ClientText::NoticeMention.arg(sender);
    case Kind::WakeUp: return named(ClientText::NoticeWakeUp, ClientText::NoticeWakeUpFrom);
    case Kind::FileOffer: return named(ClientText::NoticeFileOffer, ClientText::NoticeFileOfferFrom);
    case Kind::GameInvitation: return named(ClientText::NoticeGame, ClientText::NoticeGameFrom);
    }
    return {};
}

} // namespace

ChatNotifications::ChatNotifications(const ClientPreferences &preferences, std::function<bool()> userIsLooking,
                                     QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_userIsLooking(std::move(userIsLooking))
{
}

void ChatNotifications::setNotifier(DesktopNotifier *notifier)
{
    // The former service is cut off first, so a late signal from it cannot touch entries of the
    // new one. m_lastNumber counts on across the change.
    if (m_notifier)
        m_notifier->disconnect(this);
    m_shown.clear();
    m_notifier = notifier;
    if (!notifier)
        return;
    connect(notifier, &DesktopNotifier::activated, this, [this](quint32 number) {
        for (const Shown &shown : std::as_const(m_shown)) {
            if (shown.number == number) {
                // A slot may change m_shown, so the loop must end right after the signal.
                Q_EMIT noticeActivated(number);
                return;
            }
        }
    });
    connect(notifier, &DesktopNotifier::closed, this, &ChatNotifications::forget);
}

DesktopNotifier::Notice ChatNotifications::noticeFor(const ChatEvent &event, int count, bool senderOnly)
{
    using Kind = ChatEvent::Kind;
    DesktopNotifier::Notice notice;
    notice.summary = summaryFor(event);
    if (count > 1)
        notice.summary += ClientText::NoticeCount.arg(count);
    const bool isMessage = event.kind == Kind::PrivateMessage || event.kind == Kind::Mention;
    if (isMessage && !senderOnly)
        notice.body = fitted(event.text, kMaxBodyCharacters);
    notice.category = isMessage ? QStringLiteral("im.received") : QStringLiteral("im");
    return notice;
}

quint32 ChatNotifications::eventHappened(const ChatEvent &event)
{
    if (!m_notifier || !m_preferences.notifications || m_userIsLooking())
        return 0;

    qsizetype index = -1;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).kind == event.kind && m_shown.at(i).sender == event.sender) {
            index = i;
            break;
        }
    }
    Shown shown;
    if (index >= 0) {
        // Taking the entry out and appending it below makes it the newest. With a, b, c, d
        // standing, another event from a gives b, c, d, a, and a fifth sender then takes the place
        // of b.
        shown = m_shown.takeAt(index);
    } else if (m_shown.size() >= kMaxShown) {
        // The oldest notice now tells of this instead.
        shown.number = m_shown.takeFirst().number;
        // Told before the number is returned for the new event, so the receiver can drop what it
        // tied to the old one first.
        Q_EMIT noticeGone(shown.number);
    } else {
        // Zero means "no notice" to the caller.
        if (++m_lastNumber == 0)
            ++m_lastNumber;
        shown.number = m_lastNumber;
    }
    shown.kind = event.kind;
    shown.sender = event.sender;
    ++shown.count;
    m_shown.append(shown);

    m_notifier->show(shown.number, noticeFor(event, shown.count, m_preferences.notifySenderOnly));
    return shown.number;
}

void ChatNotifications::userReturned()
{
    // The list is emptied before any withdraw, so a closed signal that this brings finds no entry
    // in forget and noticeGone is not sent twice.
    const QList<Shown> shown = std::exchange(m_shown, {});
    for (const Shown &notice : shown) {
        if (m_notifier)
            m_notifier->withdraw(notice.number);
        Q_EMIT noticeGone(notice.number);
    }
}

void ChatNotifications::forget(quint32 number)
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).number == number) {
            m_shown.removeAt(i);
            Q_EMIT noticeGone(number);
            return;
        }
    }
}
