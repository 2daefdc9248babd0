#include "common/ui/announcement.h"

#include "common/core/announcer.h"
#include "common/ui/statusline.h"

#include <QAccessibleWidget>

namespace {

class AnnouncementAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncementAccessible(Announcement *announcement)
        : QAccessibleWidget(announcement, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<const Announcement *>(widget())->text();
        return {};
    }
};

QAccessibleInterface *announcementFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(Announcement::staticMetaObject.className()) && object && object->isWidgetType())
        return new AnnouncementAccessible(static_cast<Announcement *>(object));
    return nullptr;
}

} // namespace

Announcement::Announcement(Announcer &announcer, StatusLine &statusLine)
    : QWidget(&statusLine)
    , m_announcer(announcer)
    , m_statusLine(statusLine)
{
    setObjectName(QStringLiteral("announcement"));
    QAccessible::installFactory(announcementFactory);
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
