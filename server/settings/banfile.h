#pragma once

#include "common/io/positionalfile.h"

#include <QString>

#include <vector>

// The bans operators made, kept in a file of our own beside servcfg.cfg
// (which has no line for them), so that a banned address stays banned when
// the server is started again.
//
// One ban a line, its entry number, address and name apart by tabs, in the
// code page of the other files, CR LF line ends, readable and writable by its
// owner only. Lines that begin with "#" are remarks. The file is written
// whole each time a ban is made or lifted, replacing the old one only once
// the new one is complete.
namespace BanFile {

inline const QString FileName = QStringLiteral("parlino-server.bans");

// The ban file beside the settings file at `settingsPath`.
QString besideSettings(const QString &settingsPath);

// The most entries the file may number: far beyond any classroom's bans, and
// a bound on what a damaged or hostile file can make the server hold.
constexpr int kMaxEntryNumber = 10'000;

struct Ban
{
    int number = 0;  // the entry's number in the "Banned Users" dialog
    QString name;    // shown only
    QString address; // dotted IPv4

    friend bool operator==(const Ban &, const Ban &) = default;
};

struct ReadResult
{
    std::vector<Ban> bans; // in rising number, each number once
    int unreadLines = 0;   // lines that hold no ban this program can use
    QString error;         // the file is there but could not be read
};

// A missing file holds no bans and is no error.
ReadResult read(const QString &path);

PositionalFile::WriteResult write(const QString &path, const std::vector<Ban> &bans);

} // namespace BanFile
