/*
 * Keeps bans in a vector where entry n sits at index n - 1, so a number stays valid as long as
 * nothing is erased. Lifting therefore overwrites an entry with a marker text, and add() looks for
 * that marker before it grows the vector. Changes made by add(), lift() and restore() are
 * announced with changed() once the entries are in place.
 */
#include "server/core/banlist.h"

#include "server/core/servertexts.h"

namespace {

// Both fields of a lifted ban hold this text.
const QString kLifted = QStringLiteral("Unbanned!");

} // namespace

BanList::BanList(QObject *parent)
    : QObject(parent)
{
}

bool BanList::isLifted(int number) const
{
    const Entry &e = entry(number);
    return e.name == kLifted && e.address == kLifted;
}

int BanList::add(const QString &name, const QString &address)
{
    int number = 0;
    // The search runs from 1 and stops at the first hit: with entries 1 to 3 and 2 lifted, the new
    // ban becomes 2; with none lifted it becomes 4.
    for (int j = 1; j <= entryCount(); ++j) {
        if (isLifted(j)) {
            number = j;
            break;
        }
    }
    if (number == 0) {
        m_entries.emplace_back();
        number = entryCount();
    }
    m_entries[std::size_t(number - 1)] = {name, address};
    Q_EMIT changed();
    return number;
}

bool BanList::isBanned(const QString &address) const
{
    for (const Entry &e : m_entries) {
        if (e.address == address)
            return true;
    }
    return false;
}

void BanList::lift(int number)
{
    if (number < 1 || number > entryCount())
        return;
    m_entries[std::size_t(number - 1)] = {kLifted, kLifted};
    Q_EMIT changed();
}

QStringList BanList::listing() const
{
    QStringList lines;
    for (int j = 1; j <= entryCount(); ++j) {
        const Entry &e = entry(j);
        if (e.name != kLifted && e.address != kLifted)
            lines.append(ServerText::banListing(j, e.name, e.address));
    }
    return lines;
}

std::vector<BanFile::Ban> BanList::bans() const
{
    std::vector<BanFile::Ban> inUse;
    // In use as the dialog lists them.
    for (int j = 1; j <= entryCount(); ++j) {
        const Entry &e = entry(j);
        if (e.name != kLifted && e.address != kLifted)
            inUse.push_back({j, e.name, e.address});
    }
    return inUse;
}

void BanList::restore(const std::vector<BanFile::Ban> &bans)
{
    m_entries.clear();
    for (const BanFile::Ban &ban : bans) {
        if (ban.number < 1)
            continue;
        // Grows only as far as this number and fills the gap with lifted entries. Bans 2 and 5
        // give five entries, with 1, 3 and 4 free. The bans may come in any order; of two with the
        // same number the later one stays.
        if (std::size_t(ban.number) > m_entries.size())
            m_entries.resize(std::size_t(ban.number), Entry{kLifted, kLifted});
        m_entries[std::size_t(ban.number - 1)] = {ban.name, ban.address};
    }
    Q_EMIT changed();
}

int BanList::numberOfListing(const QString &listingLine)
{
    const qsizetype bracket = listingLine.indexOf(u')');
    // Covers a missing bracket (-1) and one with nothing before it (0). "12) name - address" gives
    // 12; the 0 for an unreadable line is a number lift() ignores.
    if (bracket <= 0)
        return 0;
    bool ok = false;
    const int number = listingLine.left(bracket).toInt(&ok);
    return ok ? number : 0;
}
