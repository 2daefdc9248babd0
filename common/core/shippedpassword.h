#pragma once

#include <QString>

// The operator password every copy of both programs ships with in its
// settings file. Anyone can guess it, so the server never switches operators
// on while it holds this one, and the client never offers it as the
// password to send.
inline const QString ShippedOperatorPassword = QStringLiteral("Rosewind");
