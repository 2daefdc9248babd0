#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

// A port number as a person writes it, in a settings file, a dialog or on
// the command line: decimal digits only, no sign and no blanks, from 1 to
// kHighest. Every program reads ports through here, so "080", "+80" and
// " 80" mean the same (or nothing) wherever they are typed.
namespace PortNumber {

// The largest port TCP and UDP can carry.
constexpr uint kHighest = 65535;

enum class Reading {
    Port,       // a port from 1 to kHighest
    NotANumber, // empty, or anything but digits
    OutOfRange, // digits, but 0 or above kHighest
};

struct Parsed
{
    Reading reading = Reading::NotANumber;
    quint16 port = 0; // when reading is Port
};

Parsed parse(QStringView text);

// The port, or nothing when the text holds none.
std::optional<quint16> from(QStringView text);

} // namespace PortNumber
