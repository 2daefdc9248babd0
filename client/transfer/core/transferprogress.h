#pragma once

#include <QString>
#include <QtGlobal>

// The progress both transfer windows show: a count out of the file's size.
// Sizes are 64-bit; the window scales them for its progress bar.
namespace TransferProgress {

// The whole part of done / total * 100; an empty file counts as done.
int percent(qint64 done, qint64 total);

// "8192 of 20000 sent. 40%" with verb " sent. ", or " Received. ".
QString statusText(qint64 done, qint64 total, const QString &verb);

// "40%"
QString percentText(qint64 done, qint64 total);

inline const QString SentVerb = QStringLiteral(" sent. ");
inline const QString ReceivedVerb = QStringLiteral(" Received. ");
inline const QString NoProgress = QStringLiteral("0%");

} // namespace TransferProgress
