#include "server/settings/banfile.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"
#include "common/net/cp1252.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace {

// Ten thousand lines are well under this; a file far larger is no ban file.
constexpr qint64 kMaxFileBytes = 1 << 20;

// Names are shown in the dialog: a name longer than any the server keeps,
// or holding a control character, is not one it wrote.
constexpr qsizetype kMaxNameLength = 32;

const QString kRemark = QStringLiteral("#");
const QChar kSeparator = u'\t';

bool isDottedIpv4(const QString &text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // One form only, the one admission compares: no leading zeros, no
    // shortened forms.
    return address.toString() == text;
}

bool isShowableName(const QString &name)
{
    return name.size() <= kMaxNameLength
           && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

namespace BanFile {

QString besideSettings(const QString &settingsPath)
{
    return IniSettings::besideFile(settingsPath, FileName);
}

ReadResult read(const QString &path)
{
    ReadResult result;
    if (!Paths::fileExists(path))
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    if (bytes.size() > kMaxFileBytes) {
        result.error = QStringLiteral("it is larger than a ban file can be");
        return result;
    }

    std::set<int> numbers;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : Cp1252::decode(bytes).split(lineEnd, Qt::SkipEmptyParts)) {
        if (line.startsWith(kRemark))
            continue;
        const QStringList fields = line.split(kSeparator);
        bool numbered = false;
        const int number = fields.value(0).toInt(&numbered);
        if (fields.size() != 3 || !numbered || number < 1 || number > kMaxEntryNumber || !isDottedIpv4(fields[1])
            || !isShowableName(fields[2]) || !numbers.insert(number).second) {
            ++result.unreadLines;
            continue;
        }
        result.bans.push_back({number, fields[2], fields[1]});
    }
    std::sort(result.bans.begin(), result.bans.end(), [](const Ban &a, const Ban &b) { return a.number < b.number; });
    return result;
}

PositionalFile::WriteResult write(const QString &path, const std::vector<Ban> &bans)
{
    QStringList lines{QStringLiteral("# Parlino server bans: entry number, address and name, apart by tabs.")};
    for (const Ban &ban : bans) {
        // A name never holds a control character; should one ever, it must
        // not split the line and cost the ban.
        QString name = ban.name.left(kMaxNameLength);
        std::replace_if(
            name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }, u'?');
        lines.append(QString::number(ban.number) + kSeparator + ban.address + kSeparator + name);
    }
    return PositionalFile::write(path, lines);
}

} // namespace BanFile
