/*
 * Reads and writes settings as bare lines whose order is their meaning, so both directions must
 * agree on the line count. read() decodes the bytes, splits them and either returns exactly the
 * requested number of lines or nothing; write() encodes the fields and replaces the old file only
 * after the new bytes are written.
 */
#include "common/io/positionalfile.h"

#include "common/net/cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A settings file is a few hundred bytes; anything far larger is not one, and
// reading it whole would only waste memory.
constexpr qint64 kMaxSettingsFileBytes = 1 << 20;

// "a\r\n\r\nb" gives "a", "" and "b": empty lines are kept because they hold a position. A closing
// line end adds no extra empty line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one line end. Counting the LF again would insert an empty line and shift every
        // later field.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end still counts.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

namespace PositionalFile {

std::optional<QStringList> read(const QString &path, qsizetype count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxSettingsFileBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringList lines = splitLines(Cp1252::decode(bytes));
    if (lines.size() < count)
        return std::nullopt;
    lines.resize(count);
    return lines;
}

namespace {
void (*beforeReplace)() = nullptr;
} // namespace

void setBeforeReplaceHook(void (*hook)())
{
    beforeReplace = hook;
}

WriteResult write(const QString &path, const QStringList &fields)
{
    QByteArray bytes;
    // A field must not hold a CR or LF itself, or read() would split it and shift the fields after
    // it.
    for (const QString &field : fields) {
        bytes += Cp1252::encode(field);
        bytes += "\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    // Done while the new file is still empty, before any field goes into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        // cancelWriting() sets an error of its own, so the text is taken first.
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    if (beforeReplace)
        beforeReplace();
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace PositionalFile
