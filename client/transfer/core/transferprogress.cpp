#include "transferprogress.h"

namespace TransferProgress {

int percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    // Split the division so done * 100 cannot overflow for any file size.
    const qint64 whole = done / total * 100;
    const qint64 part = done % total * 100 / total;
    return int(whole + part);
}

QString statusText(qint64 done, qint64 total, const QString &verb)
{
    return QString::number(done) + QStringLiteral(" of ") + QString::number(total) + verb + percentText(done, total);
}

QString percentText(qint64 done, qint64 total)
{
    return QString::number(percent(done, total)) + QStringLiteral("%");
}

} // namespace TransferProgress
