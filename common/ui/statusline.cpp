#include "common/ui/statusline.h"

#include <QAccessibleWidget>

namespace {

class StatusLineAccessible : public QAccessibleWidget
{
public:
    explicit StatusLineAccessible(StatusLine *line)
        : QAccessibleWidget(line, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<const StatusLine *>(widget())->spokenText();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface *statusLineFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(StatusLine::staticMetaObject.className()) && object && object->isWidgetType())
        return new StatusLineAccessible(static_cast<StatusLine *>(object));
    return nullptr;
}

} // namespace

StatusLine::StatusLine(QWidget *parent)
    : QLabel(parent)
{
    // Qt keeps each factory once, however often it is installed.
    QAccessible::installFactory(statusLineFactory);
    setTextFormat(Qt::PlainText);
}

QString StatusLine::spokenText() const
{
    return text().isEmpty() ? m_spokenText : text();
}

void StatusLine::setSpokenText(const QString &text)
{
    m_spokenText = text;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}
