#include "client/core/clocktext.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace ClockText {

QString timeOfDay()
{
    const QLocale locale = QLocale::system();
    // The long format carries seconds, as the session lines want; its time
    // zone field ("t", "tttt") only adds noise to a line about this machine.
    static const QRegularExpression zoneField(QStringLiteral("\\s*t+"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(zoneField);
    return locale.toString(QTime::currentTime(), format.trimmed());
}

} // namespace ClockText
