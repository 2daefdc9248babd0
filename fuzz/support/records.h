#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// A fuzz input read as a script: records separated by "\n", each a command
// character followed by its text. The text is decoded the way every socket
// read is, one Windows-1252 byte per character, so a record carries any byte
// but the line feed. Readable seed files, and mutations that keep the shape.
struct Record
{
    char command = 0;
    QString text;     // everything after the command character, decoded
    QByteArray bytes; // the same, as raw bytes
    QByteArray whole; // the record as it stood in the input, for reports
};

namespace Records {

// The fuzzer's longest scripts are a few kilobytes; past this many records an
// input only repeats itself and slows the run.
constexpr qsizetype kMaxRecords = 64;

QList<Record> split(const std::uint8_t *data, std::size_t size);

// The digit at the start of a record's text as a number, or -1.
int leadingDigit(const Record &record);

} // namespace Records
