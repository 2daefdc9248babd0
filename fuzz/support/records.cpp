/*
 * Turns a raw fuzz input into the list of records a rig runs, and reads a numeric argument off the
 * front of a record.
 */
#include "fuzz/support/records.h"

#include "common/net/cp1252.h"

namespace Records {

QList<Record> split(const std::uint8_t *data, std::size_t size)
{
    QList<Record> records;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : input.split('\n')) {
        // Empty lines make no record and do not count towards the limit; front() below needs at
        // least one character.
        if (line.isEmpty())
            continue;
        if (records.size() == kMaxRecords)
            break;
        Record record;
        record.command = line.front();
        record.bytes = line.mid(1);
        record.text = Cp1252::decode(record.bytes);
        record.whole = line;
        records.append(record);
    }
    return records;
}

int leadingDigit(const Record &record)
{
    if (record.bytes.isEmpty() || record.bytes.front() < '0' || record.bytes.front() > '9')
        return -1;
    return record.bytes.front() - '0';
}

} // namespace Records
