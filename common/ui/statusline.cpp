/*
 * Gives a label the status bar role and a name that follows spokenText().
 */
#include "common/ui/statusline.h"

#include "common/ui/spokenaccessible.h"

StatusLine::StatusLine(QWidget *parent)
    : QLabel(parent)
{
    installSpokenAccessible<StatusLine, QAccessible::StatusBar>();
    setTextFormat(Qt::PlainText);
}

QString StatusLine::spokenText() const
{
    return text().isEmpty() ? m_spokenText : text();
}

void StatusLine::setSpokenText(const QString &text)
{
    m_spokenText = text;
    // The name is worked out when asked for, so this event tells a reader it changed.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}
