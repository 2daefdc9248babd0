/*
 * Turns each announcement into an accessibility event on an empty child widget of the status line.
 * Separately, it keeps two flags, one for an active screen reader and one for the program being in
 * front, and tells the Announcer to listen only while both hold.
 */
#include "common/ui/announcement.h"

#include "common/core/announcer.h"
#include "common/ui/spokenaccessible.h"
#include "common/ui/statusline.h"

#include <QGuiApplication>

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
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &Announcement::programStateChanged);
    // The observer and the signal report changes only, so a screen reader already running has to
    // be asked for here.
    m_screenReader = QAccessible::isActive();
    m_inFront = QGuiApplication::applicationState() == Qt::ApplicationActive;
    updateListening();
}

Announcement::~Announcement()
{
    // QAccessible holds a plain pointer to this observer, which must not outlive it.
    QAccessible::removeActivationObserver(this);
}

void Announcement::accessibilityActiveChanged(bool active)
{
    m_screenReader = active;
    updateListening();
}

void Announcement::programStateChanged(Qt::ApplicationState state)
{
    m_inFront = state == Qt::ApplicationActive;
    updateListening();
}

void Announcement::updateListening()
{
    m_announcer.setListening(m_screenReader && m_inFront);
}

void Announcement::present(const QString &text)
{
    m_text = text;
    m_statusLine.setSpokenText(text);
    // Named first, so a reader that keeps names hears the new one; then it
    // appears anew, which is what the reader speaks.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // show() does nothing to a widget already shown, so without this only the first announcement
    // would appear.
    hide();
    show();
}
