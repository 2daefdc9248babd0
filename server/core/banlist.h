#pragma once

#include "server/settings/banfile.h"

#include <QObject>
#include <QStringList>

#include <vector>

// Addresses banned by operators, numbered from 1. A lifted ban keeps its
// number with both fields "Unbanned!" and is reused by the next ban. The list
// is kept across server restarts; the server core also keeps it in a file
// (BanFile), so that it outlasts the program.
class BanList : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QString name;    // the user's name when he was banned; shown only
        QString address; // dotted IPv4, compared at admission
    };

    explicit BanList(QObject *parent = nullptr);

    // Records a ban in the lowest lifted entry, or in a new one; returns its
    // number.
    int add(const QString &name, const QString &address);

    // True when an entry in use holds exactly this address.
    bool isBanned(const QString &address) const;

    // Lifts entry `number`; numbers outside the list change nothing.
    void lift(int number);

    // "banmax": the number of entries ever made, lifted ones included.
    int entryCount() const { return int(m_entries.size()); }
    const Entry &entry(int number) const { return m_entries.at(std::size_t(number - 1)); }
    bool isLifted(int number) const;

    // The "Banned Users" dialog's list: every entry in use as
    // "j) name - address".
    QStringList listing() const;

    // The entry number in front of a listing line's ")", or 0.
    static int numberOfListing(const QString &listingLine);

    // "Unban" on a listing line: lifts the entry it names.
    void liftListed(const QString &listingLine) { lift(numberOfListing(listingLine)); }

    // The entries in use, with their numbers, as the ban file holds them.
    std::vector<BanFile::Ban> bans() const;
    // Replaces the list with these bans under their numbers; the numbers
    // between them are lifted entries, free for the next ban.
    void restore(const std::vector<BanFile::Ban> &bans);

Q_SIGNALS:
    void changed();

private:
    std::vector<Entry> m_entries;
};
