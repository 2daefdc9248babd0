/*
 * Decides whether a received file may be stored under a given name in a given folder. The verdict
 * comes from a chain of refusals in which the first match wins, and a name that passes them all is
 * allowed. Every folder or file comparison goes through one helper that resolves links, so two
 * spellings of a place count as equal.
 */
#include "client/transfer/core/saverules.h"

#include "common/io/paths.h"

#include <QDir>
#include <QFileInfo>

namespace SaveRules {

namespace {

const QString kLogSuffix = QStringLiteral(".log");

// The place a path names: links resolved as far as the path exists, the rest
// as written.
QString location(const QString &path)
{
    const QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    }
    // Reached when the path does not exist yet, as for a new file: with /a/link pointing to /b,
    // /a/link/new.txt becomes /b/new.txt.
    QString parent = info.absolutePath();
    // The root is its own parent, which ends the recursion.
    if (parent == info.absoluteFilePath())
        return parent;
    return location(parent) + u'/' + info.fileName();
}

} // namespace

bool sameLocation(const QString &a, const QString &b)
{
    // An unset folder or file entry therefore matches nothing.
    if (a.isEmpty() || b.isEmpty())
        return false;
    return location(a).compare(location(b), Qt::CaseInsensitive) == 0;
}

bool isProgramFolder(const QString &folder, const OwnFiles &own)
{
    return sameLocation(folder, own.programFolder);
}

Verdict judge(const QString &folder, const QString &name, const OwnFiles &own)
{
    if (!Paths::isUsableFileName(name) || Paths::plainFileName(name) != name)
        return Verdict::Unusable;
    const QString path = Paths::withSeparator(folder) + name;
    // A plain name cannot leave the folder; this says so where it is decided.
    if (!sameLocation(QFileInfo(path).absolutePath(), folder))
        return Verdict::Unusable;
    if (name.startsWith(u'.'))
        return Verdict::Hidden;
    if (isProgramFolder(folder, own))
        return Verdict::OwnFile;
    if (name.endsWith(kLogSuffix, Qt::CaseInsensitive) && sameLocation(folder, own.logFolder))
        return Verdict::OwnFile;
    for (const QString &file : own.files) {
        if (sameLocation(path, file))
            return Verdict::OwnFile;
    }
    return Verdict::Allowed;
}

} // namespace SaveRules
