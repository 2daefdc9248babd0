/*
 * Computes the percentage once, in whole numbers, and builds both progress texts on it.
 */
#include "client/transfer/core/transferprogress.h"

namespace TransferProgress {

int percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    // done * 100 needs more than 64 bits for the largest sizes.
    __extension__ using Wide = __int128;
    // The division drops the fraction: 8192 of 20000 is 819200 / 20000, so 40, and 9999 of 10000
    // is still 99.
    return int(Wide(done) * 100 / total);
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
