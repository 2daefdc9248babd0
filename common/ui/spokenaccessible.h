#pragma once

#include <QAccessibleWidget>

// A widget as a screen reader sees it: a role of its own and, as its name,
// what the widget says it is to be read as (its spokenText()). Installed
// once for a class with installSpokenAccessible<Widget, role>().
template<typename Widget, QAccessible::Role Role>
class SpokenAccessible : public QAccessibleWidget
{
public:
    explicit SpokenAccessible(Widget *widget)
        : QAccessibleWidget(widget, Role)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<const Widget *>(widget())->spokenText();
        return QAccessibleWidget::text(type);
    }

    static QAccessibleInterface *factory(const QString &className, QObject *object)
    {
        if (className == QLatin1String(Widget::staticMetaObject.className()) && object && object->isWidgetType())
            return new SpokenAccessible(static_cast<Widget *>(object));
        return nullptr;
    }
};

// Qt keeps each factory once, however often it is installed.
template<typename Widget, QAccessible::Role Role>
void installSpokenAccessible()
{
    QAccessible::installFactory(&SpokenAccessible<Widget, Role>::factory);
}
