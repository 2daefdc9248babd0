#include "common/ui/announcement.h"

#include "common/core/announcer.h"
#include "common/ui/spokenaccessible.h"
#include "common/ui/statusline.h"

Announcement::Announcement(Announcer &announcer, StatusLine &statusLine)
    : QWidget(&statusLine)
    , m_announcer(announcer)
    , m_statusLine(statusLine)
{
    setObjectName(QStringLiteral("announcement"));
    installSpokenAccessible<Announcement, QAccessible::Notification>();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    hide();
    connect(&m_announcer, &Announcer::announcement, this, &Announcement::present);
    QAccessible::installActivationObserver(this);
    m_announcer.setListening(QAccessible::isActive());
}

Announcement::~Announcement()
{
    QAccessible::removeActivationObserver(this);
}

void Announcement::accessibilityActiveChanged(bool active)
{
    m_announcer.setListening(active);
}

void Announcement::present(const QString &text)
{
    m_text = text;
    m_statusLine.setSpokenText(text);
    // Named first, so a reader that keeps names hears the new one; then it
    // appears anew, which is what the reader speaks.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    hide();
    show();
}
